// The telematic file checker: silent on every file the writers make, one or more
// forms, and each fault of a damaged copy found where it lies.

#include "f24columns.h"
#include "f24eponline.h"
#include "f24form.h"
#include "f24online.h"
#include "telematiccheck.h"

#include <QDate>
#include <QtTest>

namespace {

// The rows below give a record number and a 1-based position; damaged() turns them into an offset
// with this length, line end included.
constexpr int RecordBytes = 1900;
// Used by both fixtures. The expected messages further down quote it with one piece altered, so a
// new value here means new texts there.
const QString Iban = "IT52K0100003245000000123456";

// A form touching every section, with a credit, a deduction and every code the file carries.
QByteArray f24File(f24online::Layout layout)
{
    // Debit less credit by section: 1234,56 - 20 = 1214,56, then 500, 10, 50 and 30 + 8 = 38, for
    // a final balance of 1812,56. The deduction of 200,00 is not subtracted from the 50,00. The
    // damaged rows quote these sums.
    const QList<std::pair<const char *, const char *>> typed = {
        {"data", "15/03/2024"},
        {"er_trib1", "1001"}, {"er_mese1", "0003"}, {"er_anno1", "2024"}, {"er_imp1", "1.234,56"},
        {"er_trib2", "1713"}, {"er_mese2", "0012"}, {"er_anno2", "2023"}, {"er_impc2", "20,00"},
        {"er_couff", "T6A"}, {"er_coatto", "12345"},
        {"inps_sede1", "5100"}, {"inps_contr1", "DM10"}, {"inps_matr1", "12345"}, {"inps_dam1", "01"},
        {"inps_daa1", "2024"}, {"inps_imp1", "500,00"},
        {"reg_cod1", "08"}, {"reg_trib1", "3802"}, {"reg_mese1", "0003"}, {"reg_anno1", "2024"}, {"reg_imp1", "10,00"},
        {"ici_cod1", "D704"}, {"ici_trib1", "3918"}, {"ici_mese1", "0003"}, {"ici_anno1", "2024"},
        {"ici_imp1", "50,00"}, {"ici_detr", "200,00"},
        {"inail_cod1", "12345"}, {"inail_pos1", "12345678"}, {"inail_cc1", "12"}, {"inail_n1", "123456"},
        {"inail_caus1", "P"}, {"inail_imp1", "30,00"},
        {"inail_ce", "12"}, {"inail_cs1", "ABCDE"}, {"inail_contr1", "C10"}, {"inail_cp1", "123456789"},
        {"inail_dam1", "01"}, {"inail_daa1", "2024"}, {"inail_am1", "03"}, {"inail_aa1", "2024"}, {"inail_imp21", "8,00"},
    };
    F24Form form;
    for (const auto &[column, value] : typed)
        form.setText(column, value);
    // No total is typed above, so this has to come after the last setText() and before the writer
    // reads the form.
    form.recompute();
    const QVariantMap ente = {
        {"cf", "80012345676"}, {"denom", "ISTITUTO COMPRENSIVO"}, {"comune", "ROMA"}, {"pr", "RM"},
        {"indir", "VIA ROMA 1"}, {"cap", "00100"}, {"mail", "ic@scuola.it"}, {"cid_ente", "AB"},
        {"cf_dirigente", "DNNNCC60B07D704R"}, {"cogn_dir", "ROSSI"}, {"nome_dir", "MARIA"}, {"sesso_dir", "F"},
        {"dnasc_dir", QDate(1960, 2, 7)}, {"cc_banca", Iban},
    };
    const f24online::Result r = f24online::build([&](const QString &c) { return form.text(c); }, ente, layout);
    // The function returns a value, so QVERIFY, which returns nothing, cannot be used here. A
    // refused fixture would make all later findings meaningless, so the program stops with the
    // reason.
    if (!r.ok())
        qFatal("fixture refused: %s", qPrintable(r.error));
    return r.bytes;
}

QByteArray f24EpFile()
{
    // Here the totals are typed by hand and must follow the lines: 1234,56 + 120,50 = 1355,06 in
    // debit, 100,00 in credit, 1255,06 in balance.
    const QHash<QString, QString> form = {
        {"data", "15/03/2024"},
        {"sez1", "F) ERARIO"}, {"trib1", "100E"}, {"mm1", "0003"}, {"aa1", "2024"}, {"imp1", "1.234,56"},
        {"sez2", "R) REGIONI"}, {"trib2", "381E"}, {"ente2", "08"}, {"mm2", "0003"}, {"aa2", "2024"}, {"imp2", "120,5"},
        {"sez3", "I) INPS"}, {"trib3", "DM10"}, {"ente3", "5100"}, {"ei3", "12345678901234567"}, {"cred3", "100,00"},
        {"tot_deb", "1.355,06"}, {"tot_cred", "100,00"}, {"tot_imp", "1.255,06"},
        {"cod_uff", "T6A"}, {"cod_atto", "12345"}, {"codice_altri", "51"}, {"cf_altri", "01234567897"},
    };
    const QVariantMap ente = {{"cf", "80012345676"}, {"denom", "ISTITUTO"}, {"cc_banca", Iban}, {"mail", "ic@scuola.it"}};
    const f24online::Result r = f24eponline::build([&](const QString &c) { return form.value(c); }, ente);
    if (!r.ok())
        qFatal("fixture refused: %s", qPrintable(r.error));
    return r.bytes;
}

// "EP" and "3" are matched by name and any other name gives layout A. The file is built anew on
// each call, so a test may damage its copy freely.
QByteArray source(const QString &name)
{
    if (name == "EP")
        return f24EpFile();
    return f24File(name == "3" ? f24online::Layout::Type3 : f24online::Layout::A);
}

// Turns findings into their printed form, "record R position P: text", so tests compare where a
// fault is reported along with what is said.
QStringList lines(const QList<telematiccheck::Finding> &findings)
{
    QStringList out;
    for (const telematiccheck::Finding &f : findings)
        out << f.line();
    return out;
}

enum class Op { Replace, Insert, Remove };

} // namespace

// Needed for Op to be a column of test data. The macro specialises a template of Qt's, so it has
// to stand outside the unnamed namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(Op)

class tst_TelematicCheck : public QObject
{
    Q_OBJECT
private slots:
    void writtenFiles_data();
    void writtenFiles();
    void whatOtherWritersLeaveOut();
    void severalForms();
    void damaged_data();
    void damaged();
    void oddFiles();
};

// The row names are the file names that source() knows.
void tst_TelematicCheck::writtenFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("F24, layout A") << "A";
    QTest::newRow("F24, layout 3") << "3";
    QTest::newRow("F24 EP") << "EP";
}

// Files of other writers that the authority takes: no signatory (and so no birth date),
// the old-style bank coordinates instead of the IBAN.
void tst_TelematicCheck::whatOtherWritersLeaveOut()
{
    QByteArray file = source("A");
    // Start of record 2, the M record. Offsets added to it count from 0, so m + 93 is position 94.
    // Each replacement is as long as what it replaces; otherwise the record length would be
    // reported too.
    const int m = RecordBytes;
    file.replace(m + 93, 16, QByteArray(16, ' '));  // the signatory's tax code
    file.replace(m + 110, 24, QByteArray(24, ' ')); // surname
    file.replace(m + 134, 20, QByteArray(20, ' ')); // name
    file.replace(m + 155, 8, QByteArray(8, ' '));   // birth date
    file.replace(m + 1740, 27, QByteArray(27, ' ')); // no IBAN...
    // Ten digits of bank and branch and a blank fill the 11 characters right after the IBAN's
    // field.
    file.replace(m + 1767, 11, "0542811101 ");       // ...the bank coordinates instead
    QCOMPARE(lines(telematiccheck::check(file)), QStringList());
    // Neither given: the missing IBAN is said.
    file.replace(m + 1767, 11, QByteArray(11, ' '));
    // The whole list is compared, so the missing signatory blanked above must still go
    // unmentioned.
    QCOMPARE(lines(telematiccheck::check(file)),
             QStringList{"record 2 position 1741: manca l'IBAN del conto di addebito del saldo"});
}

void tst_TelematicCheck::writtenFiles()
{
    QFETCH(QString, name);
    // An empty list is the whole test: a finding on a file the writers made is an error of the
    // checker or of the writer.
    QCOMPARE(lines(telematiccheck::check(source(name))), QStringList());
}

void tst_TelematicCheck::severalForms()
{
    for (const QString name : {"A", "EP"}) {
        const QByteArray one = source(name);
        // The M and V records of the one form, taken together; the header and the trailer are not
        // repeated.
        QByteArray second = one.mid(RecordBytes, 2 * RecordBytes);
        // The progressive number at position 18 must be raised in both records of the second form,
        // since M and V of a form carry the same one.
        second.replace(17, 8, "00000002");
        second.replace(RecordBytes + 17, 8, "00000002");
        QByteArray trailer = one.mid(3 * RecordBytes);
        // Two counts of nine digits side by side: V records at position 16, M records at 25.
        trailer.replace(15, 18, "000000002000000002");
        const QByteArray two = one.left(3 * RecordBytes) + second + trailer;
        QCOMPARE(lines(telematiccheck::check(two)), QStringList());
        // The trailer must count them.
        QCOMPARE(lines(telematiccheck::check(one.left(3 * RecordBytes) + second + one.mid(3 * RecordBytes))),
                 (QStringList{"record 6 position 16: il record Z dichiara 1 record V, il file ne contiene 2",
                              "record 6 position 25: il record Z dichiara 1 record M, il file ne contiene 2"}));
    }
}

// "record" and "pos" say where the damage is done, "foundRecord" and "foundPos" where it must be
// reported. They differ when the fault shows elsewhere, as with an altered line that is noticed at
// its total.
void tst_TelematicCheck::damaged_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QByteArray>("bytes"); // written, inserted, or as many removed
    QTest::addColumn<int>("foundRecord");
    QTest::addColumn<int>("foundPos");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<bool>("alone"); // the only finding: one damaged figure, one finding

    // The row helper holds this by reference and stores its value at the moment of each call, so
    // switching it off and on again affects just the rows in between.
    bool alone = true;
    const auto row = [&alone](const char *name, const char *file, Op op, int record, int pos, const QByteArray &bytes,
                              int foundRecord, int foundPos, const QString &fragment) {
        QTest::newRow(name) << QString(file) << op << record << pos << bytes << foundRecord << foundPos << fragment << alone;
    };
    // Records and their line ends
    row("line end without CR", "A", Op::Remove, 1, 1899, "x", 1, 1899, "il record termina con LF senza CR");
    // The removed character is at 600, but the checker can only see the length, so it points just
    // past the last character left. The extra character in the next row is reported at 1899 for
    // the same reason.
    row("record one short", "A", Op::Remove, 2, 600, "x", 2, 1898, "record di 1897 caratteri: devono essere 1898");
    row("record one long", "A", Op::Insert, 2, 600, "X", 2, 1899, "record di 1899 caratteri: devono essere 1898");
    row("no line end at the end", "A", Op::Remove, 4, 1899, "xx", 4, 1899, "il record non termina con CR LF");
    row("control character", "A", Op::Replace, 2, 111, "\x01", 2, 111, "carattere non ammesso nel file (byte 0x01)");
    row("byte the code page lacks", "A", Op::Replace, 2, 111, "\x81", 2, 111, "carattere non ammesso nel file (byte 0x81)");
    row("record not closed by A", "A", Op::Replace, 3, 1898, "B", 3, 1898, "alla posizione 1898 ci vuole \"A\"");
    // Order and counts
    row("trailer missing", "A", Op::Remove, 4, 1, QByteArray(RecordBytes, 'x'), 3, 1, "il file deve finire con il record Z");
    row("header missing", "A", Op::Remove, 1, 1, QByteArray(RecordBytes, 'x'), 1, 1, "il file deve cominciare con il record A");
    // Record 5, position 1 is offset 7600, the end of the file, so the blank line is appended.
    row("blank line at the end", "A", Op::Insert, 5, 1, "\r\n", 5, 1, "riga vuota: il file non ne deve contenere");
    // A record of another type upsets the order and the counts as well.
    alone = false;
    row("unknown record type", "A", Op::Replace, 3, 1, "X", 3, 1, "tipo di record sconosciuto \"X\"");
    // Turning M into V leaves two V records in a row. The row looks for the finding on the second,
    // among the others this damage causes.
    row("V without its M", "A", Op::Replace, 2, 1, "V", 3, 1, "record V senza il record M che lo precede");
    alone = true;
    row("unknown header", "A", Op::Replace, 1, 16, "F24A015", 1, 16, "intestazione \"F24A015\" sconosciuta");
    // V records counted at 16, M records at 25, as the public writers of both files fill them.
    row("V count in the trailer", "A", Op::Replace, 4, 16, "000000002", 4, 16, "il record Z dichiara 2 record V");
    row("M count not a number", "A", Op::Replace, 4, 25, "00000000X", 4, 25, "numero di record M \"00000000X\" non numerico");
    // Changed in V alone, so it no longer agrees with the M record before it.
    row("progressive number", "A", Op::Replace, 3, 18, "00000002", 3, 18, "numero progressivo del modello \"00000002\"");
    row("form type", "A", Op::Replace, 3, 90, "B", 3, 90, "tipo di modello \"B\": atteso A o 3");
    // Totals, signs, balances
    row("a line's debit", "A", Op::Replace, 3, 147, "7", 3, 453, "totale a debito 1.234,56: le righe danno 1.234,57");
    // Now the total is the altered figure. The section's balance does not agree with it any more
    // either, but that must not become a second finding.
    row("a debit total", "A", Op::Replace, 3, 467, "7", 3, 453, "totale a debito 1.234,57: le righe danno 1.234,56");
    row("a credit total", "A", Op::Replace, 3, 482, "1", 3, 468, "totale a credito 20,01: le righe danno 20,00");
    // An unreadable amount makes the section's sum unknown, and the total must not be reported on
    // top of it.
    row("amount not a number", "A", Op::Replace, 3, 133, "X", 3, 133, "importo \"X00000000123456\" non numerico");
    row("sign not allowed", "A", Op::Replace, 3, 483, "X", 3, 483, "segno \"X\" non ammesso: P, N o spazio");
    // The sign at 483 and the 15 digits after it are one balance: these rows damage the sign three
    // ways, then the last digit at 498.
    row("sign missing", "A", Op::Replace, 3, 483, " ", 3, 483, "segno mancante per un saldo di 1.214,56");
    row("sign the other way", "A", Op::Replace, 3, 483, "N", 3, 483, "segno \"N\" errato: debito meno credito fa 1.214,56");
    row("a section's balance", "A", Op::Replace, 3, 498, "7", 3, 483, "saldo 1.214,57: debito meno credito fa 1.214,56");
    // G - H: a balance that subtracts the deduction again, as older writers did.
    row("the deduction subtracted", "A", Op::Replace, 3, 1355, "N000000000015000", 3, 1355,
        "saldo -150,00: debito meno credito fa 50,00");
    // 1214,56 + 500 + 10 + 50 + 38 = 1812,56 is the sum of the sections' balances; the last digit
    // of the stored figure is raised by one cent.
    row("final balance", "A", Op::Replace, 3, 1807, "7", 3, 1793,
        "saldo finale 1.812,57: la somma dei saldi delle sezioni è 1.812,56");
    row("total shown in M", "A", Op::Replace, 2, 1873, "1.812,57", 2, 1873,
        "importo 1.812,57 diverso dal saldo finale del modello (1.812,56)");
    // The value is right and only its writing is wrong. The blank after "1812,56" overwrites the
    // eighth character of the old text, so no stray digit stays behind.
    row("total in M without its thousands separator", "A", Op::Replace, 2, 1873, "1812,56 ", 2, 1873,
        "importo \"1812,56        \" scritto male: atteso \"1.812,56\"");
    // Dates
    row("payment date", "A", Op::Replace, 3, 1808, "31022024", 3, 1808, "data del versamento \"31022024\" non valida");
    row("dates differ", "A", Op::Replace, 2, 1888, "16-03-2024", 2, 1888, "data 16/03/2024 diversa da quella del modello (15/03/2024)");
    row("birth date", "A", Op::Replace, 2, 156, "31022024", 2, 156, "data di nascita del firmatario \"31022024\" non valida");
    // Codes
    row("sender's tax code", "A", Op::Replace, 1, 23, "80012345678", 1, 23,
        "Codice fiscale del mittente \"80012345678\" non valido (cifra di controllo errata)");
    // The V record still has the right code and so differs from this one, yet the wrong check
    // digit is the only finding allowed.
    row("body's tax code", "A", Op::Replace, 2, 2, "80012345678", 2, 2,
        "Codice fiscale dell'ente \"80012345678\" non valido (cifra di controllo errata)");
    row("head's tax code", "A", Op::Replace, 2, 94, "DNNNCC60B07D704X", 2, 94,
        "Codice fiscale del firmatario \"DNNNCC60B07D704X\" non valido (carattere di controllo errato)");
    // This code has a correct check digit, so nothing but the comparison with record M can catch
    // it.
    row("V's tax code another's", "A", Op::Replace, 3, 2, "80000000002", 3, 2,
        "codice fiscale \"80000000002\" diverso da quello del record M (\"80012345676\")");
    // Identifier and tax code go together. When one is blank the finding points at the blank one:
    // 575 here, 573 in the next row.
    row("identifier without co-obligated", "A", Op::Replace, 2, 575, QByteArray(16, ' '), 2, 575,
        "manca il codice fiscale del coobbligato per il codice identificativo \"AB\"");
    row("co-obligated without identifier", "A", Op::Replace, 2, 573, "  ", 2, 573,
        "manca il codice identificativo per il codice fiscale del coobbligato");
    row("co-obligated's tax code", "A", Op::Replace, 2, 575, "80012345678", 2, 575,
        "Codice fiscale del coobbligato \"80012345678\" non valido (cifra di controllo errata)");
    row("IBAN check digits", "A", Op::Replace, 2, 1741, "IT61", 2, 1741,
        "IBAN del conto di addebito \"IT61K0100003245000000123456\" non valido (cifre di controllo errate)");
    row("IBAN missing", "A", Op::Replace, 2, 1741, QByteArray(27, ' '), 2, 1741, "manca l'IBAN del conto di addebito del saldo");
    // The older layout
    row("3: a debit total", "3", Op::Replace, 3, 441, "7", 3, 427, "totale a debito 1.234,57: le righe danno 1.234,56");
    // Eleven digits right-aligned in the 16 characters from 575 start at 580. The finding still
    // names the start of the field.
    row("3: the co-obligated right-aligned", "3", Op::Replace, 2, 580, "80012345678", 2, 575,
        "Codice fiscale del coobbligato \"80012345678\" non valido (cifra di controllo errata)");
    row("3: a form type of another file", "3", Op::Replace, 3, 90, "D", 3, 90, "tipo di modello \"D\": atteso A o 3");
    // F24 EP
    // Numbers right-aligned and zero-filled, as the authority reads them.
    row("A: letter in a year", "A", Op::Replace, 3, 129, "2O24", 3, 129,
        "campo er_anno1 \"2O24\": attese 4 cifre, allineate a destra con zeri a sinistra");
    row("A: INPS office not zero-filled", "A", Op::Replace, 3, 499, "51  ", 3, 499, "campo inps_sede1 \"51  \"");
    row("A: month left-aligned", "A", Op::Replace, 3, 125, "3   ", 3, 125, "campo er_mese1 \"3   \"");
    // Five blanks and eleven digits: the alignment that layout 3 uses is a fault in layout A, even
    // though the code itself is valid.
    row("A: co-obligated right-aligned", "A", Op::Replace, 2, 575, "     80012345676", 2, 575,
        "codice fiscale del coobbligato allineato a destra: nel tracciato A va a sinistra");
    // The field is six characters wide, so a code of four or six digits is accepted but five
    // digits and a blank are not.
    row("EP: a reference of 5", "EP", Op::Replace, 3, 152, "03201 ", 3, 152,
        "riferimento \"03201 \" della riga 1: attese 4 o 6 cifre");
    row("EP: kind 51 without its tax code", "EP", Op::Replace, 2, 575, "                ", 2, 575,
        "manca il codice fiscale dell'altro soggetto per il codice 51");
    // The account starts at 1781 and its check digits at 1783. Findings on any part of it name the
    // start of the field.
    row("EP: account check digits", "EP", Op::Replace, 2, 1783, "53", 2, 1781,
        "IBAN del conto di tesoreria \"IT53K0100003245000000123456\" non valido (cifre di controllo errate)");
    // Another bank number upsets the check digits as well, but the structure alone is reported;
    // the same goes for the digit in place of a letter in the next row.
    row("EP: account structure", "EP", Op::Replace, 2, 1786, "01001", 2, 1781, "conto di tesoreria \"IT52K0100103245000000123456\"");
    row("EP: account's CIN", "EP", Op::Replace, 2, 1785, "1", 2, 1781, "conto di tesoreria \"IT5210100003245000000123456\"");
    // The line's last digit is at 178 and the debit total it upsets at 1743, far from it in the
    // same record.
    row("EP: a line's debit", "EP", Op::Replace, 3, 178, "7", 3, 1743, "totale a debito 1.355,06: le righe danno 1.355,07");
    row("EP: sign", "EP", Op::Replace, 3, 1773, "N", 3, 1773, "segno \"N\": il saldo dell'F24 EP è sempre P");
    row("EP: balance", "EP", Op::Replace, 3, 1788, "7", 3, 1774, "saldo 1.255,07: debito meno credito fa 1.255,06");
    row("EP: body's tax code", "EP", Op::Replace, 2, 2, "80012345678", 2, 2,
        "Codice fiscale dell'ente \"80012345678\" non valido (cifra di controllo errata)");
    row("EP: V's tax code another's", "EP", Op::Replace, 3, 2, "80000000002", 3, 2,
        "codice fiscale \"80000000002\" diverso da quello del record M (\"80012345676\")");
    // These 11 characters end at 1780, right before the account. A letter in last place breaks the
    // shape, so the message speaks of 11 digits and not of a check digit.
    row("EP: account holder's tax code", "EP", Op::Replace, 2, 1770, "8001234567A", 2, 1770,
        "Codice fiscale del titolare del conto \"8001234567A\" non valido (deve avere 11 cifre)");
    row("EP: other party's tax code", "EP", Op::Replace, 2, 575, "01234567890", 2, 575,
        "Codice fiscale dell'altro soggetto \"01234567890\" non valido (cifra di controllo errata)");
    row("EP: form type", "EP", Op::Replace, 3, 90, "A", 3, 90, "tipo di modello \"A\": atteso D");
    // An unknown header is reported once and must not set off findings in the records after it.
    row("EP: header read as the form's", "EP", Op::Replace, 1, 16, "F24XX14", 1, 16, "intestazione \"F24XX14\" sconosciuta");
}

void tst_TelematicCheck::damaged()
{
    QFETCH(QString, file);
    QFETCH(Op, op);
    QFETCH(int, record);
    QFETCH(int, pos);
    QFETCH(QByteArray, bytes);
    QFETCH(int, foundRecord);
    QFETCH(int, foundPos);
    QFETCH(QString, fragment);
    QFETCH(bool, alone);

    QByteArray data = source(file);
    // Record 3, position 147 becomes 2 * 1900 + 146 = 3946. The offset is worked out on the
    // undamaged file, where each record is exactly 1900 bytes.
    const int at = (record - 1) * RecordBytes + pos - 1;
    switch (op) {
    case Op::Replace:
        // As many bytes are overwritten as are given, so the record keeps its length and later
        // positions do not move.
        data.replace(at, bytes.size(), bytes);
        break;
    case Op::Insert:
        data.insert(at, bytes);
        break;
    case Op::Remove:
        data.remove(at, bytes.size());
        break;
    }
    const QStringList found = lines(telematiccheck::check(data));
    const QString expected = QString("record %1 position %2: %3").arg(foundRecord).arg(foundPos).arg(fragment);
    bool seen = false;
    // The start of the line is compared, so a fragment may break off early but must begin where
    // the message text begins.
    for (const QString &line : found)
        seen = seen || line.startsWith(expected);
    QVERIFY2(seen, qPrintable("expected \"" + expected + "\" among:\n" + found.join('\n')));
    // Catches a checker that finds the fault but adds consequences of it as further findings.
    if (alone)
        QVERIFY2(found.size() == 1, qPrintable(found.join('\n')));
}

void tst_TelematicCheck::oddFiles()
{
    // Lines closed by CR alone: one record, the line ends said once.
    QByteArray crOnly = source("A");
    // Each of the four records loses one byte, so the fixed offsets used elsewhere do not apply to
    // this copy.
    crOnly.replace("\r\n", "\r");
    const QStringList cr = lines(telematiccheck::check(crOnly));
    QVERIFY2(cr.contains("record 1 position 1899: ritorno a capo (CR) senza LF: le righe devono finire con CR LF"),
             qPrintable(cr.join('\n')));
    // The limit is loose on purpose: the exact findings may vary, but the file must not give a
    // long list for one cause.
    QVERIFY2(cr.size() < 6, qPrintable(cr.join('\n')));

    QCOMPARE(lines(telematiccheck::check(QByteArray())), QStringList{"record 1 position 1: il file è vuoto"});
    // Not a telematic file at all: a few findings, not one per byte.
    const QStringList binary = lines(telematiccheck::check(QByteArray(100000, '\x01')));
    QVERIFY(binary.size() < 20);
    // 100000 - 99990 = 10: after ten bad characters the rest are summed up in one finding, placed
    // at the last of them.
    QVERIFY(binary.contains("record 1 position 100000: altri 99990 caratteri non ammessi nel record"));
}

QTEST_GUILESS_MAIN(tst_TelematicCheck)
#include "tst_telematiccheck.moc"
