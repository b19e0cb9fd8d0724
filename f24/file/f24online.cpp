/*
 * Turns a filled F24 into a telematic file of fixed-width records, and reads a V record back into
 * form columns. Two layouts, "A" and "3", are kept as position tables; the writer, readForm(),
 * numberPlaces() and sectionPlaces() walk the same tables, so a moved field moves for all four.
 * build() first refuses missing or inconsistent data, then writes records A and M from the paying
 * body's row and V from the form, and hands them to fixedrecord::finishFile() together with the
 * totals check. The tables pair with f24::sections() by position, so both lists must keep the same
 * order.
 */
#include "f24online.h"

#include "checkdigits.h"
#include "f24sections.h"
#include "fixedrecord.h"
#include "formats.h"
#include "wholefile.h"

#include <QDir>
#include <QDate>
#include <QHash>

namespace f24online {

namespace {

using fixedrecord::amountCents;
using fixedrecord::centsOf;
using fixedrecord::mismatchText;
using fixedrecord::Record;

// How a value fills its place in the record.
enum class Fill { Text, Zeros, ZerosOrBlanks, Right, Amount, Region, Literal, Blanks };

// One field of a line or of a section's head. For a Literal, column holds the bytes themselves,
// and put() writes them without passing width, so the text must be exactly width characters long.
// Within a line, the debit amount must come before the credit, because sectionPlaces() tells them
// apart by order.
struct Piece {
    int offset;  // from the line's first position; from the record's start for head pieces
    int width;
    Fill fill;
    const char *column = ""; // the column prefix (the line number follows), a single column, or literal bytes
    bool firstLineOnly = false; // a single column on line 1; later lines get zeros (blanks for text)
};

// Where a section's lines and totals sit in the V record.
struct SectionLayout {
    QList<Piece> head; // before line 1, at record positions
    // Positions count from 1, so line n starts at first + (n - 1) * stride. The stride must equal
    // the summed widths of the line's pieces, or fields of neighbouring lines would overlap or
    // leave gaps.
    int first;  // position of line 1
    int stride; // length of one line
    QList<Piece> line;
    // The closing block takes 46 positions: two amounts of 15, then the sign and the balance in
    // 16.
    int totals; // debit total; the credit total, the sign and the balance follow
};

// A layout of the file: record V's form type and sections (in the order of
// f24::sections()). What record M carries with it is in payerRecord().
struct FileLayout {
    const char *formType;
    QList<SectionLayout> sections;
};

// The lines both layouts share.
const QList<Piece> inpsLine = {
    {0, 4, Fill::Zeros, "inps_sede"}, {4, 4, Fill::Text, "inps_contr"}, {8, 17, Fill::Text, "inps_matr"},
    {25, 2, Fill::Zeros, "inps_dam"}, {27, 4, Fill::Zeros, "inps_daa"},
    {31, 2, Fill::Zeros, "inps_am"}, {33, 4, Fill::Zeros, "inps_aa"}, // zeros when the form has no end period
    {37, 15, Fill::Amount, "inps_imp"}, {52, 15, Fill::Amount, "inps_impc"}};
const QList<Piece> inailLine = {
    {0, 5, Fill::Zeros, "inail_cod"}, {5, 8, Fill::Zeros, "inail_pos"}, {13, 2, Fill::Zeros, "inail_cc"},
    {15, 6, Fill::Zeros, "inail_n"}, {21, 1, Fill::Right, "inail_caus"},
    {22, 15, Fill::Amount, "inail_imp"}, {37, 15, Fill::Amount, "inail_impc"}};
// The widths add up to 60, the stride both layouts give this section. Widening a field here means
// changing that stride and the positions after it in both tables.
const QList<Piece> otherBodiesLine = {
    {0, 5, Fill::Text, "inail_cs"}, {5, 4, Fill::Text, "inail_contr"}, {9, 9, Fill::Zeros, "inail_cp"},
    {18, 2, Fill::Zeros, "inail_dam"}, {20, 4, Fill::Zeros, "inail_daa"}, {24, 2, Fill::Zeros, "inail_am"},
    {26, 4, Fill::Zeros, "inail_aa"}, {30, 15, Fill::Amount, "inail_imp2"}, {45, 15, Fill::Amount, "inail_impc2"}};

// The local-tax line; the month is left as typed in "3", zero-filled in "A".
QList<Piece> localTaxLine(Fill month)
{
    return {{0, 4, Fill::Text, "ici_cod"}, {4, 4, Fill::Literal, "0000"}, {8, 3, Fill::Literal, "000"},
            {11, 15, Fill::Amount, "ici_detr", true}, {26, 4, Fill::Text, "ici_trib"}, {30, 4, month, "ici_mese"},
            {34, 4, Fill::Zeros, "ici_anno"}, {38, 15, Fill::Amount, "ici_imp"}, {53, 15, Fill::Amount, "ici_impc"}};
}

QList<Piece> regionLine(Fill month)
{
    return {{0, 2, Fill::Region, "reg_cod"}, {2, 4, Fill::Text, "reg_trib"}, {6, 4, month, "reg_mese"},
            {10, 4, Fill::Zeros, "reg_anno"}, {14, 15, Fill::Amount, "reg_imp"}, {29, 15, Fill::Amount, "reg_impc"}};
}

// The positions form a chain that can be checked by adding up. In "A", six Erario lines of 58 from
// 105 reach 453, where the totals begin; 46 positions later comes 499, the first INPS line. In
// "3", six lines of 56 from 91 reach 427, and INPS starts at 473. A change to one section
// therefore shifts those below it. The tables are static, so the returned reference stays valid.
const FileLayout &fileLayout(Layout layout)
{
    // Read today: office and deed once, a credit-certificate number on every Erario
    // line, the local-tax operation identifier, months zero-filled.
    static const FileLayout a = {
        "A",
        {
            {{{91, 3, Fill::Text, "er_couff"}, {94, 11, Fill::Zeros, "er_coatto"}}, 105, 58,
             {{0, 4, Fill::Text, "er_trib"}, {4, 16, Fill::Blanks}, {20, 4, Fill::ZerosOrBlanks, "er_mese"},
              {24, 4, Fill::Zeros, "er_anno"}, {28, 15, Fill::Amount, "er_imp"}, {43, 15, Fill::Amount, "er_impc"}},
             453},
            {{}, 499, 67, inpsLine, 767},
            {{}, 813, 44, regionLine(Fill::ZerosOrBlanks), 989},
            {{{1035, 18, Fill::Blanks}}, 1053, 68, localTaxLine(Fill::ZerosOrBlanks), 1325},
            {{}, 1371, 52, inailLine, 1527},
            {{{1573, 4, Fill::Zeros, "inail_ce"}}, 1577, 60, otherBodiesLine, 1697},
        },
    };
    // The older layout: office and deed on every Erario line.
    static const FileLayout type3 = {
        "3",
        {
            {{}, 91, 56,
             {{0, 4, Fill::Text, "er_trib"}, {4, 4, Fill::Text, "er_mese"}, {8, 4, Fill::Zeros, "er_anno"},
              {12, 3, Fill::Text, "er_couff", true}, {15, 11, Fill::Zeros, "er_coatto", true},
              {26, 15, Fill::Amount, "er_imp"}, {41, 15, Fill::Amount, "er_impc"}},
             427},
            {{}, 473, 67, inpsLine, 741},
            {{}, 787, 44, regionLine(Fill::Text), 963},
            {{}, 1009, 68, localTaxLine(Fill::Text), 1281},
            {{}, 1327, 52, inailLine, 1483},
            {{{1529, 4, Fill::Zeros, "inail_ce"}}, 1533, 60, otherBodiesLine, 1653},
        },
    };
    return layout == Layout::A ? a : type3;
}

// Writes one piece with base added to its offset: 0 for head pieces, whose offsets are already
// record positions, or the line's first position. field is the column name handed on to the record
// with the value.
void put(Record &r, int base, const Piece &piece, const QString &value, const QString &field)
{
    const int pos = base + piece.offset;
    switch (piece.fill) {
    case Fill::Text:
        return r.text(pos, piece.width, value, field);
    case Fill::Zeros:
        return r.zeros(pos, piece.width, value, field);
    case Fill::ZerosOrBlanks:
        // A blank month has to stay blank in the file, which r.zeros() is not asked to decide.
        // Otherwise the value is trimmed, so spaces typed around the digits do not reach the
        // record.
        if (value.trimmed().isEmpty())
            return r.blanks(pos, piece.width);
        return r.zeros(pos, piece.width, value.trimmed(), field);
    case Fill::Right:
        return r.right(pos, piece.width, value, field);
    case Fill::Amount:
        return r.amount(pos, value, field);
    case Fill::Region: // "08 - LAZIO" -> "08"
        return r.zeros(pos, piece.width, value.left(2), field);
    case Fill::Literal:
        return r.lit(pos, piece.column);
    case Fill::Blanks:
        return r.blanks(pos, piece.width);
    }
}

// The totals, balances and final balance the file states must be those of its lines:
// the tax authority adds them up again.
QString totalsMismatch(const std::function<QString(const QString &column)> &form)
{
    // Sums in whole cents, so comparing is exact. With debits of 100,00 and 50,00 and a credit of
    // 30,00, the section must state 15000, 3000 and 12000 cents, and that 12000 is added to
    // balances for the final check on tot_gen.
    qint64 balances = 0;
    for (const f24::Section &sec : f24::sections()) {
        qint64 debit = 0, credit = 0;
        for (const f24::LineColumn &c : sec.columns)
            for (int n = 1; n <= sec.lines; ++n) {
                // Columns are picked by role, not by name or place, so a deduction falls through
                // both tests.
                if (c.role == f24::Role::Debit)
                    debit += centsOf(form(f24::Section::columnName(c, n)));
                else if (c.role == f24::Role::Credit)
                    credit += centsOf(form(f24::Section::columnName(c, n)));
            }
        // The deduction is written with the lines, never subtracted: the balance is G - H.
        const std::pair<const f24::Single *, qint64> checks[] = {
            {&sec.debitTotal, debit}, {&sec.creditTotal, credit}, {&sec.balance, debit - credit}};
        // The first disagreement ends the check, and the message gives the column with the stated
        // and the computed figure. Later sections are not looked at until this one agrees.
        for (const auto &[total, computed] : checks) {
            const QString column = QLatin1String(total->column);
            const qint64 stated = centsOf(form(column));
            if (stated != computed)
                return mismatchText(column, stated, computed);
        }
        balances += debit - credit;
    }
    const qint64 stated = centsOf(form(QStringLiteral("tot_gen")));
    return stated == balances ? QString() : mismatchText(QStringLiteral("tot_gen"), stated, balances);
}

} // namespace

// The checks before the records return at once with a message and no bytes. From record A on,
// nothing returns early: the writers share one error string, which goes back with the bytes, so a
// caller must look at ok() before using them.
Result build(const std::function<QString(const QString &column)> &form, const QVariantMap &ente, Layout layout)
{
    const FileLayout &file = fileLayout(layout);
    const auto &f = form;
    // A column that is NULL and one absent from the row both read as empty text, so the checks
    // below treat them alike.
    const auto e = [&](const QString &column) {
        const QVariant v = ente.value(column);
        return v.isNull() ? QString() : v.toString();
    };
    const auto refuse = [](const QString &message) { return Result{QByteArray(), message}; };

    const QDate data = QDate::fromString(f(QStringLiteral("data")), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        return refuse(QStringLiteral("Data F24 mancante: file non creato."));
    // Tested for null before the conversion, and written later from the QDate, not from the row's
    // own text, so the record gets a fixed form whatever the row holds.
    const QVariant dnascValue = ente.value(QStringLiteral("dnasc_dir"));
    const QDate dnasc = dnascValue.isNull() ? QDate() : dnascValue.toDate();
    if (!dnasc.isValid())
        return refuse(QStringLiteral("Data di nascita del dirigente mancante: file non creato."));

    QString error;
    // Kept in cents because three things depend on it: the refusal of a negative balance, whether
    // an IBAN is needed, and the balance repeated in record M.
    qint64 totGen = 0;
    if (!amountCents(f(QStringLiteral("tot_gen")), QStringLiteral("tot_gen"), &totGen, &error))
        return refuse(error);
    if (totGen < 0)
        return refuse(QStringLiteral("Il saldo finale è negativo: un F24 a debito negativo non può essere versato. "
                                     "File non creato."));

    const QString cf = e("cf");
    if (cf.trimmed().isEmpty())
        return refuse(QStringLiteral("Codice fiscale dell'ente mancante: file non creato."));
    if (e("denom").trimmed().isEmpty())
        return refuse(QStringLiteral("Denominazione dell'ente mancante: file non creato."));
    // An amount on a line without its code is money the authority can't place.
    for (const f24::Section &sec : f24::sections()) {
        const f24::LineColumn *code = nullptr;
        for (const f24::LineColumn &c : sec.columns)
            if (c.role == f24::Role::TaxCode)
                code = &c;
        // A section without a tax-code column has no code to demand, so its amounts are not tested
        // here.
        if (!code)
            continue;
        for (int n = 1; n <= sec.lines; ++n) {
            // A line with its code passes whatever its amounts. Without the code it passes as long
            // as debit and credit are both zero, which is how an unused line looks.
            if (!f(f24::Section::columnName(*code, n)).trimmed().isEmpty())
                continue;
            // The deduction is left out of the test, since it is no debit or credit. The section's
            // title may be null, when the screen shows it inside the previous group, hence the
            // fixed name in the message.
            for (const f24::LineColumn &c : sec.columns)
                if ((c.role == f24::Role::Debit || c.role == f24::Role::Credit)
                    && centsOf(f(f24::Section::columnName(c, n))) != 0)
                    return refuse(QStringLiteral("%1, riga %2: un importo senza il codice tributo. File non creato.")
                                      .arg(QLatin1String(sec.title ? sec.title : "Sezione Altri enti previdenziali ed assicurativi"))
                                      .arg(n));
        }
    }
    // The tax authority's checker refuses a wrong check digit: better said now, by name.
    QString finding = checkdigits::taxCodeFinding(QStringLiteral("Codice fiscale dell'ente"), cf);
    // Each further check runs when the earlier ones found nothing, so the user gets one message at
    // a time. An empty tax code for the head of the body is let through; one that is filled in
    // must pass.
    if (finding.isEmpty() && !e("cf_dirigente").trimmed().isEmpty())
        finding = checkdigits::taxCodeFinding(QStringLiteral("Codice fiscale del dirigente"), e("cf_dirigente"));
    const fixedrecord::RecordTable &payer = payerRecord(layout);
    // Two conditions meet here: the layout's M record has a place for the IBAN, which "A" has and
    // "3" has not, and there is a balance to pay. A form closing at 0,00 is written without an
    // IBAN even in "A".
    const bool withIban = payer.find("cc_banca") && totGen > 0;
    if (finding.isEmpty() && withIban) {
        if (e("cc_banca").trimmed().isEmpty())
            return refuse(QStringLiteral("IBAN dell'ente mancante: serve per l'addebito del saldo. File non creato."));
        finding = checkdigits::ibanFinding(QStringLiteral("IBAN dell'ente"), e("cc_banca"));
    }
    if (!finding.isEmpty())
        return refuse(finding + QStringLiteral(": file non creato."));

    const QByteArray recA = fixedrecord::write(headerRecord(), e, error);
    // The body's columns fill the fields named after them; these are worked out.
    const QHash<QString, QString> worked = {
        {QStringLiteral("progressivo"), QStringLiteral("1")},
        {QStringLiteral("dnasc_dir"), dnasc.toString(QStringLiteral("ddMMyyyy"))},
        // The co-obligated is the body itself, given only with its identifier.
        {QStringLiteral("coobbligato"),
         e("cid_ente").leftJustified(2, QLatin1Char(' ')) == QLatin1String("  ") ? QString() : cf},
        {QStringLiteral("cc_banca"), withIban ? e("cc_banca") : QString()},
        {QStringLiteral("saldo"), formats::formatAmount(Decimal(totGen, 2), true)},
        {QStringLiteral("data"), data.toString(QStringLiteral("dd-MM-yyyy"))},
    };
    // The worked values win over the row's own, even when empty: for a zero balance the IBAN goes
    // out blank although the row may hold one. The dates are shaped to their fields, the birth
    // date as ddMMyyyy in 8 characters and the payment date as dd-MM-yyyy in 10.
    const QByteArray recM = fixedrecord::write(
        payer, [&](const QString &name) { return worked.contains(name) ? worked.value(name) : e(name); }, error);

    // V opens as M does: the checker reads both by M's table.
    Record v('V', error);
    v.lit(1, "V");
    v.text(2, 16, cf, "cf");
    v.lit(18, "00000001");
    v.blanks(26, 64);
    // The layout's letter or digit takes position 90 alone, so the sections start at 91 in both
    // layouts: with the office code in "A", with the first Erario line in "3".
    v.lit(90, file.formType);
    int end = 0;
    for (const f24::Section &sec : f24::sections()) {
        // Digits run from 1 and the list from 0; a section whose digit did not match its place
        // would be written at another's positions.
        const SectionLayout &l = file.sections.at(sec.digit - 1);
        for (const Piece &piece : l.head) {
            // A fixed piece has no form column behind it. Asking the form for a Literal would use
            // its bytes as a column name.
            const bool fixed = piece.fill == Fill::Blanks || piece.fill == Fill::Literal;
            put(v, 0, piece, fixed ? QString() : f(QLatin1String(piece.column)), QLatin1String(piece.column));
        }
        for (int n = 1; n <= sec.lines; ++n) {
            // For the third Erario line of "A" this is 105 + 2 * 58 = 221, so its debit, at offset
            // 28, fills 249 to 263.
            const int p = l.first + (n - 1) * l.stride;
            for (const Piece &piece : l.line) {
                if (piece.fill == Fill::Literal || piece.fill == Fill::Blanks) {
                    put(v, p, piece, QString(), QString());
                } else if (piece.firstLineOnly && n > 1) {
                    // The place must still be filled on later lines, or the record would have a
                    // hole. In "3" that means three blanks for er_couff and eleven zeros for
                    // er_coatto.
                    v.lit(p + piece.offset, QByteArray(piece.width, piece.fill == Fill::Text ? ' ' : '0'));
                } else {
                    const QString column = piece.firstLineOnly ? QString::fromLatin1(piece.column)
                                                               : QLatin1String(piece.column) + QString::number(n);
                    put(v, p, piece, f(column), column);
                }
            }
        }
        // Debit total, credit total, sign and balance close every section.
        for (const f24::Single *t : {&sec.debitTotal, &sec.creditTotal}) {
            // For Erario in "A" the debit total sits at 453, the credit total at 468 and the
            // signed balance at 483.
            const int pos = l.totals + (t == &sec.debitTotal ? 0 : 15);
            v.amount(pos, f(QLatin1String(t->column)), QLatin1String(t->column));
        }
        v.balance(l.totals + 30, f(QLatin1String(sec.balance.column)), QLatin1String(sec.balance.column));
        // Overwritten by each section, so after the loop it holds the position just past the last
        // section's totals.
        end = l.totals + 46;
    }
    // Fills up to position 1792 in both layouts: 50 blanks from 1743 in "A", 94 from 1699 in "3".
    v.blanks(end, 1793 - end);
    // The totals check is passed as a callback and reads the form again, not the bytes already
    // written.
    const QByteArray bytes = fixedrecord::finishFile(recA + recM, v, f(QStringLiteral("tot_gen")), "tot_gen", data,
                                                     error, [&] { return totalsMismatch(form); });
    return Result{bytes, error};
}

QList<NumberPlace> numberPlaces(Layout layout)
{
    QList<NumberPlace> out;
    const auto number = [](Fill f) { return f == Fill::Zeros || f == Fill::ZerosOrBlanks || f == Fill::Region; };
    const FileLayout &file = fileLayout(layout);
    for (const f24::Section &sec : f24::sections()) {
        const SectionLayout &l = file.sections.at(sec.digit - 1);
        for (const Piece &piece : l.head)
            if (number(piece.fill))
                out << NumberPlace{QLatin1String(piece.column), piece.offset, piece.width, piece.fill == Fill::ZerosOrBlanks};
        for (int n = 1; n <= sec.lines; ++n) {
            const int p = l.first + (n - 1) * l.stride;
            // A first-line single is listed once; on later lines its place holds fixed filler that
            // belongs to no column.
            for (const Piece &piece : l.line)
                if (number(piece.fill) && !(piece.firstLineOnly && n > 1))
                    out << NumberPlace{piece.firstLineOnly ? QString::fromLatin1(piece.column)
                                                           : QLatin1String(piece.column) + QString::number(n),
                                       p + piece.offset, piece.width, piece.fill == Fill::ZerosOrBlanks};
        }
    }
    return out;
}

// The reverse of the V part of build(), giving entries by column name. Section totals, balances
// and the final balance are not read, so the map lacks them. Padding zeros of number fields stay:
// an INPS line without an end period gives "00" and "0000", not empty text, and a region gives its
// two digits without the name.
QHash<QString, QString> readForm(const QByteArray &v, Layout layout)
{
    QHash<QString, QString> out;
    const auto read = [&](int pos, const Piece &piece, const QString &column) {
        // Positions count from 1 and bytes from 0. On a record that is too short mid() returns
        // fewer bytes or none, so the entry comes out cut or empty and no error is raised.
        const QByteArray bytes = v.mid(pos - 1, piece.width);
        if (piece.fill == Fill::Amount) {
            bool ok = false;
            // Amounts are whole cents: 000000000012550 becomes 125.50. When the bytes are no
            // number they are kept as they stand, so whoever shows or checks the entry still sees
            // what the file held.
            const qint64 cents = bytes.toLongLong(&ok);
            out.insert(column, ok ? formats::formatAmount(Decimal(cents, 2), false) : QString::fromLatin1(bytes));
        } else {
            out.insert(column, QString::fromLatin1(bytes).trimmed());
        }
    };
    const FileLayout &file = fileLayout(layout);
    for (const f24::Section &sec : f24::sections()) {
        const SectionLayout &l = file.sections.at(sec.digit - 1);
        for (const Piece &piece : l.head)
            if (piece.fill != Fill::Blanks && piece.fill != Fill::Literal)
                read(piece.offset, piece, QLatin1String(piece.column));
        for (int n = 1; n <= sec.lines; ++n) {
            const int p = l.first + (n - 1) * l.stride;
            for (const Piece &piece : l.line) {
                if (piece.fill == Fill::Literal || piece.fill == Fill::Blanks || (piece.firstLineOnly && n > 1))
                    continue;
                read(p + piece.offset, piece,
                     piece.firstLineOnly ? QString::fromLatin1(piece.column) : QLatin1String(piece.column) + QString::number(n));
            }
        }
    }
    return out;
}

// Case and surrounding spaces do not matter, so " a " gives Layout::A. Other text, the empty one
// included, gives nothing, and the caller chooses what to do. layoutName() is the way back.
std::optional<Layout> layoutNamed(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("A"))
        return Layout::A;
    if (n == QLatin1String("3"))
        return Layout::Type3;
    return std::nullopt;
}

QString layoutName(Layout layout)
{
    return QLatin1String(fileLayout(layout).formType);
}

// Gives the geometry of each section in the order of f24::sections(). The first line and the
// totals are record positions, while deduction, debit and credit are offsets within a line.
QList<SectionPlaces> sectionPlaces(Layout layout)
{
    QList<SectionPlaces> out;
    const QList<f24::Section> &sections = f24::sections();
    for (int i = 0; i < sections.size(); ++i) {
        const SectionLayout &l = fileLayout(layout).sections.at(i);
        // The three -1 mean "not found yet"; 0 could not serve, being a valid offset. A section
        // without a deduction keeps its -1.
        SectionPlaces p{l.first, l.stride, sections.at(i).lines, -1, -1, -1, l.totals};
        // Every line closes with its debit and its credit; a deduction is written on line 1 only.
        for (const Piece &piece : l.line) {
            if (piece.fill != Fill::Amount)
                continue;
            // For the local taxes in "A" the pieces give 11 for the deduction, 38 for the debit
            // and 53 for the credit. The first plain amount is taken as the debit, so swapping two
            // pieces in a line table would swap their meaning here.
            if (piece.firstLineOnly)
                p.deduction = piece.offset;
            else if (p.debit < 0)
                p.debit = piece.offset;
            else
                p.credit = piece.offset;
        }
        out << p;
    }
    return out;
}

const fixedrecord::RecordTable &headerRecord()
{
    using namespace fixedrecord;
    // Each field starts where the one before it ends, from 1 to the closing letter at 1898; a
    // changed width must be made up in a neighbouring blank field.
    static const RecordTable a = {'A', {
        literal(1, "A"), blanks(2, 14), literal(16, "F24A014", "codice_fornitura"), text(23, 16, "cf"),
        blanks(39, 24), blanks(63, 20), blanks(83, 1), literal(84, "00000000"), blanks(92, 40), blanks(132, 2),
        blanks(134, 40), blanks(174, 2), blanks(176, 35), literal(211, "00000"), cut(216, 60, "denom"),
        blanks(276, 40), blanks(316, 2), blanks(318, 35), literal(353, "00000"), cut(358, 40, "comune"),
        text(398, 2, "pr"), cut(400, 35, "indir"), zeros(435, 5, "cap"), blanks(440, 1), blanks(441, 81),
        literal(522, "001"), literal(525, "001"), blanks(528, 1370), literal(1898, "A"),
    }};
    return a;
}

// Both layouts share the fields up to 574 and from 1809 on and differ in between. "A" has the
// co-obligated's code, then the IBAN at 1741 with blanks around it; "3" aligns that code to the
// right and leaves the rest blank. build() learns from this table whether an IBAN is wanted.
const fixedrecord::RecordTable &payerRecord(Layout layout)
{
    using namespace fixedrecord;
    // The body and its head, up to the co-obligated's identifier.
    static const QList<Field> opening = {
        literal(1, "M"), text(2, 16, "cf"), zeros(18, 8, "progressivo"), blanks(26, 64), blanks(90, 1),
        literal(91, "E"), literal(92, "0"), literal(93, "1"), text(94, 16, "cf_dirigente"), literal(110, "1"),
        text(111, 24, "cogn_dir"), text(135, 20, "nome_dir"), text(155, 1, "sesso_dir"), text(156, 8, "dnasc_dir"),
        text(164, 40, "cnasc_dir"), text(204, 2, "prnasc_dir"), text(206, 40, "comres"), text(246, 2, "prres"),
        zeros(248, 5, "capres"), text(253, 35, "indres"), cut(288, 40, "comune"), text(328, 2, "pr"),
        zeros(330, 5, "cap"), cut(335, 35, "indir"), cut(370, 12, "tel"), blanks(382, 100), literal(482, "00000000"),
        blanks(490, 28), cut(518, 55, "denom"), text(573, 2, "cid_ente"),
    };
    // What M repeats of the form for whoever reads it.
    static const QList<Field> closing = {
        text(1809, 60, "mail"), literal(1869, "EURO"), text(1873, 15, "saldo", "tot_gen"),
        text(1888, 10, "data"), literal(1898, "A"),
    };
    static const RecordTable a = {'M', opening + QList<Field>{
        text(575, 16, "coobbligato", "cf"), blanks(591, 1150), text(1741, 27, "cc_banca"), blanks(1768, 41),
    } + closing};
    static const RecordTable type3 = {'M', opening + QList<Field>{
        right(575, 16, "coobbligato", "cf"), blanks(591, 1218),
    } + closing};
    return layout == Layout::A ? a : type3;
}

// The cause given by wholefile::write() is put after the path, written with the system's own
// separators. On success *error is left as it was, so the return value is what tells the outcome;
// error may be null when the text is not wanted.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QString why;
    if (wholefile::write(path, bytes, &why))
        return true;
    if (error)
        *error = QStringLiteral("Impossibile scrivere %1: %2").arg(QDir::toNativeSeparators(path), why);
    return false;
}

} // namespace f24online
