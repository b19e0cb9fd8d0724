// The F24 EP online file: a full form against a file written by hand from the
// record layout, the final balance's places, the tax code cuts, and refusals.

#include "f24eplines.h"
#include "f24eponline.h"

#include <QFile>
#include <QtTest>

namespace {

// A record is 1898 characters plus CR and LF. Positions in the record layout count from 1, while
// offsets in a QByteArray count from 0, so position p of a record sits at offset p - 1.
constexpr int RecordBytes = 1900;

using Form = QHash<QString, QString>;

// Collects the names that build() was asked for and does not find in the table. A callback cannot
// fail a test by itself, so golden() compares this list with an empty one after the build.
QStringList g_unknownColumns;

// Lets a plain hash stand in for the form: the writer asks for columns by name through the
// callback and the hash answers.
f24online::Result build(const Form &form, const QVariantMap &ente)
{
    return f24eponline::build(
        [&](const QString &column) {
            // Every column asked for must exist in table f24_ep: a typo would read as empty.
            if (!f24ep::columns().contains(column))
                g_unknownColumns << column;
            // A column the hash lacks gives an empty string, so a test lists just the columns it
            // needs.
            return form.value(column);
        },
        ente);
}

Form fullForm()
{
    // The totals must agree with the lines: debits 1234,56 + 120,50 + 50 + 500 = 1905,06, credits
    // 10,25 + 100 + 0,81 = 111,06, balance 1794,00. A changed amount needs new totals here and a
    // new golden file, or every refusal row risks failing for the wrong reason.
    return {
        {"data", "15/03/2024"},
        {"sez1", "F) ERARIO"}, {"trib1", "100E"}, {"ente1", ""}, {"ei1", ""}, {"mm1", "0003"}, {"aa1", "2024"},
        {"imp1", "1.234,56"}, {"cred1", ""},
        {"sez2", "R) REGIONI"}, {"trib2", "381E"}, {"ente2", "08"}, {"ei2", ""}, {"mm2", "0003"}, {"aa2", "2024"},
        {"imp2", "120,5"}, {"cred2", ""},
        {"sez3", ""}, {"trib3", ""}, {"ente3", ""}, {"ei3", ""}, {"mm3", ""}, {"aa3", ""}, {"imp3", ""}, {"cred3", ""},
        {"sez4", "S) ENTI LOCALI"}, {"trib4", "384E"}, {"ente4", "D704"}, {"ei4", ""}, {"mm4", "0002"},
        {"aa4", "2024"}, {"imp4", "50"}, {"cred4", "10,25"},
        {"sez5", "I) INPS"}, {"trib5", "DM10"}, {"ente5", "5100"}, {"ei5", "12345678901234567"}, {"mm5", "012024"},
        {"aa5", "022024"}, {"imp5", "500,00"}, {"cred5", "100,00"},
        {"sez6", "F) ERARIO"}, {"trib6", "1001"}, {"mm6", "0002"}, {"aa6", "2024"}, {"imp6", ""}, {"cred6", "0,81"},
        {"tot_deb", "1.905,06"}, {"tot_cred", "111,06"}, {"tot_imp", "1794"},
        {"cod_uff", "T6A"}, {"cod_atto", "12345"}, {"id_trib_loc", "ABC123456789"},
        {"codice_altri", "51"}, {"cf_altri", "01234567897"},
    };
}

// The name holds an en dash, which the writer accepts, unlike the Ł refused further down. The IBAN
// has bank 01000 and branch 03245, the pair the treasury check asks for.
QVariantMap fullEnte()
{
    return {
        {"cf", "80012345676"},
        {"denom", QString::fromUtf8("Unione dei Comuni della Romagna forlivese – Unione montana dell'Appennino")},
        {"cc_banca", "IT52K0100003245000000123456"},
        {"mail", "protocollo@comune.forli.fc.it"},
    };
}

// A template because the form is a QHash and the body's data a QVariantMap. The base is taken by
// value, so the caller's map stays as it was.
template<typename Map>
Map with(Map base, const Map &changes)
{
    // Keys present in both maps take the value from the changes; the others keep the base's. A
    // column is blanked by giving it "", not by leaving it out.
    base.insert(changes);
    return base;
}

// Cuts a field out by record letter and 1-based position. For 'V' and 1773 the offset is 2 * 1900
// + 1772 = 5572. It holds for a file of one form, with its four records in the order A, M, V, Z.
QByteArray record(const QByteArray &file, char type, int pos, int len)
{
    return file.mid(QByteArray("AMVZ").indexOf(type) * RecordBytes + pos - 1, len);
}

} // namespace

class tst_F24EpOnline : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each data row as well as before each plain test, so names collected
    // by one build do not leak into the next.
    void init() { g_unknownColumns.clear(); }
    void golden();
    void finalBalance_data();
    void finalBalance();
    void refusals_data();
    void refusals();
};

void tst_F24EpOnline::golden()
{
    QFile f(QStringLiteral(F24EP_DATA_DIR "/f24ep-golden.f24"));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray expected = f.readAll();
    // Checked before the comparison because the message below turns an offset into one of four
    // record letters.
    QCOMPARE(expected.size(), 4 * RecordBytes);

    const f24online::Result r = build(fullForm(), fullEnte());
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(g_unknownColumns, QStringList());
    // Stops at the first differing byte and names its record and position, which a plain
    // comparison of 7600 bytes would not do. Offset 5572 is reported as record V, position 1773.
    // The loop ends with the shorter array, so a difference in length alone is left to the
    // comparison after it.
    for (int i = 0; i < qMin(r.bytes.size(), expected.size()); ++i)
        if (r.bytes.at(i) != expected.at(i))
            QFAIL(qPrintable(QString("record %1, position %2: got \"%3\", expected \"%4\"")
                                 .arg(QLatin1Char("AMVZ"[i / RecordBytes]))
                                 .arg(i % RecordBytes + 1)
                                 .arg(QString::fromLatin1(r.bytes.mid(i, 20)), QString::fromLatin1(expected.mid(i, 20)))));
    QCOMPARE(r.bytes, expected);
    QCOMPARE(f24eponline::proposedName("7"), QString("F24EP-7.f24"));
}

// Each row gives the typed lines, the balance as 15 zero-filled digits in cents, and the same
// balance as written for reading in record M.
void tst_F24EpOnline::finalBalance_data()
{
    QTest::addColumn<Form>("lines");
    QTest::addColumn<QByteArray>("cents");
    QTest::addColumn<QByteArray>("shown");

    // The same amount is typed in three ways, with one decimal, without the dot and in full; all
    // must be read as 123450 cents.
    QTest::newRow("thousands, one decimal")
        << Form{{"imp1", "1.234,5"}, {"tot_deb", "1234,50"}, {"tot_imp", "1.234,50"}} << QByteArray("000000000123450")
        << QByteArray("1.234,50");
    QTest::newRow("one cent") << Form{{"imp22", "0,01"}, {"tot_deb", "0,01"}, {"tot_imp", "0,01"}}
                              << QByteArray("000000000000001") << QByteArray("0,01");
    // 1234567,89 less 0,89 leaves exactly 1234567,00. The balance is typed without decimals, and
    // two thousands separators must appear in M.
    QTest::newRow("millions less a credit")
        << Form{{"imp1", "1234567,89"}, {"cred2", "0,89"}, {"tot_deb", "1234567,89"}, {"tot_cred", "0,89"},
                {"tot_imp", "1234567"}}
        << QByteArray("000000123456700") << QByteArray("1.234.567,00");
}

void tst_F24EpOnline::finalBalance()
{
    QFETCH(Form, lines);
    QFETCH(QByteArray, cents);
    QFETCH(QByteArray, shown);

    // Every line with an amount sits in a section.
    for (int n = 1; n <= f24ep::kLines; ++n)
        if (lines.contains(QString("imp%1").arg(n)) || lines.contains(QString("cred%1").arg(n)))
            lines.insert(QString("sez%1").arg(n), "F");
    // The date is added here for all rows. The body's data has no mail, so the build also shows
    // that the mail may be missing.
    const f24online::Result r = build(with(lines, {{"data", "01/12/2023"}}),
                                      {{"cf", "80012345676"}, {"denom", "SCUOLA"}, {"cc_banca", "IT52K0100003245000000123456"}});
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.bytes.size(), 4 * RecordBytes);
    for (int i = 0; i < 4; ++i) {
        const QByteArray rec = r.bytes.mid(i * RecordBytes, RecordBytes);
        QCOMPARE(rec.at(0), "AMVZ"[i]);
        // indexOf() gives the first match, so this also proves that no line end occurs earlier in
        // the record.
        QCOMPARE(rec.indexOf('\r'), 1898);
        QCOMPARE(rec.indexOf('\n'), 1899);
        QCOMPARE(rec.at(1897), 'A');
    }
    // The sign, then the balance in cents, which V carries twice, at 1774 and at 1793.
    QCOMPARE(record(r.bytes, 'V', 1773, 1), QByteArray("P"));
    QCOMPARE(record(r.bytes, 'V', 1774, 15), cents);
    QCOMPARE(record(r.bytes, 'V', 1793, 15), cents);
    // M shows the balance left-aligned and padded with blanks, and the date with dashes; V has the
    // date as eight digits in a row.
    QCOMPARE(record(r.bytes, 'M', 1873, 15), shown.leftJustified(15, ' '));
    QCOMPARE(record(r.bytes, 'M', 1888, 10), QByteArray("01-12-2023"));
    QCOMPARE(record(r.bytes, 'V', 1808, 8), QByteArray("01122023"));
}

void tst_F24EpOnline::refusals_data()
{
    QTest::addColumn<Form>("formChanges");
    QTest::addColumn<QVariantMap>("enteChanges");
    QTest::addColumn<QString>("fragment");

    // Changes the form and leaves the body's data alone; enteRow below does the reverse, so a
    // refusal has one side to come from.
    const auto formRow = [](const char *name, const Form &changes, const QString &fragment) {
        QTest::newRow(name) << changes << QVariantMap() << fragment;
    };
    const auto enteRow = [](const char *name, const char *column, const QVariant &value, const QString &fragment) {
        QTest::newRow(name) << Form() << QVariantMap{{column, value}} << fragment;
    };
    // The limit is filled in by each row with arg(), so the message must name the right maximum
    // and not just complain of length.
    const QString longer = QString::fromUtf8("è più lungo di %1 caratteri");
    formRow("tribute code too long", {{"trib2", "1234567"}}, "Il campo Riga 2, Tributo (1234567) " + longer.arg(6));
    formRow("an amount without its section", {{"sez2", ""}}, "Riga 2: un importo senza la sezione");
    formRow("an amount in section *", {{"sez2", "*"}}, "Riga 2: un importo senza la sezione");
    formRow("kind 51 without its tax code", {{"codice_altri", "51"}, {"cf_altri", ""}},
            "Codice fiscale dell'altro soggetto mancante per il codice 51: file non creato.");
    formRow("letter in the deed code", {{"cod_atto", "12A"}}, "deve contenere solo cifre: file non creato.");
    formRow("last line read", {{"ei22", "123456789012345678"}}, "Il campo Riga 22, Estremi identificat. (123456789012345678) " + longer.arg(17));
    formRow("office too long", {{"cod_uff", "ABCD"}}, "Il campo COD. UFF. (ABCD) " + longer.arg(3));
    formRow("deed too long", {{"cod_atto", "123456789012"}}, "Il campo CODICE ATTO (123456789012) " + longer.arg(11));
    formRow("local id too long", {{"id_trib_loc", "1234567890123456789"}}, "Il campo IDENTIFICATIVO OPERAZIONE TRIBUTI LOCALI (1234567890123456789) " + longer.arg(18));
    formRow("on behalf of too long", {{"codice_altri", "510"}}, QString::fromUtf8("Il campo Versamento effettuato in qualità di (510) ") + longer.arg(2));
    formRow("other party too long", {{"cf_altri", "RSSMRA80A01H501UX"}},
            "C.F. del soggetto per cui versare \"RSSMRA80A01H501UX\" non valido (deve avere 11 cifre, o 16 tra lettere "
            "maiuscole e cifre): file non creato.");
    // The shape is right and the last letter alone is wrong, so the check character must really be
    // computed.
    formRow("other party, check character", {{"cf_altri", "RSSMRA80A01H501V"}},
            "C.F. del soggetto per cui versare \"RSSMRA80A01H501V\" non valido (carattere di controllo errato): file non creato.");
    enteRow("body's tax code too long", "cf", "RSSMRA80A01H501UX",
            "Codice fiscale dell'ente \"RSSMRA80A01H501UX\" non valido (deve avere 11 cifre): file non creato.");
    // The records carry 11 characters: a person's code would be cut, so it is refused.
    enteRow("body's tax code of a person", "cf", "RSSMRA80A01H501U",
            "Codice fiscale dell'ente \"RSSMRA80A01H501U\" non valido (deve avere 11 cifre): file non creato.");
    enteRow("body's tax code, check digit", "cf", "80012345678",
            "Codice fiscale dell'ente \"80012345678\" non valido (cifra di controllo errata): file non creato.");
    enteRow("mail too long", "mail", QString(56, 'x') + "@a.it", "Il campo E-mail dell'ente (" + QString(56, 'x') + "@a.it) " + longer.arg(60));
    // Shared by the IBAN of 28 characters and the one with a line break, which has the right
    // length and fails on the character itself.
    const QString ibanShape = "non valido (deve avere 27 tra lettere maiuscole e cifre e cominciare con IT)";
    enteRow("IBAN too long", "cc_banca", "IT52K01000032450000001234567",
            "Conto di tesoreria (IBAN) dell'ente \"IT52K01000032450000001234567\" " + ibanShape);
    enteRow("IBAN missing", "cc_banca", QVariant(), "Conto di tesoreria (IBAN) dell'ente mancante: file non creato.");
    // The file carries the treasury's bank and branch: a bank account would go out with wrong check digits.
    enteRow("bank account, no treasury account", "cc_banca", "IT60X0542811101000000123456",
            QString::fromUtf8("Conto di tesoreria (IBAN) dell'ente \"IT60X0542811101000000123456\" non è un conto di "
                              "tesoreria presso la Banca d'Italia (ABI 01000, CAB 03245)"));
    enteRow("line break in the IBAN's account", "cc_banca", "IT60X0542811101000000\n23456",
            "Conto di tesoreria (IBAN) dell'ente \"IT60X0542811101000000\n23456\" " + ibanShape);
    // The account field keeps the IBAN's check digits but not its bank: the IBAN is what is checked.
    enteRow("IBAN check digits", "cc_banca", "IT61X0542811101000000123456",
            "Conto di tesoreria (IBAN) dell'ente \"IT61X0542811101000000123456\" non valido (cifre di controllo errate): "
            "file non creato.");
    formRow("amount not a number", {{"imp4", "12,3a"}}, "Importo non valido nel campo Riga 4, Imp.debito vers.: \"12,3a\"");
    // A dot is accepted as a thousands separator, as in "1.234,56". "12.5" is refused rather than
    // read as 125 or 12,50.
    formRow("decimal point", {{"imp1", "12.5"}}, "Importo non valido nel campo Riga 1, Imp.debito vers.: \"12.5\"");
    formRow("three decimals", {{"cred4", "10,255"}}, QString::fromUtf8("Importo con più di due decimali nel campo Riga 4, Imp.credito"));
    // Ten thousand billion euros are 10^15 cents, sixteen digits, one more than the 15 of the
    // amount field.
    formRow("amount too large", {{"imp3", "10.000.000.000.000"}}, "Importo troppo grande nel campo Riga 3, Imp.debito vers.");
    formRow("negative debit", {{"imp6", "-1,00"}}, "Importo negativo non ammesso nel campo Riga 6, Imp.debito vers.");
    formRow("negative credit total", {{"tot_cred", "-111,06"}}, "Importo negativo non ammesso nel campo TOTALI (credito)");
    formRow("final balance not a number", {{"tot_imp", "abc"}}, "Importo non valido nel campo SALDO FINALE");
    formRow("no date", {{"data", ""}}, "Data del versamento F24 EP mancante o inesistente");
    formRow("impossible date", {{"data", "31/02/2024"}}, "Data del versamento F24 EP mancante o inesistente");
    formRow("debit total differs", {{"tot_deb", "1905,07"}},
            "Il totale TOTALI (debito) (1.905,07) non corrisponde alle righe (1.905,06)");
    formRow("credit total differs", {{"tot_cred", "111,05"}},
            "Il totale TOTALI (credito) (111,05) non corrisponde alle righe (111,06)");
    formRow("final balance differs", {{"tot_imp", "1794,01"}},
            "Il totale SALDO FINALE (1.794,01) non corrisponde alle righe (1.794,00)");
    // "1.794" is a thousand and more: credits become 1794 + 111,06 = 1905,06, equal to the debits.
    // The totals are changed along with the line so that no mismatch is reported before the zero
    // balance.
    formRow("balance zero", {{"cred1", "1.794"}, {"tot_cred", "1905,06"}, {"tot_imp", "0,00"}},
            "Il saldo finale deve essere maggiore di zero");
    formRow("balance negative", {{"cred1", "1.800"}, {"tot_cred", "1911,06"}, {"tot_imp", "-6,00"}},
            "Il saldo finale deve essere maggiore di zero");
    formRow("line break in a line", {{"ei5", "1234\n5678"}}, "Il campo Riga 5, Estremi identificat. contiene un a capo");
    // A tab is refused with the same message as a line break.
    enteRow("tab in the cut name", "denom", "Comune\tdi Forli", "Il campo Denominazione dell'ente contiene un a capo");
    formRow("character outside the code page", {{"mm1", QString::fromUtf8("Ł")}},
            QString::fromUtf8("Il campo Riga 1, Rifer. A contiene un carattere non ammesso nel file (Ł)"));
}

void tst_F24EpOnline::refusals()
{
    QFETCH(Form, formChanges);
    QFETCH(QVariantMap, enteChanges);
    QFETCH(QString, fragment);

    // On the full form, which golden() shows accepted: the refusal is the change's.
    const f24online::Result r = build(with(fullForm(), formChanges), with(fullEnte(), enteChanges));
    // The fragment may be any part of the message, so rows quote just what tells one refusal from
    // another.
    QVERIFY2(r.error.contains(fragment), qPrintable(r.error));
    // A refused form must hand back no bytes, so a caller has nothing incomplete to save.
    QVERIFY(r.bytes.isEmpty());
}

QTEST_GUILESS_MAIN(tst_F24EpOnline)
#include "tst_f24eponline.moc"
