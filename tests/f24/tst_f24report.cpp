// The printed ordinary F24: what each page shows, the copies and their order.

#include "decimal.h"
#include "f24copies.h"
#include "f24report.h"
#include "pdftext.h"

#include <QDate>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtTest>

using Copy = F24Report::Copy;
// QFETCH and addColumn can carry the enum in singleCopy_data() only if it is a known metatype. The
// macro specialises a Qt template, so it has to stay at global scope, outside the anonymous
// namespace below.
Q_DECLARE_METATYPE(F24Report::Copy)

namespace {

// Takes whole cents and sets the scale to 2, so amount(123456) is the 1.234,56 that values_data()
// looks for. A default QVariant() stands for NULL instead, which is not the same as amount(0).
QVariant amount(qint64 cents)
{
    return QVariant::fromValue(Decimal(cents, 2));
}

QVariantMap ente()
{
    // The director's name is in mixed case on purpose: headName() expects it in capitals. The tax
    // code has 11 digits, fewer than the 16 cells qcfText() lays out.
    return {{"denom", "ISTITUTO COMPRENSIVO G. VERDI"},
            {"indir", "VIA ROMA 12"},
            {"comune", "CASSINO"},
            {"pr", "FR"},
            {"cf", "80012345678"},
            {"cid_ente", "01"},
            {"banca", "BANCA POPOLARE DEL LAZIO"},
            {"agenzia", "FILIALE NORD"},
            {"pr_ag", "LT"},
            {"abi", "05372"},
            {"cab", "74370"},
            {"cogn_dir", "Rossi"},
            {"nome_dir", "Maria"}};
}

// One stored form; `n` makes its erario code tell the pages apart ("1001"...).
// Every amount is NULL or non-zero except er_totc, the only stored zero.
QVariantMap row(int n = 1)
{
    // The patterns in values_data() repeat these values as printed, so a change here needs the
    // matching change there. The year 2031 must occur in no other value, because dateBoxes() takes
    // its absence as proof that the date was left out.
    return {{"data", QDate(2031, 11, 27)},
            {"er_trib1", QString("100%1").arg(n)},
            {"er_mese1", "0102"},
            {"er_anno1", "2024"},
            {"er_imp1", amount(123456)},
            {"er_impc1", QVariant()},
            {"er_trib2", "6781"},
            {"er_imp2", amount(100000000)},
            {"er_impc2", amount(5050)},
            {"er_tot", amount(100123456)},
            {"er_totc", amount(0)},
            {"er_saldo", amount(-77)},
            {"er_couff", "T5K"},
            {"er_coatto", "12345678901"},
            {"inps_sede1", "5100"},
            {"inps_contr1", "DM10"},
            {"inps_matr1", "5104012345"},
            {"inps_dam1", "01"},
            {"inps_daa1", "2023"},
            {"inps_am1", "12"},
            {"inps_aa1", "2025"},
            {"inps_imp1", amount(4433)},
            {"inps_tot", amount(4433)},
            {"reg_cod1", "08"},
            {"reg_trib1", "3802"},
            {"reg_imp1", amount(31415)},
            {"ici_cod1", "C034"},
            {"ici_trib1", "3918"},
            {"ici_detr", amount(20011)},
            {"inail_cod1", "71300"},
            {"inail_pos1", "87654321"},
            {"inail_cc1", "39"},
            {"inail_n1", "654321"},
            {"inail_caus1", "P"},
            {"inail_ce", "0009"},
            {"inail_cs1", "RM"},
            {"inail_contr1", "C10"},
            {"inail_cp1", "123456789"},
            {"inail_imp21", amount(98765)},
            {"inail_impc22", amount(1212)},
            {"tot_gen", amount(123456789)}};
}

// The three copies as the editor and the command line print them.
bool writeThreeCopies(F24Report &report, const QString &path)
{
    // A null device ends the function with false before it is dereferenced. The device is local,
    // so it is destroyed on return, before the caller reads the finished file back.
    QString error;
    std::unique_ptr<QPagedPaintDevice> pdf = f24copies::pdfFile(path);
    return pdf && f24copies::printThreeCopies(report, *pdf, {}, &error);
}

// pdftotext keeps the layout with runs of blanks; compare with single blanks.
QString simple(const QString &pdf)
{
    // simplified() also swallows line breaks and the form feeds between pages. It suits a text
    // searched as a whole; a test that looks at pages one by one has to split pdfText() on '\f'
    // first.
    return pdfText(pdf).simplified();
}

// The country letters are preset and the other cells are left as underscores to be filled in by
// hand. The search is exact, so a blank extracted between two cells would make it fail.
const QString kIbanMask = "|I|T|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_|";

} // namespace

// Qt Test runs initTestCase() first, and a failure there stops the other tests. That order matters
// because captions(), creditHeadingsFollowTheModel(), values() and nullAmountsEmptyZeroPrinted()
// all read the m_page it fills. The remaining tests print with their own options or copy, or call
// the text helpers directly, and do not depend on m_page.
class tst_F24Report : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void captions_data();
    void captions();
    void creditHeadingsFollowTheModel();
    void values_data();
    void values();
    void nullAmountsEmptyZeroPrinted();
    void headName_data();
    void headName();
    void dateBoxes_data();
    void dateBoxes();
    void singleCopy_data();
    void singleCopy();
    void threeCopiesOrder();
    void qcfText_data();
    void qcfText();

private:
    // Removed with its contents when the test object is destroyed. Data rows of one test reuse the
    // same file name, so each row overwrites the PDF of the row before.
    QTemporaryDir m_dir;
    QString m_page; // one preview page of row(), simplified
};

void tst_F24Report::initTestCase()
{
    // Neither options nor a copy are set, so the shared page shows what the report prints by
    // default.
    F24Report report({row()}, ente(), {});
    const QString pdf = m_dir.filePath("one.pdf");
    QString error;
    QVERIFY2(ReportLayout::writePdf(report, pdf, &error), qPrintable(error));
    QCOMPARE(pdfPages(pdf), 1);
    m_page = simple(pdf);
    // An empty extraction has to stop here: a check for text that must be absent, such as the zero
    // count of "conpensati", would pass on an empty page.
    QVERIFY(!m_page.isEmpty());
}

void tst_F24Report::captions_data()
{
    // A heading that wraps or sits in narrow columns is listed in pieces, since the extracted text
    // follows the page layout and can put a neighbouring column's words between two lines of one
    // heading. The pieces are searched separately, so their order in a list does not matter.
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("head") << QStringList{"Mod.", "F24", "MODELLO DI PAGAMENTO", "UNIFICATO",
                                         "DELEGA IRREVOCABILE A:", "AGENZIA:", "PROV.",
                                         "PER L'ACCREDITO ALLA TESORERIA COMPETENTE"};
    QTest::newRow("payer") << QStringList{"CONTRIBUENTE", "CODICE FISCALE", "barrare in caso di anno d'imposta",
                                          "non coincidente con anno solare", "DATI ANAGRAFICI",
                                          "cognome, denominazione o ragione sociale", "nome", "data di nascita",
                                          "giorno", "mese", "anno", "sesso (M o F)",
                                          "comune (o stato estero) di nascita", "prov.", "DOMICILIO FISCALE",
                                          "via e numero civico", "codice identificativo", "del coobligato,",
                                          "tutore o curatore fallimentare"};
    QTest::newRow("erario") << QStringList{"SEZIONE ERARIO", "IMPOSTE DIRETTE - IVA", "RITENUTE ALLA FONTE",
                                           "ALTRI TRIBUTI ED INTERESSI", "codice tributo", "rateazione/regione/",
                                           "prov./mese rif.", "anno di", "riferimento", "importi a debito versati",
                                           "importi a credito compensati", "codice ufficio", "codice atto",
                                           "TOTALE A", "B", "+/-", "SALDO (A-B)"};
    QTest::newRow("inps") << QStringList{"SEZIONE INPS", "codice", "sede", "contributo", "matricola INPS/codice INPS/",
                                         "filiale azienda", "periodo di riferimento:", "da mm/aaaa", "a mm/aaaa",
                                         "importi a credito compensati", "TOTALE C", "SALDO (C-D)"};
    QTest::newRow("regioni") << QStringList{"SEZIONE REGIONI", "regione", "rateazione/", "mese rif.", "TOTALE E",
                                            "SALDO (E-F)"};
    QTest::newRow("imu") << QStringList{"SEZIONE IMU E ALTRI TRIBUTI LOCALI", "codice ente/", "codice comune", "Ravv.",
                                        "immob.", "variati", "Acc.", "Saldo", "numero", "immobili", "detrazione",
                                        "TOTALE G", "SALDO (G-H)"};
    QTest::newRow("other bodies") << QStringList{"SEZIONE ALTRI ENTI PREVIDENZIALI ED ASSICURATIVI", "INAIL",
                                                 "codice ditta", "c.c", "numero di", "causale", "TOTALE I",
                                                 "SALDO (I-L)", "codice ente", "codice posizione", "TOTALE M",
                                                 "SALDO (M-N)"};
    QTest::newRow("signature") << QStringList{"FIRMA", "SALDO FINALE", "EURO"};
    QTest::newRow("payment") << QStringList{"ESTREMI DEL VERSAMENTO",
                                            "(DA COMPILARE A CURA DI BANCA / POSTE / AGENTE DELLA RISCOSSIONE)",
                                            "DATA", "CODICE BANCA / POSTE / AGENTE DELLA RISCOSSIONE", "AZIENDA",
                                            "CAB/SPORTELLO", "Pagamento effettuato con assegno", "bancario/postale",
                                            "circolare/vaglia postale", "n.ro", "tratto / emesso su", "cod. ABI",
                                            "CAB"};
}

void tst_F24Report::captions()
{
    QFETCH(QStringList, captions);
    for (const QString &c : captions)
        QVERIFY2(m_page.contains(c), qPrintable(c));
}

void tst_F24Report::creditHeadingsFollowTheModel()
{
    // The official model's word, in all six sections.
    QCOMPARE(m_page.count("importi a credito compensati"), 6);
    QCOMPARE(m_page.count("conpensati"), 0);
    QCOMPARE(m_page.count("importi a debito versati"), 6);
}

void tst_F24Report::values_data()
{
    // The patterns are regular expressions, so a literal dot or plus is escaped. A " ?" accepts
    // neighbouring cells whether or not the extraction leaves a blank between them. A pattern with
    // several values also checks that they follow one another in the row's order.
    QTest::addColumn<QString>("pattern");
    QTest::newRow("bank") << "DELEGA IRREVOCABILE A: BANCA POPOLARE DEL LAZIO";
    QTest::newRow("agency and province") << "AGENZIA: FILIALE NORD PROV. LT";
    QTest::newRow("tax code in cells") << "8 ?0 ?0 ?1 ?2 ?3 ?4 ?5 ?6 ?7 ?8";
    QTest::newRow("name") << "ISTITUTO COMPRENSIVO G\\. VERDI";
    QTest::newRow("domicile") << "CASSINO FR VIA ROMA 12";
    QTest::newRow("identification code") << "codice identificativo 01";
    QTest::newRow("erario line") << "1001 0102 2024 1\\.234,56";
    QTest::newRow("million") << "6781 1\\.000\\.000,00 50,50";
    // The balance must be the stored er_saldo, not a sum made while printing: A minus B would give
    // 1.001.234,56, while the form holds -77 cents and has to show -0,77.
    QTest::newRow("erario totals") << "T5K 12345678901 TOTALE A 1\\.001\\.234,56 B 0,00 -0,77";
    QTest::newRow("inps line") << "5100 DM10 5104012345 01 ?2023 12 ?2025 44,33";
    QTest::newRow("regioni line") << "08 3802 314,15";
    QTest::newRow("imu line") << "C034 3918";
    QTest::newRow("deduction") << "detrazione 200,11";
    QTest::newRow("inail line") << "71300 87654321 39 654321 P";
    QTest::newRow("other body line") << "0009 RM C10 123456789 987,65";
    QTest::newRow("other body credit") << "12,12";
    // The sign is expected apart from the figure, with a plus for a positive total: 123456789
    // cents come out as "+ 1.234.567,89".
    QTest::newRow("final balance") << "EURO \\+ 1\\.234\\.567,89";
    QTest::newRow("bank codes") << "05372 74370";
}

void tst_F24Report::values()
{
    QFETCH(QString, pattern);
    QVERIFY2(m_page.contains(QRegularExpression(pattern)), qPrintable(pattern + "\n" + m_page));
}

void tst_F24Report::nullAmountsEmptyZeroPrinted()
{
    // Only er_totc is a stored zero; a NULL printed as zero would add more.
    const QRegularExpression zero("(?<![\\d.])0,00");
    // The lookbehind drops matches that are the tail of a larger number. In "1.000.000,00" the
    // final "0,00" follows another digit, so it is not counted and the stored zero remains the
    // single match.
    QCOMPARE(m_page.count(zero), 1);
    QVERIFY(m_page.contains("B 0,00"));
}

void tst_F24Report::headName_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("printed") << true;
    QTest::newRow("not printed") << false;
}

void tst_F24Report::headName()
{
    QFETCH(bool, print);
    // The text has two blanks after "D.S.", but the page is searched with one because simple()
    // collapses runs of blanks.
    QCOMPARE(F24Report::headNameText(ente()), QString("Il D.S.  ROSSI MARIA"));
    F24Report::Options options;
    options.printHeadName = print;
    F24Report report({row()}, ente(), options);
    const QString pdf = m_dir.filePath("head.pdf");
    QVERIFY(ReportLayout::writePdf(report, pdf));
    const QString text = simple(pdf);
    // The signature heading belongs to the form and must stay in both cases; the option governs
    // just the name.
    QCOMPARE(text.contains("FIRMA SALDO FINALE"), true);
    QCOMPARE(text.contains("Il D.S. ROSSI MARIA"), print);
    // No other value in ente() or row() contains "ROSSI", so this also catches a name printed in
    // part or in another form.
    QCOMPARE(text.contains("ROSSI"), print);
}

void tst_F24Report::dateBoxes_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("printed") << true;
    QTest::newRow("not printed") << false;
}

void tst_F24Report::dateBoxes()
{
    QFETCH(bool, print);
    F24Report::Options options;
    options.printDate = print;
    F24Report report({row()}, ente(), options);
    const QString pdf = m_dir.filePath("date.pdf");
    QVERIFY(ReportLayout::writePdf(report, pdf));
    const QString text = simple(pdf);
    // The captions of the boxes are expected with and without the date, since the option may empty
    // the boxes but not remove them.
    QVERIFY(text.contains("giorno mese anno"));
    QCOMPARE(text.contains(QRegularExpression("\\b27 11 2031\\b")), print);
    QCOMPARE(text.contains("2031"), print);
}

void tst_F24Report::singleCopy_data()
{
    // An empty caption means that no "COPIA PER" line may appear. The iban column marks the copies
    // that carry the debit authorisation: the preview and the first copy, not the second or the
    // payer's.
    QTest::addColumn<Copy>("copy");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("iban");
    QTest::newRow("preview") << Copy::Preview << QString() << true;
    QTest::newRow("first") << Copy::First << "1ª COPIA PER LA BANCA/POSTE/AGENTE DELLA RISCOSSIONE" << true;
    QTest::newRow("second") << Copy::Second << "2ª COPIA PER LA BANCA/POSTE/AGENTE DELLA RISCOSSIONE" << false;
    QTest::newRow("payer") << Copy::Payer << "COPIA PER IL SOGGETTO CHE EFFETTUA IL VERSAMENTO" << false;
}

void tst_F24Report::singleCopy()
{
    QFETCH(Copy, copy);
    QFETCH(QString, caption);
    QFETCH(bool, iban);
    QCOMPARE(F24Report::copyCaption(copy), caption);
    // Two forms show that the caption and the authorisation are repeated on each page of a copy,
    // not just on its first.
    F24Report report({row(1), row(2)}, ente(), {});
    report.setCopy(copy);
    const QString pdf = m_dir.filePath("copy.pdf");
    QVERIFY(ReportLayout::writePdf(report, pdf));
    QCOMPARE(pdfPages(pdf), 2);
    // Split before simplifying, or the page breaks would be lost. The later value(i) gives an
    // empty string for a missing page, so a short result fails a check instead of reading out of
    // range.
    const QStringList pages = pdfText(pdf).split('\f');
    for (int i = 0; i < 2; ++i) {
        const QString page = pages.value(i).simplified();
        QVERIFY(page.contains(QString("100%1 0102").arg(i + 1)));
        QCOMPARE(page.count("COPIA PER"), caption.isEmpty() ? 0 : 1);
        if (!caption.isEmpty())
            QVERIFY(page.contains(caption));
        QCOMPARE(page.contains("Autorizzo addebito su"), iban);
        QCOMPARE(page.contains("conto corrente codice IBAN"), iban);
        QCOMPARE(page.contains(kIbanMask), iban);
        // The search is case-sensitive: the lower-case word goes with the authorisation, while the
        // heading "FIRMA" does not match it.
        QCOMPARE(page.contains("firma"), iban);
    }
}

void tst_F24Report::threeCopiesOrder()
{
    F24Report report({row(1), row(2), row(3)}, ente(), {});
    const QString pdf = m_dir.filePath("three.pdf");
    QVERIFY(writeThreeCopies(report, pdf));
    QCOMPARE(pdfPages(pdf), 9);
    const QStringList pages = pdfText(pdf).split('\f');
    // Copies are the outer order and forms the inner one. For i = 4, the fifth page, i / 3 = 1
    // gives the second copy and i % 3 + 1 = 2 gives the form with code 1002.
    const Copy order[] = {Copy::First, Copy::Second, Copy::Payer};
    for (int i = 0; i < 9; ++i) {
        const QString page = pages.value(i).simplified();
        const Copy copy = order[i / 3];
        const QString where = QString("page %1").arg(i + 1);
        QVERIFY2(page.contains(QString("100%1 0102").arg(i % 3 + 1)), qPrintable(where));
        QVERIFY2(page.contains(F24Report::copyCaption(copy)), qPrintable(where));
        QCOMPARE(page.count("COPIA PER"), 1);
        QCOMPARE(page.contains("Autorizzo addebito su"), copy == Copy::First);
        QCOMPARE(page.contains(kIbanMask), copy == Copy::First);
    }
}

void tst_F24Report::qcfText_data()
{
    QTest::addColumn<QString>("cf");
    QTest::addColumn<QString>("expected");
    // Digits fill the cells from the left, and the five left over stay blank but keep their width,
    // so the bars do not move with the length of the code.
    QTest::newRow("body, 11 digits") << "80012345678"
                                     << " 8 | 0 | 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 |   |   |   |   |    ";
    QTest::newRow("empty") << ""
                           << "   |   |   |   |   |   |   |   |   |   |   |   |   |   |   |    ";
    // A full code leaves no blank cell. The last cell ends in a blank where the others have their
    // bar, hence the two blanks after the U.
    QTest::newRow("person, 16") << "RSSMRA80A01H501U"
                                << " R | S | S | M | R | A | 8 | 0 | A | 0 | 1 | H | 5 | 0 | 1 | U  ";
}

void tst_F24Report::qcfText()
{
    QFETCH(QString, cf);
    QFETCH(QString, expected);
    const QString text = F24Report::qcfText(cf);
    QCOMPARE(text, expected);
    // 16 cells of four characters each, 15 bars between them.
    QCOMPARE(text.count('|'), 15);
    QCOMPARE(text.size(), 64);
}

// Drawing text into a PDF needs Qt's fonts, which need a GUI application object; the guiless
// variant of this macro would not create one.
QTEST_MAIN(tst_F24Report)
#include "tst_f24report.moc"
