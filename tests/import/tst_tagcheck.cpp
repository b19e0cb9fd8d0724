// The tax-code tag: its parse, the check over a payment-order list, the already-sent search.

#include "datamodule.h"
#include "paymentorderlist.h"
#include "producedorders.h"
#include "tagcheck.h"
#include "taxcodetag.h"
#include "testinstall.h"
#include "unitofwork.h"

#include <QDate>
#include <QtTest>

namespace {

// The keys are lower case, so a tag's code has to be matched without regard to case. The first
// value is the sez, which ends up in the middle of the parsed key: 100e with "1" gives F24-1-100E.
TaxCodeTable codes()
{
    return {{"100e", {"1", "F) ERARIO"}},   {"381e", {"3", "R) REGIONI"}}, {"384e", {"4", "S) ENTI LOCALI"}},
            {"vmcf", {"2", "I) INPS"}},     {"dm10", {"2", "I) INPS"}}};
}

TagCheckTables tables()
{
    TagCheckTables t;
    t.codes = codes();
    // These are the first three letters of region names, used by the ordinary check. The EP check
    // looks for the whole name in regions instead, so the same tag can pass one and fail the
    // other.
    t.comuniRegions = {"laz", "emr", "tre"};
    t.comuniNames = {"roma", "reggio nell'emilia", "reggio-emilia"};
    t.regions = {"lazio", "trento"};
    return t;
}

// A list as SISSI gives it: the columns of the payment-order list, one order a row.
PaymentOrderList list(const QList<QPair<int, QString>> &orders, const QString &notesColumn = "NotePagamento")
{
    QStringList cols{"Mandato", "ImportoPagato", "DataPagamento", "Creditore", "DescrizionePagamento", "Esercizio"};
    // The notes column goes in at position 3, between date and creditor, and the rows below append
    // their note at the same point. The two must stay in step, or the values land under the wrong
    // columns. An empty name leaves the column out of both.
    if (!notesColumn.isEmpty())
        cols.insert(3, notesColumn);
    PaymentOrderList l(cols);
    for (const auto &[number, description] : orders) {
        QVariantList row{number, 10.5, QDate(2026, 3, 16)};
        if (!notesColumn.isEmpty())
            row << QString("nota %1").arg(number);
        row << "FORNITORE" << description << 2026;
        l.addRow(row);
    }
    return l;
}

// Keeps the messages in the order the check issued them, which the comparisons below depend on.
QStringList texts(const TagCheckResult &r)
{
    QStringList t;
    for (const auto &m : r.messages)
        t << m.text;
    return t;
}

} // namespace

class tst_TagCheck : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void checkOrdinary();
    void checkNothingWrongShowsNothing();
    void checkEmptyList();
    void checkEp();
    void tagField_data();
    void tagField();
    void database();
    void producedOrdersByKey();
};

void tst_TagCheck::parse_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("vmcf");
    // The key is F24, the sez of the code and the code itself, joined by dashes. A code the table
    // doesn't hold gets ERR in place of the sez.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("malformed");
    QTest::newRow("plain") << "$F24-100E$" << "100E" << "" << "" << "F24-1-100E" << false;
    QTest::newRow("any case, text around") << "RITENUTE MAGGIO $f24-100e$ VARIE" << "100E" << "" << "" << "F24-1-100E"
                                           << false;
    QTest::newRow("region") << "$F24-381E-LAZIO$" << "381E" << "LAZIO" << "" << "F24-3-381E" << false;
    // Only the first dash after the code separates it from the detail, so names with a dash of
    // their own stay whole.
    QTest::newRow("detail keeps its dashes") << "$F24-384E-REGGIO-EMILIA$" << "384E" << "REGGIO-EMILIA" << ""
                                             << "F24-4-384E" << false;
    // For VMCF what follows the code goes to the vmcf field and leaves the detail empty. Like the
    // other parts, it comes back in upper case.
    QTest::newRow("vmcf code") << "$F24-VMCF-abc123$" << "VMCF" << "" << "ABC123" << "F24-2-VMCF" << false;
    // Without a closing $ the text loses its last character: 100E is cut to 100, which no table
    // entry matches, so a valid code still ends with an ERR key.
    QTest::newRow("no closing $: last character dropped") << "PAGAMENTO $F24-100E" << "100" << "" << ""
                                                          << "F24-ERR-100" << true;
    QTest::newRow("no $ at all") << "PAGAMENTO F24-100E VARIE" << "100E VARI" << "" << "" << "F24-ERR-100E VARI"
                                 << true;
    QTest::newRow("first tag only") << "$F24-100E$ e $F24-381E-LAZIO$" << "100E" << "" << "" << "F24-1-100E" << false;
    QTest::newRow("no dash: nothing to split") << "$F24100E$" << "" << "" << "" << "F24-ERR-" << true;
    // Malformed speaks of the tag's shape, not of its code: this one has both $ and the dash, so
    // it is false although the code is empty and the key is ERR.
    QTest::newRow("dash at the end") << "$F24-$" << "" << "" << "" << "F24-ERR-" << false;
    QTest::newRow("empty field") << "" << "" << "" << "" << "F24-ERR-" << true;
}

void tst_TagCheck::parse()
{
    QFETCH(QString, field);
    const TaxCodeTagParts p = parseTaxCodeTag(field, codes());
    QTEST(p.code, "code");
    QTEST(p.detail, "detail");
    QTEST(p.vmcfCode, "vmcf");
    QTEST(p.key, "key");
    QTEST(p.malformed, "malformed");
}

void tst_TagCheck::checkOrdinary()
{
    TagCheckContext c;
    // With "1" the tag is taken from the description. The notes made by list() hold only "nota"
    // and a number, so reading them instead would report the wrong orders.
    c.dovePag = "1";
    c.tables = tables();
    const PaymentOrderList l = list({{1, "$F24-100E$"},
                                     {2, "$F24-999X$"},                // unknown code
                                     {3, "$F24-381E$"},                // region missing
                                     {4, "$F24-381E- bolzano$"},       // BOL: always accepted
                                     {5, "$F24-381E-TRENTO$"},         // TRE is in comuni
                                     {6, "$F24-381E-MARCHE$"},         // MAR is not
                                     {7, "$F24-384E-ROMA$"},
                                     {8, "$F24-384E-MILANO$"},         // unknown municipality
                                     {9, "$F24-VMCF$"},                // no code after VMCF
                                     {10, "$F24-VMCF-X1$"},
                                     {11, "PAGAMENTO $F24-100E"}});    // broken "$" pair
    const TagCheckResult r = checkPaymentOrderTags(l, c);
    // Orders are appended as " - number" in list order. Order 11 counts as an unknown code because
    // its broken tag is cut to 100.
    QCOMPARE(r.missingCodes, QString(" - 2 - 11"));
    QCOMPARE(r.missingRegions, QString(" - 3 - 6"));
    QCOMPARE(r.missingMunicipalities, QString(" - 8"));
    QCOMPARE(r.missingVmcfCodes, QString(" - 9"));
    QVERIFY(r.blocksProduction());
    // A broken $ pair raises an error of its own, here for order 11 alone, ahead of the single
    // warning that gathers all four lists. Order 2 has a well-formed tag with an unknown code, so
    // it appears only in the warning.
    QCOMPARE(texts(r), (QStringList{tagErrorMessage("11"),
                                    "<< VERIFICHE >>\n\n"
                                    "Regioni o Province autonome mancanti o errate nei mandati/impegni:\n - 3 - 6\n\n"
                                    "Denominazioni COMUNI mancanti o errati nei mandati/impegni:\n - 8\n\n"
                                    "Codice tributo mancante o errato nei mandati/impegni:\n - 2 - 11\n\n"
                                    "Codice relativo al tributo VMCF non indicato nei mandati/impegni:\n - 9"}));
    QCOMPARE(r.messages.first().kind, TagCheckResult::Message::Kind::Error);
    QCOMPARE(r.messages.last().kind, TagCheckResult::Message::Kind::Warning);

    // Problems in regions only: "NESSUNO" elsewhere, and production may go on.
    const TagCheckResult regionsOnly = checkPaymentOrderTags(list({{1, "$F24-381E-XX$"}, {2, "$F24-100E$"}}), c);
    QCOMPARE(regionsOnly.missingRegions, QString(" - 1"));
    // NESSUNO fills the lists that stayed empty once another one has an entry. When nothing at all
    // is wrong they remain empty strings, as the next test checks.
    QCOMPARE(regionsOnly.missingCodes, QString("NESSUNO"));
    QCOMPARE(regionsOnly.missingMunicipalities, QString("NESSUNO"));
    QCOMPARE(regionsOnly.missingVmcfCodes, QString("NESSUNO"));
    QVERIFY(!regionsOnly.blocksProduction());
}

void tst_TagCheck::checkNothingWrongShowsNothing()
{
    TagCheckContext c;
    c.tables = tables();
    // dovePag keeps its default here, and a clean result means the description was read, since
    // "nota 1" carries no tag. "Roma" matches the lower-case entry "roma".
    const TagCheckResult r = checkPaymentOrderTags(list({{1, "$F24-100E$"}, {2, "$F24-384E-Roma$"}}), c);
    QCOMPARE(texts(r), QStringList());
    QVERIFY(r.missingCodes.isEmpty());
    QVERIFY(r.report().isEmpty());
    QVERIFY(!r.blocksProduction());
}

void tst_TagCheck::checkEmptyList()
{
    TagCheckContext c;
    c.tables = tables();
    // A list without orders is not the same as a list without problems: it yields one information
    // message, where the previous test yields none.
    const TagCheckResult r = checkPaymentOrderTags(list({}), c);
    QCOMPARE(texts(r), QStringList{QString::fromUtf8("In questa distinta non esistono record\n"
                                                     "associati alla modalità di pagamento F24!")});
    QCOMPARE(r.messages.first().kind, TagCheckResult::Message::Kind::Information);
}

void tst_TagCheck::checkEp()
{
    TagCheckContext c;
    c.ep = true;
    c.dovePag = "1";
    c.tables = tables();
    QStringList asked;
    // The check hands over a mark made of order number and date and learns whether it was already
    // sent. The lambda holds asked by reference, so asked must outlive every check run with this
    // context. Only order 12 gets a yes.
    c.alreadySent = [&](const QString &mark) {
        asked << mark;
        return mark == "[12 del 16/03/2026]";
    };
    const TagCheckResult r = checkPaymentOrderTags(list({{12, "$F24-381E-lazio$"},   // a region of `regioni`
                                                         {13, "$F24-381E-LAZ$"},     // not a region name
                                                         {14, "$F24-384E-ROMA$"},
                                                         {15, "$F24-384E$"},
                                                         {16, "$F24-XXXX$"},
                                                         {17, "$F24-VMCF$"}}),
                                                   c);
    // LAZ fails here although "laz" is among the three-letter entries, because the EP check wants
    // a full name from regions. Order 12 passes with "lazio".
    QCOMPARE(r.missingRegions, QString(" - 13"));
    QCOMPARE(r.missingMunicipalities, QString(" - 15"));
    QCOMPARE(r.missingCodes, QString(" - 16"));
    QCOMPARE(r.missingVmcfCodes, QString(" - 17"));
    QVERIFY(r.alreadySent);
    QCOMPARE(asked.first(), QString("[12 del 16/03/2026]"));
    // The already-sent notice comes after the other messages, so the last text is the one to
    // compare.
    QCOMPARE(texts(r).last(), QString::fromUtf8("Uno o più mandati presenti in elenco sono stati già inviati...verificare!"));

    // With dove_pag "2" the notes are read, whatever the source, as production reads them.
    c.dovePag = "2";
    // Clearing the callback leaves the check without an already-sent search; it must still run and
    // report the other problems.
    c.alreadySent = nullptr;
    PaymentOrderList withNotes({"Mandato", "ImportoPagato", "DataPagamento", "NotePagamento", "DescrizionePagamento"});
    // The two fields disagree on purpose: the notes hold a valid tag and the description an
    // unknown code, so the missing-code result tells which one was read.
    withNotes.addRow({16, 10.5, QDate(2026, 3, 16), "$F24-381E-lazio$", "$F24-XXXX$"});
    QCOMPARE(checkPaymentOrderTags(withNotes, c).missingCodes, QString());
    c.dovePag = "1";
    QCOMPARE(checkPaymentOrderTags(withNotes, c).missingCodes, QString(" - 16"));
}

void tst_TagCheck::tagField_data()
{
    QTest::addColumn<QString>("dovePag");
    QTest::addColumn<QString>("notesColumn");
    QTest::addColumn<bool>("notesAllowed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("description by default") << "1" << "NotePagamento" << true << "$F24-100E$";
    // The text comes from list(), which writes "nota" and the order number, and the test's only
    // order is number 7.
    QTest::newRow("notes when dove_pag is 2") << "2" << "NotePagamento" << true << "nota 7";
    QTest::newRow("column found in any case") << "2" << "NOTEPAGAMENTO" << true << "nota 7";
    QTest::newRow("a list without notes reads the description") << "2" << "" << true << "$F24-100E$";
    // When notes aren't allowed, that outranks dove_pag: even with "2" and a notes column present,
    // the description is read.
    QTest::newRow("EP without the Axios order choice") << "2" << "NotePagamento" << false << "$F24-100E$";
}

void tst_TagCheck::tagField()
{
    QFETCH(QString, dovePag);
    QFETCH(QString, notesColumn);
    QFETCH(bool, notesAllowed);
    const PaymentOrderList l = list({{7, "$F24-100E$"}}, notesColumn);
    // The leading :: is needed because this member function has the same name and would otherwise
    // hide the free function under test.
    QTEST(::tagField(l, 0, dovePag, notesAllowed), "expected");
}

void tst_TagCheck::database()
{
    TestInstall install;
    install.create();
    DataModule dm;
    dm.db.setDatabaseName(install.databaseFile());
    dm.db.connect();
    const TagCheckTables t = TagCheckTables::load(dm);
    QCOMPARE(t.codes.value("dm10").sez, QString("2"));
    QVERIFY(t.comuniNames.contains("roma"));
    QVERIFY(t.comuniRegions.contains("laz"));
    QVERIFY(t.regions.contains("lazio"));

    // The note entry F24 EP production writes: a carriage return, the mark, a blank.
    dm.runCommand("INSERT INTO f24_ep(data, note) VALUES('2026-03-16', ?)",
                  {QString("\r[112 del 16/03/2026] \r[7 del 01/02/2026] ")});
    // One note can hold several marks, and each is found wherever it stands in the text. The
    // opening bracket is part of the mark, which is what keeps "[12 del" from matching inside
    // "[112 del".
    QVERIFY(noteHoldsMark(dm, alreadySentMark("112", QDate(2026, 3, 16))));
    QVERIFY(noteHoldsMark(dm, alreadySentMark("7", QDate(2026, 2, 1))));
    // Order 12 is not order 112; another date is another order.
    QVERIFY(!noteHoldsMark(dm, alreadySentMark("12", QDate(2026, 3, 16))));
    QVERIFY(!noteHoldsMark(dm, alreadySentMark("7", QDate(2026, 2, 2))));
    // A quote or a wildcard in a value never changes the statement.
    QVERIFY(!noteHoldsMark(dm, "%' OR ''='"));

    // The lookup a whole list asks answers as the search does, wildcards included.
    dm.runCommand("INSERT INTO f24_ep(data, note) VALUES('2026-03-17', ?)",
                  {QString("\r[[5 del 01/01/2026] \r[città del 02/01/2026] [9 del 03/01/2026")});
    // The expected values follow LIKE. In "[1_2 del 16/03/2026]" the underscore stands for one
    // character and so finds order 112; the percent sign stands for any run of text and finds the
    // mark of order 7 by its date.
    const QList<QPair<QString, bool>> marks = {
        {alreadySentMark("112", QDate(2026, 3, 16)), true},
        {alreadySentMark("7", QDate(2026, 2, 1)), true},
        {alreadySentMark("12", QDate(2026, 3, 16)), false},
        {alreadySentMark("7", QDate(2026, 2, 2)), false},
        {alreadySentMark("5", QDate(2026, 1, 1)), true},      // after a stray bracket
        {alreadySentMark("[5", QDate(2026, 1, 1)), true},     // a bracket inside: asked of the database
        {alreadySentMark("città", QDate(2026, 1, 2)), true},
        {alreadySentMark("9", QDate(2026, 1, 3)), false},     // never closed
        {alreadySentMark("1_2", QDate(2026, 3, 16)), true},   // LIKE's wildcard, as the search reads it
        {alreadySentMark("%", QDate(2026, 2, 1)), true},
        {"%' OR ''='", false},
    };
    // All the marks are gathered, then the lookup is prepared without the first one. Order 112 is
    // therefore asked unannounced in the loop below and must still be answered with true.
    QStringList asked;
    for (const auto &[mark, held] : marks)
        asked << mark;
    // One not asked beforehand still finds its answer.
    const std::function<bool(const QString &)> lookup = sentMarkLookup(dm, asked.mid(1));
    for (const auto &[mark, held] : marks) {
        // The direct search and the prepared lookup are both held to the same expected value, so
        // neither can drift from the other unnoticed.
        QCOMPARE(noteHoldsMark(dm, mark), held);
        QVERIFY2(lookup(mark) == held, qPrintable(mark));
    }
}

void tst_TagCheck::producedOrdersByKey()
{
    TestInstall install;
    install.create();
    DataModule dm;
    dm.db.setDatabaseName(install.databaseFile());
    dm.db.connect();
    {
        UnitOfWork work(dm.db);
        // The ids tell the three records of a key apart: k7 is 1007 for sidi and EP, 2007 for
        // argo, 3007 for the F24 model. A lookup that ignored source or model would return an id
        // from the wrong range.
        for (int i = 0; i < 250; ++i) {
            const QString sql = "INSERT INTO mandati_prodotti(fonte, chiave, modello, id_modello) VALUES(?, ?, ?, ?)";
            work.exec(sql, {"sidi", QString("k%1").arg(i), "EP", 1000 + i});
            work.exec(sql, {"argo", QString("k%1").arg(i), "EP", 2000 + i});  // another source
            work.exec(sql, {"sidi", QString("k%1").arg(i), "F24", 3000 + i}); // another model
        }
        work.commit();
    }
    // More keys than one statement asks, some twice, some never recorded, one longer than
    // the record's column (it can't be there, and must not fail the question).
    QStringList keys;
    QHash<QString, int> expected;
    // The step is 1 from an even number and 2 from an odd one, so this asks k0, k1, k3, k5 and on
    // to k229, 116 keys. The skipped ones, such as k2, are recorded too and must not turn up in
    // the answer.
    for (int i = 0; i < 230; i += 1 + i % 2) {
        keys << QString("k%1").arg(i);
        expected.insert(QString("k%1").arg(i), 1000 + i);
    }
    // k3 is asked twice but expected once, and k500 was never recorded. K4 must not match the
    // recorded k4, so case counts here, and the quote in the last key must neither break the
    // statement nor match k1.
    keys << "k3" << "k500" << QString(200, 'x') << "K4" << "k1'";
    QCOMPARE(producedorders::formsOf(dm, "sidi", "EP", keys), expected);
    QCOMPARE(producedorders::formsOf(dm, "sidi", "F24", {"k7"}), (QHash<QString, int>{{"k7", 3007}}));
    // Asking for no keys gives an empty answer, not an error and not all the records.
    QCOMPARE(producedorders::formsOf(dm, "sidi", "EP", {}), (QHash<QString, int>{}));
}

// The moc output is included after this because the Q_OBJECT class is declared in a source file;
// without it the class's meta-object code would be missing at link time.
QTEST_GUILESS_MAIN(tst_TagCheck)
#include "tst_tagcheck.moc"
