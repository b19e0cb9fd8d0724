// Rules with no database: SQL literals, the date-format rule, the menu
// configuration from the paying body, the connection and settings files.

#include "connectionfile.h"
#include "decimal.h"
#include "formats.h"
#include "installpaths.h"
#include "menuconfig.h"
#include "settings.h"
#include "sqlliterals.h"

#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Checks the program's rule functions one by one, without a database. Most tests are pairs: the
// _data method fills a table, and Qt Test then calls the test of the same base name once per row,
// which fetches the columns by name and compares the result. The class has no members, so nothing
// passes from one test to the next. The tests for the connection file, the settings and the
// program files work on real files, each under a temporary folder of its own that goes away at the
// end of the call. The expected texts and bytes in the rows are the contract: a change to a rule
// has to change its row too.
class tst_CoreRules : public QObject
{
    Q_OBJECT
private slots:
    void literals_data();
    void literals();
    void dateFormat_data();
    void dateFormat();
    void modelMenus_data();
    void modelMenus();
    void source_data();
    void source();
    void decimal_data();
    void decimal();
    void amounts_data();
    void amounts();
    void connectionFileWrittenWhenMissing();
    void connectionFileNeverRewritten();
    void connectionFileUnwritable();
    void connectionFileNotAFile_data();
    void connectionFileNotAFile();
    void settings_data();
    void settings();
    void programFiles_data();
    void programFiles();
};

void tst_CoreRules::literals_data()
{
    // Names the function to call: "data" for data_sql, "num" for num_sql. The other rows go to
    // apici.
    QTest::addColumn<QString>("fn");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date empty") << "data" << "" << "null";
    // A mask with nothing typed still holds its slashes and blanks, so it has to count as empty,
    // not as a partial date.
    QTest::newRow("date empty mask") << "data" << "  /  /    " << "null";
    QTest::newRow("date") << "data" << "01/02/2011" << "'02/01/2011'";
    // Day and month change places and the quotes are part of the result: 25/12/2010 gives
    // '12/25/2010'. With 25 as the day a missing swap can't go unnoticed.
    QTest::newRow("date christmas") << "data" << "25/12/2010" << "'12/25/2010'";
    // Not checked further: the database refuses it and the caller shows its message.
    QTest::newRow("date partial") << "data" << "25/1_/____" << "'1_/25/____'";
    QTest::newRow("num empty") << "num" << "" << "null";
    QTest::newRow("num comma") << "num" << "0,5" << "0.5";
    QTest::newRow("num integer") << "num" << "12" << "12";
    QTest::newRow("num thousands") << "num" << "1.234,56" << "1.234.56";
    // apici only doubles the quotes inside the text. It adds none around it, so the caller writes
    // those, as "ROMA" coming back bare shows.
    QTest::newRow("apici two quotes") << "apici" << "D'Annunzio e l'altro" << "D''Annunzio e l''altro";
    QTest::newRow("apici empty") << "apici" << "" << "";
    QTest::newRow("apici none") << "apici" << "ROMA" << "ROMA";
}

void tst_CoreRules::literals()
{
    QFETCH(QString, fn);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // A misspelt fn in a new row would fall through to apici without a word, since apici is the
    // last branch and not a checked name.
    const QString got = fn == "data" ? sqllit::data_sql(input) : fn == "num" ? sqllit::num_sql(input) : sqllit::apici(input);
    QCOMPARE(got, expected);
}

void tst_CoreRules::dateFormat_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected");
    // The user's format is kept only with a two-digit day, a two-digit month and a four-digit
    // year, in that order. The separator is free, so dd.MM.yyyy stays, while the rows that break
    // one of these conditions get dd/MM/yyyy.
    QTest::newRow("d/M/yyyy replaced") << "d/M/yyyy" << "dd/MM/yyyy";
    QTest::newRow("dd.MM.yyyy kept") << "dd.MM.yyyy" << "dd.MM.yyyy";
    QTest::newRow("dd/MM/yyyy kept") << "dd/MM/yyyy" << "dd/MM/yyyy";
    QTest::newRow("dd/MM/yy too short") << "dd/MM/yy" << "dd/MM/yyyy";
    QTest::newRow("MM/dd/yyyy month first") << "MM/dd/yyyy" << "dd/MM/yyyy";
    QTest::newRow("yyyy-MM-dd iso") << "yyyy-MM-dd" << "dd/MM/yyyy";
    QTest::newRow("dd-MMM-yyyy long") << "dd-MMM-yyyy" << "dd/MM/yyyy";
}

void tst_CoreRules::dateFormat()
{
    QFETCH(QString, user);
    QFETCH(QString, expected);
    QCOMPARE(formats::effectiveDateFormat(user), expected);
}

void tst_CoreRules::modelMenus_data()
{
    QTest::addColumn<QVariant>("epIci");
    // The state of the EP menu before the call. Rows that must switch it off start with true, so
    // that a function which does nothing fails on them.
    QTest::addColumn<bool>("startEp");
    QTest::addColumn<bool>("ep");
    QTest::addColumn<bool>("ici");
    QTest::newRow("1 only EP") << QVariant("1 - Modello F24-EP") << true << true << false;
    QTest::newRow("2 only F24") << QVariant("2 - Modello F24") << true << false << true;
    QTest::newRow("3 both") << QVariant("3 - Tutti i modelli") << true << true << true;
    QTest::newRow("null both") << QVariant() << true << true << true;
    QTest::newRow("empty both") << QVariant("") << true << true << true;
    // An unknown value must differ from null and empty, which switch both menus on. Starting from
    // EP off and ICI on, the same pair has to come back.
    QTest::newRow("other leaves as is") << QVariant("x") << false << false << true;
}

void tst_CoreRules::modelMenus()
{
    QFETCH(QVariant, epIci);
    QFETCH(bool, startEp);
    QFETCH(bool, ep);
    QFETCH(bool, ici);
    // The second argument is the state to start from, EP first and then ICI. ICI starts on in each
    // row, so only row 1 shows it being switched off.
    const auto m = menuconfig::modelMenusFor(epIci, {startEp, true});
    QCOMPARE(m.ep, ep);
    QCOMPARE(m.ici, ici);
}

void tst_CoreRules::source_data()
{
    QTest::addColumn<QVariant>("interfaccia");
    QTest::addColumn<int>("expected");
    // The enum travels as int, a type QVariant and QCOMPARE handle without registering or printing
    // support for menuconfig::Source.
    QTest::newRow("Argo") << QVariant("Argo") << int(menuconfig::Source::Argo);
    QTest::newRow("Sissi/Axios") << QVariant("Sissi/Axios") << int(menuconfig::Source::SissiAxios);
    QTest::newRow("Sidi") << QVariant("Sidi") << int(menuconfig::Source::Sidi);
    QTest::newRow("null") << QVariant() << int(menuconfig::Source::None);
    QTest::newRow("empty") << QVariant("") << int(menuconfig::Source::None);
    // No near match is attempted: a value that differs only in case gives None, the same as null
    // and empty.
    QTest::newRow("exact: case matters") << QVariant("ARGO") << int(menuconfig::Source::None);
}

void tst_CoreRules::source()
{
    QFETCH(QVariant, interfaccia);
    QFETCH(int, expected);
    QCOMPARE(int(menuconfig::sourceFor(interfaccia)), expected);
}

void tst_CoreRules::decimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("shortest");
    QTest::newRow("comma") << "1234,5" << true << "1234,5" << "1234,5";
    // fixed keeps the decimals as they were typed and shortest drops trailing zeros: 12.50 gives
    // "12,50" and "12,5", and 0,00 gives "0,00" and "0". Parsing takes a point or a comma as the
    // decimal sign, but not both in one text.
    QTest::newRow("point two decimals") << "12.50" << true << "12,50" << "12,5";
    QTest::newRow("integer") << "100" << true << "100" << "100";
    QTest::newRow("negative") << "-0,05" << true << "-0,05" << "-0,05";
    QTest::newRow("zero decimals") << "0,00" << true << "0,00" << "0";
    QTest::newRow("text") << "abc" << false << "" << "";
    QTest::newRow("thousands point and comma") << "1.234,56" << false << "" << "";
    QTest::newRow("empty") << "" << false << "" << "";
    QTest::newRow("blanks and plus around") << "  +7,25 " << true << "7,25" << "7,25";
    QTest::newRow("no integer part") << ",5" << true << "0,5" << "0,5";
    QTest::newRow("sign alone") << "-" << false << "" << "";
    QTest::newRow("blank inside") << "1 2" << false << "" << "";
    QTest::newRow("two decimal points") << "1,2,3" << false << "" << "";
    QTest::newRow("eighteen digits") << "123456789012345678" << true << "123456789012345678" << "123456789012345678";
    // Refused for its number of digits: this value is still below the largest signed 64-bit
    // integer, so a plain overflow check would let it pass.
    QTest::newRow("nineteen digits") << "1234567890123456789" << false << "" << "";
    // QString::trimmed() would strip U+00A0 as white space, so using it in the parser would make
    // this row fail. Only ordinary blanks, tabs and line breaks are dropped around a number.
    QTest::newRow("a no-break space is no blank") << QString("12,50") + QChar(0xA0) << false << "" << "";
    QTest::newRow("tab and line break around") << "\t12,5\r\n" << true << "12,5" << "12,5";
}

void tst_CoreRules::decimal()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto d = Decimal::parse(text);
    // QCOMPARE leaves the function on a mismatch, so after the early return below d is known to
    // hold a value.
    QCOMPARE(d.has_value(), valid);
    if (!valid)
        return;
    QFETCH(QString, fixed);
    QFETCH(QString, shortest);
    QCOMPARE(d->toString(QLatin1Char(',')), fixed);
    QCOMPARE(d->toShortString(QLatin1Char(',')), shortest);
    // Sums stay exact where binary floating point would not (0.1 + 0.2).
    QCOMPARE((*Decimal::parse("0,1") + *Decimal::parse("0,2")).toString(), QString("0.3"));
    // 12345 with three decimals is 12.345. A half rounds away from zero on both sides: 12.35 and
    // -12.35. Rounding half to even would give 12.34, and rounding upwards would give -12.34 for
    // the negative one.
    QCOMPARE(Decimal(12345, 3).rescaled(2).toString(), QString("12.35"));
    QCOMPARE(Decimal(-12345, 3).rescaled(2).toString(), QString("-12.35"));
}

void tst_CoreRules::amounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");     // "" when not a number
    QTest::addColumn<QString>("grouped");
    // In amounts the point only groups thousands and the comma alone marks decimals, unlike in
    // Decimal::parse. So "1.234" is one thousand two hundred and thirty-four, and "12.5" is
    // refused because its last group has one digit instead of three.
    QTest::newRow("comma") << "1234,56" << "1234,56" << "1.234,56";
    QTest::newRow("thousands and comma") << "1.234,56" << "1234,56" << "1.234,56";
    QTest::newRow("point is no decimal point") << "12.5" << "" << "";
    QTest::newRow("thousands without comma") << "1.234" << "1234,00" << "1.234,00";
    QTest::newRow("badly grouped") << "1.23,5" << "" << "";
    QTest::newRow("integer") << "100" << "100,00" << "100,00";
    // Missing decimals are filled up to two, and the minus stays outside the grouping: -1234567,8
    // is shown as -1.234.567,80.
    QTest::newRow("millions negative") << "-1234567,8" << "-1234567,80" << "-1.234.567,80";
    QTest::newRow("zero") << "0" << "0,00" << "0,00";
    QTest::newRow("two groups") << "1.234.567" << "1234567,00" << "1.234.567,00";
    QTest::newRow("letters") << "12a" << "" << "";
    QTest::newRow("group before the first digit") << ".123" << "" << "";
    // Once a point is used, the first group may have one to three digits and the following ones
    // exactly three. Without points the length is free, as 1234,56 above shows.
    QTest::newRow("first group too long") << "1234.567" << "" << "";
    QTest::newRow("last group too long") << "1.2345" << "" << "";
    QTest::newRow("comma first") << ",5" << "0,50" << "0,50";
    QTest::newRow("comma last") << "1.234," << "1234,00" << "1.234,00";
    QTest::newRow("blanks around") << " 12,5 " << "12,50" << "12,50";
    QTest::newRow("minus alone") << "-" << "" << "";
}

void tst_CoreRules::amounts()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    const auto d = formats::parseAmount(text);
    // An empty plain column stands for "must be refused", so a row needs no separate flag. Its
    // grouped column is then not looked at.
    QCOMPARE(d.has_value(), !plain.isEmpty());
    if (!d)
        return;
    QCOMPARE(formats::formatAmount(*d, false), plain);
    QTEST(formats::formatAmount(*d, true), "grouped");
}

void tst_CoreRules::connectionFileWrittenWhenMissing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("F24.cnt");
    // Starts with the opposite of what is expected, so the test fails if the call leaves the flag
    // alone. The next test starts with true for the same reason.
    bool created = false;
    // In the system's own form: the technician reads and edits this file.
    const QString line = QDir::toNativeSeparators("/x/VERSIA/Database/F24.FDB");
    QCOMPARE(connectionfile::readOrCreate(path, "/x/VERSIA/Database/F24.FDB", &created), line);
    QVERIFY(created);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is opened without text translation, so this compares the bytes on disk: one line in
    // UTF-8, ended by CR LF on each platform.
    QCOMPARE(f.readAll(), (line + "\r\n").toUtf8());
}

void tst_CoreRules::connectionFileNeverRewritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("F24.cnt");
    const QByteArray content("server2:/srv/VERSIA/Database/F24.FDB\r\nsecond line ignored\r\n");
    {
        // The block closes the file, which flushes it, before readOrCreate opens the same path.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    bool created = true;
    // Only the first line counts, without its line end. The default given as second argument is
    // ignored as soon as a file exists.
    QCOMPARE(connectionfile::readOrCreate(path, "/other", &created), QString("server2:/srv/VERSIA/Database/F24.FDB"));
    QVERIFY(!created);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
}

void tst_CoreRules::connectionFileNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("a folder") << "folder" << "non è un file";
    QTest::newRow("absurdly large") << "large" << "troppo grande";
#ifdef Q_OS_UNIX
    // Opening a FIFO for reading blocks until somebody writes to it, so the kind of file has to be
    // found out before the file is opened.
    QTest::newRow("a FIFO, which would hold the start for ever") << "fifo" << "non è un file";
#endif
}

void tst_CoreRules::connectionFileNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath("F24.cnt");
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "large") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Sets the length to 1 MiB without writing any content. The refusal depends on the size
        // alone.
        QVERIFY(f.resize(1024 * 1024));
#ifdef Q_OS_UNIX
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    }
    // Both ways in must refuse the same path with the same words. Creating is no way out here,
    // since something already stands at the path.
    for (const bool create : {false, true}) {
        try {
            if (create)
                connectionfile::readOrCreate(path, "/x/F24.FDB");
            else
                connectionfile::readExisting(path);
            QFAIL("read what is no connection file");
        } catch (const connectionfile::FileError &e) {
            // The text is the path in the system's form, then a fixed phrase, then the reason in
            // brackets. Only the start is compared, so more may follow.
            QVERIFY2(e.text().startsWith(QDir::toNativeSeparators(path) + ": non è un file di connessione (" + why + ")"),
                     qPrintable(e.text()));
        }
    }
}

void tst_CoreRules::connectionFileUnwritable()
{
    QTemporaryDir dir;
    // Sys missing: the system's error surfaces, nothing is created.
    const QString path = dir.filePath("Sys/F24.cnt");
    try {
        connectionfile::readOrCreate(path, "/x");
        QFAIL("a missing folder must fail");
    } catch (const connectionfile::FileError &e) {
        QVERIFY(e.text().startsWith(QDir::toNativeSeparators(path)));
        // The 2 leaves room for the ": " after the path, so the message must have something more
        // to say than the path alone.
        QVERIFY(e.text().size() > path.size() + 2);
    }
    QVERIFY(!QFile::exists(path));
}

void tst_CoreRules::settings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // A null QByteArray means that no file is made at all. An empty but non-null one would make an
    // empty file, which is another case.
    QTest::newRow("missing file") << QByteArray() << true << "SYSDBA" << "masterkey";
    // Ties the text offered as a default file to the values built into the code: loading it must
    // give the same as having no file.
    QTest::newRow("defaults text") << Settings::defaultFileText().toUtf8() << true << "SYSDBA" << "masterkey";
    // Only the first equals sign separates the name from the value, so a password may contain
    // further ones.
    QTest::newRow("own account") << QByteArray("[database]\nuser=VERSIA\npassword=s3cr=t\n") << true << "VERSIA" << "s3cr=t";
    QTest::newRow("other section ignored") << QByteArray("[other]\nuser=x\n") << true << "SYSDBA" << "masterkey";
    QTest::newRow("garbage line") << QByteArray("[database]\nthis is not a setting\n") << false << "" << "";
    // The length is given because the data starts with a zero byte; without it the constructor
    // would stop there and the content would be empty.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe", 4) << false << "" << "";
    // A user that is present but empty is an error, while a user that isn't mentioned takes the
    // default, as in the row with the other section.
    QTest::newRow("empty user") << QByteArray("[database]\nuser=\n") << false << "" << "";
}

void tst_CoreRules::settings()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    const QString path = dir.filePath("versia.ini");
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    try {
        const Settings s = Settings::load(path);
        // Reached only when loading did not throw, so a row that should fail is caught here. The
        // catch below does the reverse for rows that should load.
        QVERIFY(ok);
        QTEST(s.dbUser, "user");
        QTEST(s.dbPassword, "password");
    } catch (const Settings::Error &e) {
        QVERIFY2(!ok, qPrintable(e.text()));
        QVERIFY(e.text().contains(QDir::toNativeSeparators(path)));
        // An error text ends up on the screen, so it names the file but must not give away the
        // built-in password.
        QVERIFY(!e.text().contains("masterkey"));
    }
    // Reading never touches the file.
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

// The macro needs only the class declaration, so the test methods below it may follow. It starts a
// QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(tst_CoreRules)
// The guide is found beside the programs (the build tree) or in the data folder of an
// installed package, wherever the package's prefix is.
void tst_CoreRules::programFiles_data()
{
    QTest::addColumn<QStringList>("files"); // made under a throwaway prefix
    QTest::addColumn<QString>("found");     // relative to the prefix
    QTest::newRow("build tree") << QStringList{"bin/Help.pdf"} << "bin/Help.pdf";
    QTest::newRow("installed") << QStringList{"share/versia/Help.pdf"} << "share/versia/Help.pdf";
    QTest::newRow("both: beside the programs first") << QStringList{"bin/Help.pdf", "share/versia/Help.pdf"}
                                                     << "bin/Help.pdf";
    // With no file anywhere a path still comes back, the one beside the programs, so a caller has
    // a name to show.
    QTest::newRow("nowhere: named beside the programs") << QStringList{} << "bin/Help.pdf";
}

void tst_CoreRules::programFiles()
{
    QFETCH(QStringList, files);
    QTemporaryDir prefix;
    // bin is made even when the row puts nothing in it, because it stands for the folder the
    // programs run from.
    QVERIFY(QDir(prefix.path()).mkpath("bin"));
    for (const QString &f : files) {
        QVERIFY(QDir(prefix.path()).mkpath(QFileInfo(f).path()));
        QFile file(prefix.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Only the folder of the programs is passed in. The data folder has to be worked out from it,
    // which is why a random temporary prefix works.
    QTEST(QDir(prefix.path()).relativeFilePath(installpaths::programFile(prefix.filePath("bin"), "Help.pdf")), "found");
}

#include "tst_corerules.moc"
