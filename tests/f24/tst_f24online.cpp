// The F24 online file: a fully filled form against bytes written out by hand
// from the record layouts, single placement rules, refusals, atomic writing.

#include "f24columns.h"
#include "f24form.h"
#include "f24online.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks the fixed-width file that f24online::build() makes from a form and a body's data, and the
// way f24online::writeFile() puts it on disk. The golden test compares four whole records in both
// layouts with lines assembled position by position, and a mismatch is reported by record and
// position. The placement rows start from a minimal form, add any needed codes and then totals,
// build the file and look at one spot in one record. The refusal rows start from the full form,
// change one field and expect one exact message and no bytes. The two value tables passed to
// build() are the only input, so the form, the body and the layout decide every expected byte.
Q_DECLARE_METATYPE(f24online::Layout)

namespace {

// 1898 characters and the closing CR LF. Four records make a file of 7600 bytes.
constexpr int RecordBytes = 1900;

// An expected record, piece by piece; each piece names the position the layout
// gives it, so a slip in this test's own bookkeeping stops the run.
class Expected
{
public:
    // Positions count from 1, so a piece at position 18 is accepted only when 17 bytes are already
    // there. Pieces have to be given in order and without gaps: a blank stretch needs its own
    // piece, usually B(n). The reference returned lets one record be written as a chain of calls.
    Expected &at(int pos, const QByteArray &piece)
    {
        if (m_line.size() != pos - 1)
            qFatal("expected record: piece at %d, but the line reaches %d", pos, int(m_line.size()));
        m_line += piece;
        return *this;
    }
    QByteArray line() const
    {
        // at() only checks where a piece starts, so the length of the last piece is checked here.
        // The two line-end bytes are added after the check and are not part of the 1898.
        if (m_line.size() != 1898)
            qFatal("expected record is %d characters long", int(m_line.size()));
        return m_line + "\r\n";
    }

private:
    // Grows only through at(); its size is always the next free position minus 1.
    QByteArray m_line;
};

QByteArray B(int n) { return QByteArray(n, ' '); }
// Left-aligned in n, blank-padded.
QByteArray L(const QByteArray &s, int n)
{
    // Stops at the piece that is wrong. Without it the padding would be empty for a negative
    // count, and the error would show only at the next at() or in line().
    if (s.size() > n)
        qFatal("expected piece longer than %d", n);
    return s + B(n - s.size());
}
// An amount field of zero: empty amounts and typed zeros are both expected in this form.
const QByteArray Z15(15, '0');

using Form = QHash<QString, QString>;

// Filled by the lookup inside build() and emptied by init() before each test or data row. golden()
// requires it to be empty at the end.
QStringList g_unknownColumns;

// Stands in for the editor and the database: the form is a plain table from column to text, the
// body's data a map. Layout A is the default, so the refusal and writing tests run on it without
// saying so.
f24online::Result build(const Form &form, const QVariantMap &ente, f24online::Layout layout = f24online::Layout::A)
{
    return f24online::build(
        [&](const QString &column) {
            // Every column asked for must exist in table f24: a typo would read as empty.
            if (!f24::column(column))
                g_unknownColumns << column;
            // A column absent from the table comes back as an empty string, so small forms need to
            // list only the fields they are about.
            return form.value(column);
        },
        ente, layout);
}

// One form that meets many formatting cases at once: amounts with and without thousands separators
// or decimals, empty and zero amounts, short codes, two-digit years, and a positive, a negative
// and a zero balance. The expected records are written for exactly these values, so a change here
// needs the same change in them.
Form fullForm()
{
    // The totals must agree with the lines, or build() refuses the form. Erario: 1.234,56 + 100 +
    // 0,5 + 12,50 + 7,00 = 1.354,56, less 20,00 gives 1.334,56. The final balance is 1.334,56 -
    // 139,50 + 100,00 + 0,00 + 245,67 + 100,00 = 1.640,73. The deduction of 200,00 takes no part
    // in it.
    return {
        {"data", "15/03/2024"}, {"tot_gen", "1.640,73"},
        // Erario
        {"er_trib1", "1001"}, {"er_mese1", "0003"}, {"er_anno1", "2024"}, {"er_imp1", "1.234,56"}, {"er_impc1", ""},
        {"er_trib2", "1002"}, {"er_mese2", "0003"}, {"er_anno2", "2024"}, {"er_imp2", "100"}, {"er_impc2", ""},
        {"er_trib3", "130"}, {"er_mese3", "0002"}, {"er_anno3", "2024"}, {"er_imp3", "0,5"}, {"er_impc3", ""},
        {"er_trib4", "1712"}, {"er_mese4", "0001"}, {"er_anno4", "2024"}, {"er_imp4", "12,50"}, {"er_impc4", ""},
        {"er_trib5", "1713"}, {"er_mese5", "0012"}, {"er_anno5", "23"}, {"er_imp5", ""}, {"er_impc5", "20,00"},
        {"er_trib6", "6781"}, {"er_mese6", "0004"}, {"er_anno6", "2023"}, {"er_imp6", "7,00"}, {"er_impc6", "0,00"},
        {"er_couff", "T6A"}, {"er_coatto", "12345"},
        {"er_tot", "1.354,56"}, {"er_totc", "20,00"}, {"er_saldo", "1.334,56"},
        // INPS: credit above debit
        {"inps_sede1", "5100"}, {"inps_contr1", "DM10"}, {"inps_matr1", "12345678901234567"}, {"inps_dam1", "01"},
        {"inps_daa1", "2024"}, {"inps_am1", "03"}, {"inps_aa1", "2024"}, {"inps_imp1", "500,00"}, {"inps_impc1", ""},
        {"inps_sede2", "51"}, {"inps_contr2", "CXX"}, {"inps_matr2", "ABC123"}, {"inps_dam2", "1"},
        {"inps_daa2", "2024"}, {"inps_am2", "02"}, {"inps_aa2", "2025"}, {"inps_imp2", "250,50"}, {"inps_impc2", ""},
        {"inps_sede3", "1300"}, {"inps_contr3", "RC01"}, {"inps_matr3", "0011223344"}, {"inps_dam3", "12"},
        {"inps_daa3", "2023"}, {"inps_am3", "12"}, {"inps_aa3", "2023"}, {"inps_imp3", ""}, {"inps_impc3", "900,00"},
        {"inps_sede4", "5100"}, {"inps_contr4", "DM10"}, {"inps_matr4", "98765"}, {"inps_dam4", "06"},
        {"inps_daa4", "2024"}, {"inps_am4", "06"}, {"inps_aa4", "2024"}, {"inps_imp4", "10"}, {"inps_impc4", ""},
        {"inps_tot", "760,50"}, {"inps_totc", "900,00"}, {"inps_saldo", "-139,50"},
        // Regions
        {"reg_cod1", "08 - LAZIO"}, {"reg_trib1", "3802"}, {"reg_mese1", "0003"}, {"reg_anno1", "2024"}, {"reg_imp1", "10,00"},
        {"reg_cod2", "06 - EMILIA ROMAGNA"}, {"reg_trib2", "3801"}, {"reg_mese2", "0002"}, {"reg_anno2", "2024"}, {"reg_imp2", "20,00"},
        {"reg_cod3", "10 - LOMBARDIA"}, {"reg_trib3", "3802"}, {"reg_mese3", "0001"}, {"reg_anno3", "23"}, {"reg_imp3", "30,00"},
        {"reg_cod4", "08"}, {"reg_trib4", "3805"}, {"reg_mese4", "0012"}, {"reg_anno4", "2023"}, {"reg_imp4", "40,00"},
        {"reg_tot", "100,00"}, {"reg_totc", "0,00"}, {"reg_saldo", "100,00"},
        // Local taxes: debits and credits even out
        {"ici_cod1", "D704"}, {"ici_trib1", "3918"}, {"ici_mese1", "0003"}, {"ici_anno1", "2024"}, {"ici_imp1", "50,00"}, {"ici_impc1", "40,00"},
        {"ici_cod2", "C573"}, {"ici_trib2", "3914"}, {"ici_mese2", "0002"}, {"ici_anno2", "2023"}, {"ici_imp2", "25,00"}, {"ici_impc2", "60,00"},
        {"ici_cod3", "H199"}, {"ici_trib3", "3916"}, {"ici_mese3", "12"}, {"ici_anno3", "24"}, {"ici_imp3", "10,00"}, {"ici_impc3", ""},
        {"ici_cod4", "F205"}, {"ici_trib4", "3930"}, {"ici_mese4", "0004"}, {"ici_anno4", "2024"}, {"ici_imp4", "15,00"}, {"ici_impc4", ""},
        {"ici_detr", "200,00"}, {"ici_tot", "100,00"}, {"ici_totc", "100,00"}, {"ici_saldo", "0,00"},
        // INAIL
        {"inail_cod1", "12345"}, {"inail_pos1", "12345678"}, {"inail_cc1", "12"}, {"inail_n1", "123456"},
        {"inail_caus1", "P"}, {"inail_imp1", "300,00"}, {"inail_impc1", ""},
        {"inail_cod2", "1234"}, {"inail_pos2", "123"}, {"inail_cc2", "3"}, {"inail_n2", "789"},
        {"inail_caus2", "C"}, {"inail_imp2", ""}, {"inail_impc2", "100,00"},
        {"inail_cod3", "99999"}, {"inail_pos3", "87654321"}, {"inail_cc3", "45"}, {"inail_n3", "1"},
        {"inail_caus3", ""}, {"inail_imp3", "45,67"}, {"inail_impc3", ""},
        {"inail_tot", "345,67"}, {"inail_totc", "100,00"}, {"inail_saldo", "245,67"},
        // Other social-security bodies
        {"inail_ce", "12"},
        {"inail_cs1", "ABCDE"}, {"inail_contr1", "C10"}, {"inail_cp1", "123456789"}, {"inail_dam1", "01"},
        {"inail_daa1", "2024"}, {"inail_am1", "03"}, {"inail_aa1", "2024"}, {"inail_imp21", "80,00"}, {"inail_impc21", ""},
        {"inail_cs2", "0001"}, {"inail_contr2", "ENP1"}, {"inail_cp2", "42"}, {"inail_dam2", "2"},
        {"inail_daa2", "2024"}, {"inail_am2", "12"}, {"inail_aa2", "2024"}, {"inail_imp22", "20,00"}, {"inail_impc22", ""},
        {"inail_tot2", "100,00"}, {"inail_totc2", ""}, {"inail_saldo2", "100,00"},
    };
}

// 27 characters with check digits that hold. The refusal rows use the same number with 61 in place
// of 60 to get the check-digit error.
const QString Iban = "IT60X0542811101000000123456";

// The name, address and telephone are longer than their fields, so the expected records show where
// each is cut. The dash and the accented letters take several bytes in UTF-8 but one in the file,
// so cutting must happen on the converted text.
QVariantMap fullEnte()
{
    return {
        {"denom", QString::fromUtf8("Unione dei Comuni della Romagna forlivese – Unione montana dell'Appennino")},
        {"indir", QString::fromUtf8("Piazza Aurelio Saffi, 8 – Palazzo Comunale")},
        {"comune", QString::fromUtf8("Forlì")}, {"cap", "47121"}, {"pr", "FC"}, {"cf", "80012345676"},
        {"cm", "D704"}, {"tel", "0543 712111 int. 4"}, {"fax", QVariant()},
        {"mail", "protocollo@comune.forli.fc.it"}, {"cid_ente", "AB"},
        {"sesso_dir", "M"}, {"cogn_dir", "D'Annunzio"}, {"nome_dir", QString::fromUtf8("Niccolò")},
        {"cf_dirigente", "DNNNCC60B07D704R"}, {"dnasc_dir", QDate(1960, 2, 7)}, {"cc_banca", Iban},
        {"cnasc_dir", QString::fromUtf8("Forlì")}, {"prnasc_dir", "FC"},
        {"comres", "Cesena"}, {"prres", "FC"}, {"capres", "47521"}, {"indres", "Via dell'Ospedale, 12"},
    };
}

// Record V of the full form in layout A, up to the final balance.
void expectedVA(Expected &v, const QByteArray &cf)
{
    // Position 90 tells the layouts apart: A here, 3 in the older one. The first 89 positions are
    // the same in both.
    v.at(1, "V").at(2, L(cf, 16)).at(18, "00000001").at(26, B(64)).at(90, "A");
    // Office and deed once, then Erario: trib, credit certificate (blank), month, year, debit, credit
    v.at(91, "T6A").at(94, "00000012345");
    // Amounts are written in cents without separators and zero-filled to 15 digits: 1.234,56
    // becomes 123456 with nine zeros before it. One Erario line takes 4 + 16 + 4 + 4 + 15 + 15 =
    // 58 positions, so the second starts at 105 + 58 = 163.
    v.at(105, "1001").at(109, B(16)).at(125, "0003").at(129, "2024").at(133, "000000000123456").at(148, Z15);
    v.at(163, "1002").at(167, B(16)).at(183, "0003").at(187, "2024").at(191, "000000000010000").at(206, Z15);
    // Codes are left-aligned: 130 gets a blank after it, not a zero before it. The single decimal
    // of 0,5 counts as tenths, which gives 50 cents.
    v.at(221, "130 ").at(225, B(16)).at(241, "0002").at(245, "2024").at(249, "000000000000050").at(264, Z15);
    v.at(279, "1712").at(283, B(16)).at(299, "0001").at(303, "2024").at(307, "000000000001250").at(322, Z15);
    // The year 23 is zero-filled to 0023; no century is added. The debit is empty and still takes
    // its 15 zeros.
    v.at(337, "1713").at(341, B(16)).at(357, "0012").at(361, "0023").at(365, Z15).at(380, "000000000002000");
    // The credit typed as 0,00 gives the same zeros as the empty credits above.
    v.at(395, "6781").at(399, B(16)).at(415, "0004").at(419, "2023").at(423, "000000000000700").at(438, Z15);
    // Total debits, total credits, then the sign and the absolute value of the balance: 135456 -
    // 2000 = 133456, with P for positive.
    v.at(453, "000000000135456").at(468, "000000000002000").at(483, "P").at(484, "000000000133456");
    // INPS
    v.at(499, "5100").at(503, "DM10").at(507, "12345678901234567").at(524, "01").at(526, "2024")
        .at(530, "032024").at(536, "000000000050000").at(551, Z15);
    // The numeric fields are zero-filled (51 to 0051, month 1 to 01) while the contribution and
    // the number are padded with blanks on the right. The end of the period is month and year in
    // one run: 02 and 2025 give 022025.
    v.at(566, "0051").at(570, "CXX ").at(574, L("ABC123", 17)).at(591, "01").at(593, "2024")
        .at(597, "022025").at(603, "000000000025050").at(618, Z15);
    v.at(633, "1300").at(637, "RC01").at(641, L("0011223344", 17)).at(658, "12").at(660, "2023")
        .at(664, "122023").at(670, Z15).at(685, "000000000090000");
    v.at(700, "5100").at(704, "DM10").at(708, L("98765", 17)).at(725, "06").at(727, "2024")
        .at(731, "062024").at(737, "000000000001000").at(752, Z15);
    // 760,50 - 900,00 = -139,50. The minus is carried by N alone; the 15 digits hold the absolute
    // value.
    v.at(767, "000000000076050").at(782, "000000000090000").at(797, "N").at(798, "000000000013950");
    // Regions
    v.at(813, "08").at(815, "3802").at(819, "0003").at(823, "2024").at(827, "000000000001000").at(842, Z15);
    // The form holds "06 - EMILIA ROMAGNA"; only the two-digit code goes into the record.
    v.at(857, "06").at(859, "3801").at(863, "0002").at(867, "2024").at(871, "000000000002000").at(886, Z15);
    v.at(901, "10").at(903, "3802").at(907, "0001").at(911, "0023").at(915, "000000000003000").at(930, Z15);
    v.at(945, "08").at(947, "3805").at(951, "0012").at(955, "2023").at(959, "000000000004000").at(974, Z15);
    v.at(989, "000000000010000").at(1004, Z15).at(1019, "P").at(1020, "000000000010000");
    // The local taxes' operation identifier, then their lines: the month "12" zero-filled
    v.at(1035, B(18));
    // The form has a single deduction, 200,00, written on the first line only. The other three
    // lines have zeros in the same place.
    v.at(1053, "D704").at(1057, "0000").at(1061, "000").at(1064, "000000000020000").at(1079, "3918")
        .at(1083, "0003").at(1087, "2024").at(1091, "000000000005000").at(1106, "000000000004000");
    v.at(1121, "C573").at(1125, "0000").at(1129, "000").at(1132, Z15).at(1147, "3914")
        .at(1151, "0002").at(1155, "2023").at(1159, "000000000002500").at(1174, "000000000006000");
    v.at(1189, "H199").at(1193, "0000").at(1197, "000").at(1200, Z15).at(1215, "3916")
        .at(1219, "0012").at(1223, "0024").at(1227, "000000000001000").at(1242, Z15);
    v.at(1257, "F205").at(1261, "0000").at(1265, "000").at(1268, Z15).at(1283, "3930")
        .at(1287, "0004").at(1291, "2024").at(1295, "000000000001500").at(1310, Z15);
    // Debits and credits are both 100,00. A zero balance has a blank for its sign, neither P nor
    // N, followed by 15 zeros.
    v.at(1325, "000000000010000").at(1340, "000000000010000").at(1355, " ").at(1356, "000000000000000");
    // INAIL
    v.at(1371, "12345").at(1376, "12345678").at(1384, "12").at(1386, "123456").at(1392, "P")
        .at(1393, "000000000030000").at(1408, Z15);
    // The four INAIL numbers are each filled to their own width: 1234 to five digits, 123 to
    // eight, 3 to two and 789 to six.
    v.at(1423, "01234").at(1428, "00000123").at(1436, "03").at(1438, "000789").at(1444, "C")
        .at(1445, Z15).at(1460, "000000000010000");
    // The empty reason still takes its one position, as a blank; leaving it out would shift the
    // rest of the record.
    v.at(1475, "99999").at(1480, "87654321").at(1488, "45").at(1490, "000001").at(1496, B(1))
        .at(1497, "000000000004567").at(1512, Z15);
    v.at(1527, "000000000034567").at(1542, "000000000010000").at(1557, "P").at(1558, "000000000024567");
    // Other bodies
    v.at(1573, "0012");
    v.at(1577, "ABCDE").at(1582, "C10 ").at(1586, "123456789").at(1595, "01").at(1597, "2024")
        .at(1601, "03").at(1603, "2024").at(1607, "000000000008000").at(1622, Z15);
    // 0001 consists of digits, yet it is padded with a blank like the letters of the line before.
    // The position 42 is a number and is zero-filled to nine digits.
    v.at(1637, "0001 ").at(1642, "ENP1").at(1646, "000000042").at(1655, "02").at(1657, "2024")
        .at(1661, "12").at(1663, "2024").at(1667, "000000000002000").at(1682, Z15);
    v.at(1697, "000000000010000").at(1712, Z15).at(1727, "P").at(1728, "000000000010000");
    // Ends at position 1792, because expectedFullFile() goes on at 1793 with the final balance,
    // shared by both layouts.
    v.at(1743, B(50));
}

// The full form as either layout writes it: A and Z alike, M and V each by hand.
QByteArray expectedFullFile(f24online::Layout layout)
{
    const bool type3 = layout == f24online::Layout::Type3;
    const QByteArray cf = "80012345676";
    // In a C++ literal a hexadecimal escape runs on while hexadecimal digits follow. Here and in
    // the two texts below it is ended by the closing quote or a blank, so it stays one byte.
    const QByteArray forli = "Forl\xEC"; // ì in Windows-1252
    // 24 characters, the dash as a single byte and 10 more make 35.
    const QByteArray indir35 = "Piazza Aurelio Saffi, 8 \x96 Palazzo C"; // – is 0x96
    // The same name is cut at 55 in record M and at 60 in record A, so two pieces are needed.
    const QByteArray denom55 = "Unione dei Comuni della Romagna forlivese \x96 Unione mont";
    const QByteArray denom60 = "Unione dei Comuni della Romagna forlivese \x96 Unione montana d";

    Expected a;
    // Takes values only from the body, none from the form. The fields not used for it are still
    // present, as blanks or zeros, because every later position depends on them.
    a.at(1, QByteArray("A") + B(14) + "F24A014").at(23, L(cf, 16)).at(39, B(24)).at(63, B(20)).at(83, B(1))
        .at(84, "00000000").at(92, B(40)).at(132, B(2)).at(134, B(40)).at(174, B(2)).at(176, B(35))
        .at(211, "00000").at(216, denom60).at(276, B(40)).at(316, B(2)).at(318, B(35)).at(353, "00000")
        .at(358, L(forli, 40)).at(398, "FC").at(400, indir35).at(435, "47121").at(440, B(1)).at(441, B(81))
        .at(522, "001").at(525, "001").at(528, B(1370)).at(1898, "A");

    Expected m;
    // The date of birth is written day, month, year without separators: 7 February 1960 gives
    // 07021960. The telephone is cut after 12 characters, which leaves "0543 712111 " with its
    // last blank.
    m.at(1, "M").at(2, L(cf, 16)).at(18, "00000001").at(26, B(64)).at(90, B(1)).at(91, "E").at(92, "0").at(93, "1")
        .at(94, "DNNNCC60B07D704R").at(110, "1").at(111, L("D'Annunzio", 24)).at(135, L("Niccol\xF2", 20))
        .at(155, "M").at(156, "07021960").at(164, L(forli, 40)).at(204, "FC").at(206, L("Cesena", 40))
        .at(246, "FC").at(248, "47521").at(253, L("Via dell'Ospedale, 12", 35)).at(288, L(forli, 40))
        .at(328, "FC").at(330, "47121").at(335, indir35).at(370, "0543 712111 ").at(382, B(100))
        .at(482, "00000000").at(490, B(28)).at(518, denom55).at(573, "AB");
    // The layouts differ in this stretch only, and both branches end at 1808. The older one
    // right-aligns the tax code in 16 and leaves 1218 blanks. A left-aligns it and puts the IBAN
    // between the blanks: 1150 + 27 + 41 = 1218.
    if (type3)
        m.at(575, "     80012345676").at(591, B(1218));
    else
        m.at(575, L(cf, 16)).at(591, B(1150)).at(1741, Iban.toLatin1()).at(1768, B(41));
    // The one place where the final balance appears as readable text, left-aligned in 15. The date
    // has dashes here, unlike the one in record V.
    m.at(1809, L("protocollo@comune.forli.fc.it", 60)).at(1869, "EURO")
        .at(1873, "1.640,73       ").at(1888, "15-03-2024").at(1898, "A");

    // Either branch has to fill exactly 1792 positions: the balance, the date and the closing A
    // are added once, after both.
    Expected v;
    if (!type3)
        expectedVA(v, cf);
    else {
    // Same values as layout A, but there is no credit certificate or operation identifier, and
    // office and deed belong to every Erario line. The fields after them therefore sit at other
    // positions than in A.
    v.at(1, "V").at(2, L(cf, 16)).at(18, "00000001").at(26, B(64)).at(90, "3");
    // Erario: trib, month, year, office, deed, debit, credit
    v.at(91, "1001").at(95, "0003").at(99, "2024").at(103, "T6A").at(106, "00000012345")
        .at(117, "000000000123456").at(132, Z15);
    v.at(147, "1002").at(151, "0003").at(155, "2024").at(159, B(3)).at(162, "00000000000")
        .at(173, "000000000010000").at(188, Z15);
    v.at(203, "130 ").at(207, "0002").at(211, "2024").at(215, B(3)).at(218, "00000000000")
        .at(229, "000000000000050").at(244, Z15);
    v.at(259, "1712").at(263, "0001").at(267, "2024").at(271, B(3)).at(274, "00000000000")
        .at(285, "000000000001250").at(300, Z15);
    v.at(315, "1713").at(319, "0012").at(323, "0023").at(327, B(3)).at(330, "00000000000")
        .at(341, Z15).at(356, "000000000002000");
    v.at(371, "6781").at(375, "0004").at(379, "2023").at(383, B(3)).at(386, "00000000000")
        .at(397, "000000000000700").at(412, Z15);
    v.at(427, "000000000135456").at(442, "000000000002000").at(457, "P").at(458, "000000000133456");
    // INPS: office, contribution, number, from month/year, to month/year, debit, credit
    v.at(473, "5100").at(477, "DM10").at(481, "12345678901234567").at(498, "01").at(500, "2024")
        .at(504, "032024").at(510, "000000000050000").at(525, Z15);
    v.at(540, "0051").at(544, "CXX ").at(548, L("ABC123", 17)).at(565, "01").at(567, "2024")
        .at(571, "022025").at(577, "000000000025050").at(592, Z15);
    v.at(607, "1300").at(611, "RC01").at(615, L("0011223344", 17)).at(632, "12").at(634, "2023")
        .at(638, "122023").at(644, Z15).at(659, "000000000090000");
    v.at(674, "5100").at(678, "DM10").at(682, L("98765", 17)).at(699, "06").at(701, "2024")
        .at(705, "062024").at(711, "000000000001000").at(726, Z15);
    v.at(741, "000000000076050").at(756, "000000000090000").at(771, "N").at(772, "000000000013950");
    // Regions: code, trib, month, year, debit, credit
    v.at(787, "08").at(789, "3802").at(793, "0003").at(797, "2024").at(801, "000000000001000").at(816, Z15);
    v.at(831, "06").at(833, "3801").at(837, "0002").at(841, "2024").at(845, "000000000002000").at(860, Z15);
    v.at(875, "10").at(877, "3802").at(881, "0001").at(885, "0023").at(889, "000000000003000").at(904, Z15);
    v.at(919, "08").at(921, "3805").at(925, "0012").at(929, "2023").at(933, "000000000004000").at(948, Z15);
    v.at(963, "000000000010000").at(978, Z15).at(993, "P").at(994, "000000000010000");
    // Local taxes: body, zeros, deduction (line 1 only), trib, month, year, debit, credit
    v.at(1009, "D704").at(1013, "0000").at(1017, "000").at(1020, "000000000020000").at(1035, "3918")
        .at(1039, "0003").at(1043, "2024").at(1047, "000000000005000").at(1062, "000000000004000");
    v.at(1077, "C573").at(1081, "0000").at(1085, "000").at(1088, Z15).at(1103, "3914")
        .at(1107, "0002").at(1111, "2023").at(1115, "000000000002500").at(1130, "000000000006000");
    // The older layout copies the month as typed and pads it with blanks: 12 gives "12  ", where
    // layout A gives 0012. The year is zero-filled in both.
    v.at(1145, "H199").at(1149, "0000").at(1153, "000").at(1156, Z15).at(1171, "3916")
        .at(1175, "12  ").at(1179, "0024").at(1183, "000000000001000").at(1198, Z15);
    v.at(1213, "F205").at(1217, "0000").at(1221, "000").at(1224, Z15).at(1239, "3930")
        .at(1243, "0004").at(1247, "2024").at(1251, "000000000001500").at(1266, Z15);
    v.at(1281, "000000000010000").at(1296, "000000000010000").at(1311, " ").at(1312, "000000000000000");
    // INAIL: office, position, check, number, reason, debit, credit
    v.at(1327, "12345").at(1332, "12345678").at(1340, "12").at(1342, "123456").at(1348, "P")
        .at(1349, "000000000030000").at(1364, Z15);
    v.at(1379, "01234").at(1384, "00000123").at(1392, "03").at(1394, "000789").at(1400, "C")
        .at(1401, Z15).at(1416, "000000000010000");
    v.at(1431, "99999").at(1436, "87654321").at(1444, "45").at(1446, "000001").at(1452, B(1))
        .at(1453, "000000000004567").at(1468, Z15);
    v.at(1483, "000000000034567").at(1498, "000000000010000").at(1513, "P").at(1514, "000000000024567");
    // Other bodies: body code, then office, contribution, position, from, to, debit, credit
    v.at(1529, "0012");
    v.at(1533, "ABCDE").at(1538, "C10 ").at(1542, "123456789").at(1551, "01").at(1553, "2024")
        .at(1557, "03").at(1559, "2024").at(1563, "000000000008000").at(1578, Z15);
    v.at(1593, "0001 ").at(1598, "ENP1").at(1602, "000000042").at(1611, "02").at(1613, "2024")
        .at(1617, "12").at(1619, "2024").at(1623, "000000000002000").at(1638, Z15);
    v.at(1653, "000000000010000").at(1668, Z15).at(1683, "P").at(1684, "000000000010000");
    v.at(1699, B(94));
    }
    // 1.640,73 in cents. There is no sign field before it, and build() refuses a negative final
    // balance.
    v.at(1793, "000000000164073").at(1808, "15032024").at(1816, B(82)).at(1898, "A");

    Expected z;
    // The closing record has no data of the form or the body.
    z.at(1, "Z").at(2, B(14)).at(16, "000000001").at(25, "000000001").at(34, B(1864)).at(1898, "A");

    // golden() and recordOffset() rely on this order: A, M, V, Z.
    return a.line() + m.line() + v.line() + z.line();
}

// The form as the editor holds it: the values typed, then the totals recomputed from them.
Form withTotals(const Form &typed)
{
    // A hash gives its keys in no fixed order, so the fields are set in an arbitrary sequence. The
    // recompute() after the loop makes the totals depend on the amounts alone. A total typed in a
    // row is overwritten by it: er_saldo set to 0 ends up as whatever the lines give.
    F24Form f;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        f.setText(it.key(), it.value());
    f.recompute();
    Form out;
    // Copies every column of the table, not just the typed ones, so build() also gets the totals
    // and whatever the form shows in untouched fields.
    for (const f24::Column &c : f24::columns())
        out.insert(c.name, f.text(c.name));
    return out;
}

// Every line with an amount and no code gets one: the file refuses amounts without their code.
Form withCodes(Form form)
{
    // Keyed by the digit of the section. Any code of the right shape will do, since the rows look
    // at other fields. A digit with no entry yields an empty string, which would leave the line
    // without a code.
    const QHash<int, QString> filler = {{1, "1001"}, {2, "DM10"}, {3, "3802"}, {4, "3847"}, {6, "C10"}};
    for (const f24::Section &sec : f24::sections()) {
        for (const f24::LineColumn &code : sec.columns) {
            if (code.role != f24::Role::TaxCode)
                continue;
            for (int n = 1; n <= sec.lines; ++n) {
                // Any text counts as an amount, even 0, and one filled side is enough. This must
                // run before withTotals(): the form turns an emptied amount into 0, and lines with
                // nothing on them would then get codes too.
                bool amount = false;
                for (const f24::LineColumn &c : sec.columns)
                    if ((c.role == f24::Role::Debit || c.role == f24::Role::Credit)
                        && !form.value(f24::Section::columnName(c, n)).isEmpty())
                        amount = true;
                const QString column = f24::Section::columnName(code, n);
                // A code set by the row itself is kept, so rows that test a code see their own
                // value.
                if (amount && form.value(column).isEmpty())
                    form.insert(column, filler.value(sec.digit));
            }
        }
    }
    return form;
}

// The smallest form the file accepts: only the date, a body with a birth date.
Form minimalForm() { return {{"data", "15/03/2024"}}; }
// The IBAN is there because many rows add an amount, and a balance to pay is refused without one
// in layout A. The other three values are required even when the balance is zero.
QVariantMap minimalEnte()
{
    return {{"cf", "80012345676"}, {"denom", "SCUOLA"}, {"dnasc_dir", QDate(1960, 2, 7)}, {"cc_banca", Iban}};
}

// Turns a record's letter into the index of its first byte: A is 0, M 1900, V 3800, Z 5700. The
// letter must be one of these four; any other gives a negative offset.
int recordOffset(char record) { return QByteArray("AMVZ").indexOf(record) * RecordBytes; }

} // namespace

class tst_F24Online : public QObject
{
    Q_OBJECT
private slots:
    void writeFailureSaidInItalian();
    // Qt Test calls this before every test function and every data row, so a column noted by one
    // row can't make a later one fail.
    void init() { g_unknownColumns.clear(); }
    void golden_data();
    void golden();
    void placement_data();
    void placement();
    void refusals_data();
    void refusals();
    void writeFileExact();
    void writeFileMissingFolder();
};

void tst_F24Online::golden_data()
{
    QTest::addColumn<f24online::Layout>("layout");
    // The same form and body are used for both rows; only the layout changes.
    QTest::newRow("A, in use") << f24online::Layout::A;
    QTest::newRow("3, older") << f24online::Layout::Type3;
}

void tst_F24Online::golden()
{
    QFETCH(f24online::Layout, layout);
    const f24online::Result r = build(fullForm(), fullEnte(), layout);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(g_unknownColumns, QStringList());
    QCOMPARE(r.bytes.size(), 7600);
    // The shape is checked before the content. The first CR at index 1898 shows that none stands
    // earlier in the record, and index 1897 is position 1898, the closing A.
    for (int i = 0; i < 4; ++i) {
        const QByteArray rec = r.bytes.mid(i * RecordBytes, RecordBytes);
        QVERIFY(rec.endsWith("\r\n"));
        QCOMPARE(rec.indexOf('\r'), 1898);
        QCOMPARE(rec.at(1897), 'A');
    }
    const QByteArray expected = expectedFullFile(layout);
    // Compares byte by byte because a plain comparison of 7600 bytes would not say where they
    // part. Index 3916, for example, is reported as record V, position 117: 3916 / 1900 is 2 and
    // the remainder 116, plus 1. The lengths were checked above, so at(i) stays inside the built
    // bytes.
    for (int i = 0; i < expected.size(); ++i) {
        if (r.bytes.at(i) != expected.at(i)) {
            QFAIL(qPrintable(QString("record %1, position %2: got \"%3\", expected \"%4\"")
                                 .arg(QLatin1Char("AMVZ"[i / RecordBytes]))
                                 .arg(i % RecordBytes + 1)
                                 .arg(QString::fromLatin1(r.bytes.mid(i, 20)), QString::fromLatin1(expected.mid(i, 20)))));
        }
    }
    QCOMPARE(r.bytes, expected);
}

void tst_F24Online::placement_data()
{
    QTest::addColumn<f24online::Layout>("layout");
    QTest::addColumn<bool>("inEnte");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<char>("record");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<Form>("also");

    using f24online::Layout;
    // Most rows are the older layout's positions; the rows of A follow.
    Layout layout = Layout::Type3;
    // The layout is captured by reference, so each row takes the value the variable has at that
    // moment. The assignment further down switches all later rows of both helpers to A. The last
    // argument holds other form fields the row needs in order to be accepted.
    const auto formRow = [&layout](const char *name, const char *column, const QString &value, char record, int pos,
                                   const QByteArray &expected, const Form &also = {}) {
        QTest::newRow(name) << layout << false << QString(column) << QVariant(value) << record << pos << expected << also;
    };
    formRow("amount thousands", "er_imp1", "1.234,56", 'V', 117, "000000000123456");
    // Without a comma the point is still a thousands separator: 1.234 is one thousand two hundred
    // thirty-four, so 123400 cents.
    formRow("amount thousands without comma", "er_imp2", "1.234", 'V', 173, "000000000123400");
    // The largest amount that fits 15 digits of cents. The equal credit brings the balance back to
    // zero; otherwise the final balance would be longer than the 15 characters it has in record M.
    formRow("amount largest", "reg_imp1", "9.999.999.999.999,99", 'V', 801, "999999999999999",
            {{"reg_impc1", "9.999.999.999.999,99"}});
    formRow("amount empty", "er_imp1", "", 'V', 117, "000000000000000");
    // The expected text starts at the sign, so its first character is the blank and the zeros
    // follow.
    formRow("sign blank for 0", "er_saldo", "0", 'V', 457, " 000000000000000");
    formRow("sign blank when nothing is typed", "ici_saldo", "", 'V', 1311, " 000000000000000");
    formRow("sign P", "inps_imp1", "12,00", 'V', 771, "P000000000001200");
    // A credit of 15,00 alone would make the final balance negative, and the form would be
    // refused. The 20,00 in another section lifts it to 5,00 while this section stays at -15,00.
    formRow("sign N and absolute value", "reg_impc1", "15,00", 'V', 993, "N000000000001500",
            {{"er_imp1", "20,00"}});
    formRow("sign N other bodies", "inail_impc21", "0,01", 'V', 1683, "N000000000000001", {{"er_imp1", "1,00"}});
    formRow("inps to-period month", "inps_am1", "3", 'V', 504, "03");
    formRow("inps to-period year line 4", "inps_aa4", "2024", 'V', 707, "2024");
    // An empty month and year are written as zeros in this field, not as blanks.
    formRow("inps to-period zeros when empty", "inps_am2", "", 'V', 571, "000000", {{"inps_aa2", ""}});
    formRow("region from pick list", "reg_cod1", "08 - LAZIO", 'V', 787, "08");
    formRow("region code alone", "reg_cod2", "08", 'V', 831, "08");
    formRow("region one digit zero-filled", "reg_cod3", "9", 'V', 875, "09");
    formRow("region empty", "reg_cod4", "", 'V', 919, "00");
    formRow("deed code zero-filled", "er_coatto", "12345", 'V', 106, "00000012345");
    // The office is typed once, and the position looked at is on the second Erario line, where
    // only the fill is expected.
    formRow("office code only on line 1", "er_couff", "T6A", 'V', 159, "   00000000000");
    formRow("deduction only on line 1", "ici_detr", "3,00", 'V', 1088, "000000000000000", {{"ici_imp1", "3,00"}});
    formRow("deduction on line 1", "ici_detr", "3,00", 'V', 1020, "000000000000300", {{"ici_imp1", "3,00"}});
    formRow("inail reason empty", "inail_caus3", "", 'V', 1452, " ");
    formRow("other bodies code zero-filled", "inail_ce", "7", 'V', 1529, "0007");
    formRow("final balance amount", "er_imp1", "1.234,5", 'V', 1793, "000000000123450");
    // The typed 1234567,8 comes out with separators and two decimals, because the text is that of
    // the recomputed total. It has 12 characters, so three blanks follow.
    formRow("final balance shown", "er_imp1", "1234567,8", 'M', 1873, "1.234.567,80   ");
    formRow("final balance zero", "er_imp1", "", 'M', 1873, "0,00           ");
    formRow("form date in M", "data", "01/12/2023", 'M', 1888, "01-12-2023");
    formRow("form date in V", "data", "01/12/2023", 'V', 1808, "01122023");

    const auto enteRow = [&layout](const char *name, const char *column, const QVariant &value, char record, int pos,
                                   const QByteArray &expected) {
        QTest::newRow(name) << layout << true << QString(column) << value << record << pos << expected << Form();
    };
    // Null, empty and blank identifiers are treated alike: both the identifier and the tax code
    // after it are left out, 2 + 16 = 18 blanks.
    enteRow("no body id", "cid_ente", QVariant(QString()), 'M', 573, B(18));
    enteRow("null body id", "cid_ente", QVariant(), 'M', 573, B(18));
    enteRow("blank body id", "cid_ente", QString("  "), 'M', 573, B(18));
    enteRow("body id AB", "cid_ente", QString("AB"), 'M', 573, "AB     80012345676");
    enteRow("cap zero-filled", "cap", QString("184"), 'A', 435, "00184");
    enteRow("null cap", "cap", QVariant(), 'M', 330, "00000");
    enteRow("birth date", "dnasc_dir", QDate(1971, 11, 3), 'M', 156, "03111971");
    // Descriptive data of the body are cut to fit: 13 digits lose the last one. Form fields that
    // are too long are refused instead, as the refusal rows show.
    enteRow("long telephone cut", "tel", QString("0123456789012"), 'M', 370, "012345678901");
    // The euro sign is one byte, 0x80, in Windows-1252, so the field still has 60 bytes.
    enteRow("euro sign", "mail", QString::fromUtf8("€uro"), 'M', 1809, L("\x80uro", 60));
    // These check digits are wrong, and layout A refuses them when there is a balance to pay. The
    // older layout writes blanks here, so the form is still accepted.
    enteRow("3: no IBAN, whatever it is", "cc_banca", QString("IT61X0542811101000000123456"), 'M', 591, B(1218));

    // From here on both helpers make rows for layout A.
    layout = Layout::A;
    formRow("A: month zero-filled", "er_mese1", "3", 'V', 125, "0003");
    // An empty month stays four blanks; zero-filling applies only when something is typed.
    formRow("A: month empty is blank", "er_mese1", "", 'V', 125, B(4));
    formRow("A: month of a later line", "er_mese6", "12", 'V', 415, "0012");
    formRow("A: region month zero-filled", "reg_mese1", "12", 'V', 819, "0012");
    formRow("A: region month empty", "reg_mese4", "", 'V', 951, B(4));
    formRow("A: local-tax month zero-filled", "ici_mese2", "2", 'V', 1151, "0002");
    formRow("A: office and deed once", "er_couff", "T6A", 'V', 91, "T6A00000000000");
    formRow("A: deed zero-filled", "er_coatto", "12345", 'V', 94, "00000012345");
    formRow("A: credit certificate blank", "er_trib2", "1002", 'V', 163, "1002" + B(16));
    formRow("A: Erario debit", "er_imp1", "1.234,56", 'V', 133, "000000000123456");
    // Debits, credits, sign and balance in one run: nothing, 200 cents, N, 200 cents. The 5,00 in
    // another section keeps the final balance positive, at 3,00.
    formRow("A: Erario totals", "er_impc2", "2,00", 'V', 453, "000000000000000000000000000200N000000000000200",
            {{"inps_imp1", "5,00"}});
    formRow("A: operation identifier blank", "ici_imp1", "1,00", 'V', 1035, B(18) + "    0000000000000000000");
    formRow("A: deduction on line 1", "ici_detr", "3,00", 'V', 1064, "000000000000300", {{"ici_imp1", "3,00"}});
    formRow("A: other bodies code", "inail_ce", "7", 'V', 1573, "0007");
    formRow("A: INAIL reason", "inail_caus1", "P", 'V', 1392, "P");
    formRow("A: blanks before the final balance", "er_imp1", "2,50", 'V', 1743, B(50) + "000000000000250");
    formRow("A: IBAN for a balance to pay", "er_imp1", "1,00", 'M', 1741, Iban.toLatin1() + B(41));
    // minimalEnte() does supply an IBAN, so the blanks come from the zero balance and not from a
    // missing value.
    formRow("A: no IBAN for a zero balance", "er_imp1", "", 'M', 1741, B(27));
    enteRow("A: no IBAN needed for a zero balance", "cc_banca", QVariant(), 'M', 591, B(1150 + 27 + 41));
    enteRow("A: co-obligated left-aligned", "cid_ente", QString("AB"), 'M', 573, "AB80012345676     ");
    enteRow("A: no body id", "cid_ente", QVariant(), 'M', 573, B(18));
}

void tst_F24Online::placement()
{
    QFETCH(f24online::Layout, layout);
    QFETCH(bool, inEnte);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(char, record);
    QFETCH(int, pos);
    QFETCH(QByteArray, expected);
    QFETCH(Form, also);

    Form form = minimalForm();
    QVariantMap ente = minimalEnte();
    // The row's value replaces any default for that column, so one row can test a field the
    // minimal data already fill.
    if (inEnte)
        ente.insert(column, value);
    else
        form.insert(column, value.toString());
    form.insert(also);
    // Codes first, from the typed amounts, then totals from the complete form. In the other order
    // the zeros put in by the form would count as amounts.
    const f24online::Result r = build(withTotals(withCodes(form)), ente, layout);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.bytes.size(), 7600);
    // Only as many bytes as the row expects are compared. Position 117 of record V starts at byte
    // 3800 + 117 - 1 = 3916.
    QCOMPARE(r.bytes.mid(recordOffset(record) + pos - 1, expected.size()), expected);
}

void tst_F24Online::refusals_data()
{
    QTest::addColumn<bool>("inEnte");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");

    const auto formRow = [](const char *name, const char *column, const QString &value, const QString &message) {
        QTest::newRow(name) << false << QString(column) << QVariant(value) << message;
    };
    const auto enteRow = [](const char *name, const char *column, const QVariant &value, const QString &message) {
        QTest::newRow(name) << true << QString(column) << value << message;
    };
    // The office has three positions. A form field that is too long stops the file, because a
    // shortened code would be a different code.
    formRow("office code too long", "er_couff", "ABCD",
            QString::fromUtf8("Il campo er_couff (ABCD) è più lungo di 3 caratteri: file non creato."));
    formRow("month too long", "reg_mese2", "00031",
            QString::fromUtf8("Il campo reg_mese2 (00031) è più lungo di 4 caratteri: file non creato."));
    formRow("zero-filled too long", "inail_ce", "12345",
            QString::fromUtf8("Il campo inail_ce (12345) è più lungo di 4 caratteri: file non creato."));
    enteRow("tax code too long", "cf", QString("800123456789012345"),
            "Codice fiscale dell'ente \"800123456789012345\" non valido (deve avere 11 cifre, o 16 tra lettere "
            "maiuscole e cifre): file non creato.");
    // Eleven digits as required, so the length check passes and the wrong last digit is what gets
    // reported.
    enteRow("tax code, check digit", "cf", QString("80012345678"),
            "Codice fiscale dell'ente \"80012345678\" non valido (cifra di controllo errata): file non creato.");
    enteRow("tax code of a person, check character", "cf", QString("RSSMRA80A01H501V"),
            "Codice fiscale dell'ente \"RSSMRA80A01H501V\" non valido (carattere di controllo errato): file non creato.");
    enteRow("head's tax code", "cf_dirigente", QString("DNNNCC60B07D704X"),
            "Codice fiscale del dirigente \"DNNNCC60B07D704X\" non valido (carattere di controllo errato): file non creato.");
    enteRow("IBAN check digits", "cc_banca", QString("IT61X0542811101000000123456"),
            "IBAN dell'ente \"IT61X0542811101000000123456\" non valido (cifre di controllo errate): file non creato.");
    enteRow("IBAN of another country", "cc_banca", QString("DE89370400440532013000"),
            "IBAN dell'ente \"DE89370400440532013000\" non valido (deve avere 27 tra lettere maiuscole e cifre e "
            "cominciare con IT): file non creato.");
    enteRow("no IBAN for a balance to pay", "cc_banca", QVariant(),
            "IBAN dell'ente mancante: serve per l'addebito del saldo. File non creato.");
    // 16 characters with its separators, one more than record M can show. The total also disagrees
    // with the lines, so this row fixes which of the two errors is reported.
    formRow("final balance too long to show", "tot_gen", "1.000.000.000,00",
            QString::fromUtf8("Il campo tot_gen (1.000.000.000,00) è più lungo di 15 caratteri: file non creato."));
    formRow("amount not a number", "er_imp1", "12,3a", "Importo non valido nel campo er_imp1: \"12,3a\"");
    formRow("balance not a number", "inps_saldo", "abc", "Importo non valido nel campo inps_saldo: \"abc\"");
    // One cent more than the largest amount accepted: in cents it has 16 digits.
    formRow("amount too large", "reg_imp1", "10.000.000.000.000,00",
            "Importo troppo grande nel campo reg_imp1: \"10.000.000.000.000,00\"");
    formRow("negative debit", "er_imp1", "-5,00", "Importo negativo non ammesso nel campo er_imp1: \"-5,00\"");
    // The third decimal is refused, not rounded.
    formRow("three decimals", "er_imp1", "1,005", QString::fromUtf8("Importo con più di due decimali nel campo er_imp1: \"1,005\""));
    // The point only separates thousands, and a group of one digit isn't one. Reading it as 125 or
    // as 12,5 would change the amount, so it is refused.
    formRow("decimal point", "er_imp1", "12.5", "Importo non valido nel campo er_imp1: \"12.5\"");
    formRow("section total differs", "er_tot", "1.354,55",
            "Il totale er_tot (1.354,55) non corrisponde alle righe (1.354,56): file non creato.");
    // G - H: the deduction is written, never subtracted from the balance.
    formRow("balance less the deduction", "ici_saldo", "-200,00",
            "Il totale ici_saldo (-200,00) non corrisponde alle righe (0,00): file non creato.");
    // One cent away from the sum of the sections is enough to refuse the form.
    formRow("final balance differs", "tot_gen", "1.640,74",
            "Il totale tot_gen (1.640,74) non corrisponde alle righe (1.640,73): file non creato.");
    // A line break inside a field would end the record early for anything that reads the file by
    // lines.
    formRow("line break in a field", "inps_matr1", "12\r\n34",
            "Il campo inps_matr1 contiene un a capo o un altro carattere di controllo: file non creato.");
    enteRow("tab in the body's name", "denom", QString("A\tB"),
            "Il campo denom contiene un a capo o un altro carattere di controllo: file non creato.");
    enteRow("no tax code of the body", "cf", QString(), "Codice fiscale dell'ente mancante: file non creato.");
    enteRow("no name of the body", "denom", QString(" "), "Denominazione dell'ente mancante: file non creato.");
    enteRow("letters in the postal code", "cap", QString("00I00"),
            "Il campo cap (\"00I00\") deve contenere solo cifre: file non creato.");
    // Letters where the authority reads a number are refused, never written.
    formRow("letter in a year", "er_anno1", "2O24", "Il campo er_anno1 (\"2O24\") deve contenere solo cifre: file non creato.");
    formRow("letter in an INPS office", "inps_sede1", "51OO",
            "Il campo inps_sede1 (\"51OO\") deve contenere solo cifre: file non creato.");
    formRow("letter in a region code", "reg_cod2", "O8", "Il campo reg_cod2 (\"O8\") deve contenere solo cifre: file non creato.");
    formRow("letter in the deed code", "er_coatto", "12345A",
            "Il campo er_coatto (\"12345A\") deve contenere solo cifre: file non creato.");
    formRow("an amount without its code", "er_trib2", "",
            "Sezione ERARIO, riga 2: un importo senza il codice tributo. File non creato.");
    // This total also differs from the lines, which give 1.640,73. The expected message shows that
    // the sign is reported ahead of the mismatch.
    formRow("negative final balance", "tot_gen", "-0,01",
            QString::fromUtf8("Il saldo finale è negativo: un F24 a debito negativo non può essere versato. "
                              "File non creato."));
    enteRow("null birth date", "dnasc_dir", QVariant(), "Data di nascita del dirigente mancante: file non creato.");
    enteRow("invalid birth date", "dnasc_dir", QDate(), "Data di nascita del dirigente mancante: file non creato.");
    formRow("empty form date", "data", "", "Data F24 mancante: file non creato.");
    // Only the separators of a date field with no digits typed: it counts as no date. The
    // impossible 31 February gets the same message.
    formRow("empty date mask", "data", "  /  /    ", "Data F24 mancante: file non creato.");
    formRow("impossible form date", "data", "31/02/2024", "Data F24 mancante: file non creato.");
    enteRow("character outside the code page", "comune", QString::fromUtf8("Łódź"),
            QString::fromUtf8("Il campo comune contiene un carattere non ammesso nel file (Ł): file non creato."));
    // This character takes two UTF-16 units. The message must show it whole, so the code naming it
    // can't stop at one unit.
    formRow("emoji in a form field", "inps_matr1", QString::fromUtf8("AB😀"),
            QString::fromUtf8("Il campo inps_matr1 contiene un carattere non ammesso nel file (😀): file non creato."));
}

void tst_F24Online::refusals()
{
    QFETCH(bool, inEnte);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, message);

    // The full form, so the refusal is the one changed field and nothing else.
    Form form = fullForm();
    QVariantMap ente = fullEnte();
    // Makes sure the untouched form is accepted; otherwise a refusal below could come from the
    // starting data.
    QVERIFY(build(form, ente).ok());
    if (inEnte)
        ente.insert(column, value);
    else
        form.insert(column, value.toString());
    const f24online::Result r = build(form, ente);
    // A refusal has to give the exact message and no bytes, so a caller can't be left with part of
    // a file.
    QVERIFY(!r.ok());
    QCOMPARE(r.error, message);
    QVERIFY(r.bytes.isEmpty());
}

void tst_F24Online::writeFileExact()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("f24.f24");
    const f24online::Result r = build(fullForm(), fullEnte());
    QVERIFY2(r.ok(), qPrintable(r.error));
    // Shared by both writes, and still empty at the end: a successful write leaves no text in it.
    QString error;
    // Twice: the second write replaces the first whole, not appended or merged.
    QVERIFY(f24online::writeFile(path, QByteArray(9000, 'x'), &error));
    QVERIFY2(f24online::writeFile(path, r.bytes, &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), r.bytes);
    // The target must be the only entry in the folder, so a write that goes through a temporary
    // file has to leave none behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"f24.f24"});
}

void tst_F24Online::writeFileMissingFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath("missing");
    QString error;
    // Writing must fail without creating the missing folder. The last check lists hidden entries
    // too, so a temporary file whose name starts with a dot would also be found.
    QVERIFY(!f24online::writeFile(missing + "/f24.f24", "data", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
}

// The system's reason is English: the clerk reads an Italian one.
void tst_F24Online::writeFailureSaidInItalian()
{
    QString error;
    QVERIFY(!f24online::writeFile("/nessuna/cartella/F24online1.f24", "x", &error));
    // The path in the message uses the separators of the platform, so the expected text is
    // converted in the same way and the test holds on Windows too.
    QCOMPARE(error, "Impossibile scrivere " + QDir::toNativeSeparators("/nessuna/cartella/F24online1.f24")
                        + QString::fromUtf8(": il file o la sua cartella non si possono aprire (la cartella esiste?)"));
}

// Runs all the slots with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(tst_F24Online)
#include "tst_f24online.moc"
