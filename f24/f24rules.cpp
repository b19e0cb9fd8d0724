/*
 * Judges the filled lines of an F24 form against the official code tables and words each mismatch
 * in Italian. A form is first turned from named columns into lines; each line's code is then
 * looked up in the table of its section, and the row found decides which checks on usage,
 * reference field, year, periods and office codes apply. The checks hand back a text, empty when
 * nothing is wrong, and the judging loop turns those texts into findings carrying section, line
 * and code. Whatever the tables leave open, such as an unloaded table, an empty territory set or
 * an unrecognised form, yields no finding rather than a refusal. No state is kept between calls
 * apart from the compiled period patterns.
 */
#include "f24rules.h"

#include "datamodule.h"
#include "deliveredschema.h"
#include "f24sections.h"
#include "formats.h"
#include "unitofwork.h"

#include <QRegularExpression>

namespace f24rules {

using officialcodes::InpsReason;
using officialcodes::TaxCode;
using officialcodes::Tables;

namespace {

// A section outside 1 to 4 prints as its bare number, so a finding's text still names a place.
QString sectionName(int section)
{
    switch (section) {
    case 1:
        return QStringLiteral("ERARIO");
    case 2:
        return QStringLiteral("INPS");
    case 3:
        return QStringLiteral("REGIONI");
    case 4:
        return QStringLiteral("IMU e altri tributi locali");
    default:
        return QString::number(section);
    }
}

// Accepts ASCII digits alone: a sign, an inner blank or a digit of another script fails, and so
// does an empty text. Callers pair it with a length check before toInt, which keeps the number
// small.
bool digitsOnly(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Empty or zeros: a field the table wants left out.
bool blank(const QString &s)
{
    // The empty text passes because the loop never runs; "0000" and " 0 " pass too, while "0101"
    // stops at its first 1.
    for (const QChar c : s)
        if (c != QLatin1Char('0') && !c.isSpace())
            return false;
    return true;
}

// Matches by the start of the kind, ignoring case, so longer kinds with the same beginning count.
// Section 2 falls to the default: INPS reasons are looked up in a table of their own, not among
// the tax codes.
bool ofSection(const TaxCode &c, int section)
{
    switch (section) {
    case 1:
        return c.kind.startsWith(QLatin1String("Erario"), Qt::CaseInsensitive);
    case 3:
        return c.kind.startsWith(QLatin1String("Regioni"), Qt::CaseInsensitive);
    case 4:
        return c.isLocal();
    default:
        return false;
    }
}

// "D", "D (C)": the usage letter alone.
QChar usageLetter(const QString &usage)
{
    const QString u = usage.trimmed().toUpper();
    // An empty usage gives the null character, which equals neither D nor R, so usageProblem then
    // forbids nothing.
    return u.isEmpty() ? QChar() : u.at(0);
}

// Returns a predicate without its subject; judge puts "il codice" or "la causale" in front,
// codeProblem returns it as it is. Letters other than D and R allow both sides.
QString usageProblem(const QString &usage, bool debit, bool credit)
{
    const QChar u = usageLetter(usage);
    if (u == QLatin1Char('D') && credit)
        return QStringLiteral("si usa solo a debito: l'importo a credito non è ammesso");
    if (u == QLatin1Char('R') && debit)
        return QStringLiteral("si usa solo a credito: l'importo a debito non è ammesso");
    return QString();
}

// The instalment / region / province / month field against the table's form; leading
// zeros may be left out.
QString referenceProblem(const QString &form, const QString &value, const Territory &territory)
{
    const QString v = value.trimmed().toUpper();
    const auto instalment = [&]() -> QString {
        // At most four digits, because rightJustified pads but does not cut, and the split below
        // needs exactly four characters.
        if (!digitsOnly(v) || v.size() > 4)
            return QStringLiteral("la rateazione \"%1\" non è nella forma NNRR (rata e numero di rate)").arg(value);
        const QString n = v.rightJustified(4, QLatin1Char('0'));
        const int rata = n.left(2).toInt(), rate = n.right(2).toInt();
        // "101" is padded to "0101", instalment 1 of 1, and passes. "0502" reads as instalment 5
        // of 2 and is refused, as is "3", which becomes "0003", instalment 0 of 3.
        if (rata < 1 || rate < 1 || rata > rate)
            return QStringLiteral("la rateazione \"%1\" indica la rata %2 di %3 rate").arg(value).arg(rata).arg(rate);
        return QString();
    };
    if (form == QLatin1String("0000")) {
        // Both an empty field and typed zeros satisfy this form.
        if (!blank(v))
            return QStringLiteral("il campo rateazione/mese va lasciato vuoto (la tabella indica 0000), non \"%1\"").arg(value);
        return QString();
    }
    if (form == QLatin1String("00MM")) {
        // Tested before the digits so that "00" is reported as a missing month, not as a wrong
        // one.
        if (blank(v))
            return QStringLiteral("manca il mese di riferimento (la tabella indica 00MM)");
        // "7", "07" and "0007" all read as 7 and pass; "0013" reads as 13 and is refused. The
        // length test comes before toInt, so an overlong number never reaches the conversion.
        if (!digitsOnly(v) || v.size() > 4 || v.toInt() < 1 || v.toInt() > 12)
            return QStringLiteral("il mese di riferimento \"%1\" non è un mese da 01 a 12").arg(value);
        return QString();
    }
    if (form == QLatin1String("NNRR")) {
        if (blank(v))
            return QStringLiteral("manca la rateazione (la tabella indica NNRR: rata e numero di rate, per esempio 0101)");
        return instalment();
    }
    // Unlike NNRR, the instalment may be left out here, but once typed it must be a proper one.
    if (form == QLatin1String("FFFF"))
        return blank(v) ? QString() : instalment();
    if (form.startsWith(QLatin1String("00T"))) {
        // Drops the two leading zeros to get the table's name: "00T4" gives "T4". Only T0 and T4
        // are checked against known codes; for the others it is enough that something is typed.
        const QString table = form.mid(2);
        if (v.isEmpty())
            return QStringLiteral("manca il codice della tabella %1 (regione, ente, provincia o comune) nel campo "
                                  "rateazione/regione/prov.")
                .arg(table);
        if (table == QLatin1String("T0") && !territory.regions.isEmpty()) {
            // Brings the number to the two digits the territory set holds: "5" and "005" both
            // become "05". Text that is not a number is looked up unchanged and so is not found.
            const QString code = digitsOnly(v) ? QString::number(v.toInt()).rightJustified(2, QLatin1Char('0')) : v;
            if (!territory.regions.contains(code))
                return QStringLiteral("\"%1\" non è un codice regione (tabella T0: da 01 a 21)").arg(value);
        }
        if (table == QLatin1String("T4") && !territory.municipalities.isEmpty() && !territory.municipalities.contains(v))
            return QStringLiteral("\"%1\" non è il codice catastale di un comune (tabella T4)").arg(value);
        return QString();
    }
    return QString(); // a form this release does not know: no finding
}

// Only rows whose year form is AAAA are judged; with another form, whatever is typed in the year
// is accepted.
QString yearProblem(const TaxCode &c, const QString &year, const QDate &payment)
{
    if (c.year != QLatin1String("AAAA"))
        return QString();
    const QString y = year.trimmed();
    if (blank(y))
        return QStringLiteral("manca l'anno di riferimento");
    if (!digitsOnly(y) || y.size() != 4)
        return QStringLiteral("l'anno di riferimento \"%1\" non è un anno di quattro cifre").arg(year);
    // maxYears is how far the year may run past the payment's: for a payment in 2024 and maxYears
    // 1, 2025 passes and 2026 is refused. Without a valid payment date only the year's shape is
    // checked.
    if (payment.isValid() && y.toInt() > payment.year() + c.maxYears)
        return c.maxYears == 0
                   ? QStringLiteral("l'anno di riferimento %1 è successivo all'anno del versamento (%2)").arg(y).arg(payment.year())
                   : QStringLiteral("l'anno di riferimento %1 supera di più di %2 l'anno del versamento (%3)")
                         .arg(y)
                         .arg(c.maxYears)
                         .arg(payment.year());
    return QString();
}

// An INPS period rule, when it is one of the forms the table uses; anything else is
// words this release does not read, and judges nothing.
struct PeriodRule {
    // Guards the other fields: judgePeriods looks at them only when this is set, so a rule read
    // halfway has no effect.
    bool known = false;
    bool none = false;     // "0": no period
    bool required = false;
    QDate lowest;          // ">=01/1989"
    bool upToPayment = false;  // "<=Data Riscossione"
    bool fromStart = false;    // not before the start period
    bool startYear = false;    // in the start period's year
};

PeriodRule periodRule(const QString &rule)
{
    PeriodRule r;
    // Blanks dropped by hand: a pattern built per call cost more than the rest of a form's rules.
    QString n;
    n.reserve(rule.size());
    for (const QChar c : rule)
        if (c != u' ' && (c < u'\t' || c > u'\r')) // the blanks of the C locale, as before
            n.append(c.toUpper());
    // An empty rule stays unknown and judges nothing, unlike "0", which is known and forbids a
    // period.
    if (n.isEmpty())
        return r;
    if (n == QLatin1String("0")) {
        r.known = r.none = true;
        return r;
    }
    // What follows the month and year form, with blanks gone and letters in capitals; the patterns
    // below are written for that shape and would not match the table's raw text.
    QString rest;
    if (n.startsWith(QLatin1String("MM/AAAA")))
        rest = n.mid(7);
    else if (n.startsWith(QLatin1String("MMAAAA")))
        rest = n.mid(6);
    else
        return r;
    // Set before the rest is understood. It counts only if one of the branches below also sets
    // known, and the "or 0" branch takes it back.
    r.required = true;
    // Static, so each pattern is built once and shared by later calls. "MM/AAAA >= 01/1989 <= Data
    // Riscossione" leaves ">=01/1989<=DATARISCOSSIONE", from which 01 and 1989 are captured. A
    // lower limit without the payment limit does not match and leaves the rule unknown.
    static const QRegularExpression lower(
        QStringLiteral("^>=(\\d{1,2})/(\\d{4})(?:MM/?AAAA)?,?<=DATA(?:DI)?RISCOSSIONE$"));
    static const QRegularExpression upper(QStringLiteral("^<=DATA(?:DI)?RISCOSSIONE$"));
    static const QRegularExpression start(QStringLiteral("^>=(?:PERIODO)?INIZIO(?:PERIODO)?(?:DI)?RIFER[A-Z]*\\.?$"));
    static const QRegularExpression sameYear(
        QStringLiteral("^;DOVEAAAA=AAAAINIZIORIFERIMENTOEMM>=MMINIZIORIFERIMENTO$"));
    if (rest.isEmpty()) {
        r.known = true;
    } else if (rest == QLatin1String("OPPURE0")) {
        // The period is optional: nothing typed or zeros pass, but a typed period must still be a
        // real month and year.
        r.known = true;
        r.required = false;
    } else if (const auto m = lower.match(rest); m.hasMatch()) {
        r.known = r.upToPayment = true;
        // Month and year are captured in the table's order and swapped for QDate. A month such as
        // 13 gives an invalid date, and judgePeriods then skips the lower limit while keeping the
        // one on the payment.
        r.lowest = QDate(m.captured(2).toInt(), m.captured(1).toInt(), 1);
    } else if (upper.match(rest).hasMatch()) {
        r.known = r.upToPayment = true;
    } else if (start.match(rest).hasMatch()) {
        r.known = r.fromStart = true;
    } else if (sameYear.match(rest).hasMatch()) {
        // Sets both flags: the end may not precede the start, and it must also fall in the same
        // year.
        r.known = r.fromStart = r.startYear = true;
    }
    return r;
}

// A month and year typed on the form, or an invalid date; `given` says whether anything was typed.
QDate period(const QString &month, const QString &year, bool *given, bool *wellFormed)
{
    *given = !blank(month) || !blank(year);
    // A month may have one or two digits, a year needs four. A month typed without its year counts
    // as given but not well formed, so it is reported as invalid rather than as missing.
    const QString m = month.trimmed(), y = year.trimmed();
    *wellFormed = digitsOnly(m) && m.size() <= 2 && m.toInt() >= 1 && m.toInt() <= 12 && digitsOnly(y) && y.size() == 4;
    // The day is fixed at 1, so that comparing two dates compares their months.
    return *wellFormed ? QDate(y.toInt(), m.toInt(), 1) : QDate();
}

QString monthYear(const QDate &d)
{
    return d.toString(QStringLiteral("MM/yyyy"));
}

// Appends at most one problem for the start and one for the end. Each chain runs from presence to
// shape to limits, so a limit is tested only on a period that could be read.
void judgePeriods(const Line &l, const InpsReason &r, const QDate &payment, QStringList &problems)
{
    bool fromGiven = false, fromOk = false, toGiven = false, toOk = false;
    const QDate from = period(l.fromMonth, l.fromYear, &fromGiven, &fromOk);
    const QDate to = period(l.toMonth, l.toYear, &toGiven, &toOk);
    // Cut to the first of the month to match the periods: with a payment on 16/03/2024, period
    // 03/2024 passes and 04/2024 is too late. An unknown payment date leaves this invalid and
    // switches the limit off.
    const QDate paid = payment.isValid() ? QDate(payment.year(), payment.month(), 1) : QDate();

    const PeriodRule s = periodRule(r.start);
    if (s.known) {
        if (s.none && fromGiven)
            problems << QStringLiteral("la causale non vuole il periodo \"da mm/aaaa\" (la tabella indica 0)");
        else if (s.required && !fromGiven)
            problems << QStringLiteral("manca il periodo \"da mm/aaaa\" (la tabella: %1)").arg(r.start);
        else if (fromGiven && !fromOk)
            problems << QStringLiteral("il periodo \"da\" %1/%2 non è un mese e un anno validi").arg(l.fromMonth, l.fromYear);
        else if (fromOk && s.lowest.isValid() && from < s.lowest)
            problems << QStringLiteral("il periodo \"da\" %1 è anteriore al %2 (la tabella: %3)")
                            .arg(monthYear(from), monthYear(s.lowest), r.start);
        else if (fromOk && s.upToPayment && paid.isValid() && from > paid)
            problems << QStringLiteral("il periodo \"da\" %1 è successivo al mese del versamento (%2)")
                            .arg(monthYear(from), monthYear(paid));
    }
    const PeriodRule e = periodRule(r.end);
    // The end is compared with the start only when both are well formed. From 11/2023 to 01/2024
    // is in order, yet it breaks a same-year rule.
    if (e.known) {
        if (e.none && toGiven)
            problems << QStringLiteral("la causale non vuole il periodo \"a mm/aaaa\" (la tabella indica 0)");
        else if (e.required && !toGiven)
            problems << QStringLiteral("manca il periodo \"a mm/aaaa\" (la tabella: %1)").arg(r.end);
        else if (toGiven && !toOk)
            problems << QStringLiteral("il periodo \"a\" %1/%2 non è un mese e un anno validi").arg(l.toMonth, l.toYear);
        else if (toOk && fromOk && e.fromStart && to < from)
            problems << QStringLiteral("il periodo \"a\" %1 è anteriore al periodo \"da\" %2").arg(monthYear(to), monthYear(from));
        else if (toOk && fromOk && e.startYear && to.year() != from.year())
            problems << QStringLiteral("il periodo \"a\" %1 deve essere nello stesso anno del periodo \"da\" %2")
                            .arg(monthYear(to), monthYear(from));
        else if (toOk && e.upToPayment && paid.isValid() && to > paid)
            problems << QStringLiteral("il periodo \"a\" %1 è successivo al mese del versamento (%2)")
                            .arg(monthYear(to), monthYear(paid));
    }
}

QString codesTableName(const Tables &tables)
{
    return officialcodes::describe(tables.codesSource);
}

// Where a code sits when not in this section's table.
QString elsewhere(const QVector<const TaxCode *> &rows)
{
    // Each kind is named once, in the order of the rows. No rows would give an empty text, so
    // callers first make sure there is at least one.
    QStringList kinds;
    for (const TaxCode *c : rows)
        if (!kinds.contains(c->kind))
            kinds << c->kind;
    return kinds.join(QStringLiteral(", "));
}

} // namespace

// Asks the callback for every column by name, so the caller decides where the text comes from.
// Reference, year and periods are kept as typed; the checks trim them and the messages quote them.
Form fromColumns(const std::function<QString(const QString &column)> &column, const QDate &payment)
{
    Form form;
    form.payment = payment;
    form.office = column(QStringLiteral("er_couff"));
    form.deed = column(QStringLiteral("er_coatto"));
    // Text that cannot be read as an amount counts as no amount, just like zero or a negative one;
    // the usage check then sees that side as unused.
    const auto positive = [](const QString &text) {
        const std::optional<Decimal> d = formats::parseAmount(text.trimmed());
        return d && d->units() > 0;
    };
    for (const f24::Section &sec : f24::sections()) {
        // Only the four sections that judge knows produce lines; other digits are left out here.
        if (sec.digit < 1 || sec.digit > 4)
            continue;
        for (int n = 1; n <= sec.lines; ++n) {
            Line l;
            l.section = sec.digit;
            l.line = n;
            for (const f24::LineColumn &c : sec.columns) {
                const QString v = column(f24::Section::columnName(c, n));
                switch (c.role) {
                case f24::Role::TaxCode:
                    l.code = v.trimmed();
                    break;
                case f24::Role::Month:
                    l.reference = v;
                    break;
                case f24::Role::Year:
                    l.year = v;
                    break;
                case f24::Role::Region:
                case f24::Role::Municipality:
                    // A region field keeps its first two characters, a municipality field its
                    // whole text.
                    l.place = v.left(c.role == f24::Role::Region ? 2 : v.size()).trimmed();
                    break;
                case f24::Role::Debit:
                    l.debit = positive(v);
                    break;
                case f24::Role::Credit:
                    l.credit = positive(v);
                    break;
                case f24::Role::FromMonth:
                    l.fromMonth = v;
                    break;
                case f24::Role::FromYear:
                    l.fromYear = v;
                    break;
                case f24::Role::ToMonth:
                    l.toMonth = v;
                    break;
                case f24::Role::ToYear:
                    l.toYear = v;
                    break;
                default:
                    break;
                }
            }
            if (!l.code.isEmpty())
                form.lines << l;
        }
    }
    return form;
}

Territory Territory::delivered()
{
    // Starts with empty sets and only adds to them, so a data file that yields no usable rows
    // leaves its set empty, and referenceProblem skips that check.
    Territory t;
    for (const QStringList &r : deliveredschema::readDataFile(QStringLiteral(":/schema/regioni.tsv")).rows)
        if (!r.isEmpty() && r.first().toInt() > 0)
            t.regions << QString::number(r.first().toInt()).rightJustified(2, QLatin1Char('0'));
    // Only four-character codes are taken, in capitals, because the typed value is also put in
    // capitals before the lookup.
    for (const QStringList &r : deliveredschema::readDataFile(QStringLiteral(":/schema/comuni.tsv")).rows)
        if (!r.isEmpty() && r.first().trimmed().size() == 4)
            t.municipalities << r.first().trimmed().toUpper();
    return t;
}

Territory Territory::of(DataModule &dm)
{
    Territory t = delivered();
    // The database list replaces the delivered one instead of adding to it, so a municipality
    // absent from the database is refused. If the database gives no usable code, the set stays
    // empty and municipalities are not judged.
    t.municipalities.clear();
    UnitOfWork work(dm.db);
    for (const QVariantMap &r : work.rows(QStringLiteral("SELECT id FROM comuni")))
        if (const QString id = r.value(QStringLiteral("id")).toString().trimmed().toUpper(); id.size() == 4)
            t.municipalities << id;
    work.commit();
    return t;
}

QString Finding::describe() const
{
    QString where = QStringLiteral("Sezione %1, riga %2").arg(sectionName(section)).arg(line);
    // Section 2 holds INPS reasons, hence the other label; without a code the brackets are left
    // out.
    if (!code.isEmpty())
        where += (section == 2 ? QStringLiteral(" (causale %1)") : QStringLiteral(" (codice %1)")).arg(code);
    return where + QStringLiteral(": ") + text;
}

QString listed(const QVector<Finding> &findings)
{
    QStringList lines;
    for (const Finding &f : findings)
        lines << QStringLiteral("- ") + f.describe();
    return lines.join(QLatin1Char('\n'));
}

// The short form of judge for a single code: it covers the table lookup and the usage, not the
// reference, year, periods or office codes. A line here carries one amount, so not being a credit
// means being a debit.
QString codeProblem(int section, const QString &code, bool credit, const Tables &tables)
{
    const QString c = code.trimmed().toUpper();
    if (section == 2) {
        if (tables.reasons.isEmpty())
            return QString();
        const InpsReason *r = tables.reason(c);
        if (!r)
            return QStringLiteral("la causale %1 non è nella tabella ufficiale delle causali INPS (%2)")
                .arg(c, officialcodes::describe(tables.inpsSource));
        return usageProblem(r->usage, !credit, credit);
    }
    if (section != 1 && section != 3 && section != 4)
        return QString();
    if (tables.codes.isEmpty())
        return QString();
    const QVector<const TaxCode *> rows = tables.code(c);
    // A code can have several rows of different kinds; the first one belonging to the section
    // settles the answer, and the checks below run only when none does.
    for (const TaxCode *t : rows)
        if (ofSection(*t, section))
            return usageProblem(t->usage, !credit, credit);
    if (section == 4) {
        // IMU codes are published elsewhere: only a code of another kind is refused.
        if (rows.isEmpty())
            return QString();
        return QStringLiteral("il codice %1 non è un tributo locale (nella tabella ufficiale è: %2)").arg(c, elsewhere(rows));
    }
    if (!rows.isEmpty())
        return QStringLiteral("il codice %1 non è della sezione %2 (nella tabella ufficiale è: %3)")
            .arg(c, sectionName(section), elsewhere(rows));
    return QStringLiteral("il codice %1 non è nella tabella ufficiale dei codici tributo (%2)").arg(c, codesTableName(tables));
}

// Findings come out in the order of the lines, and one line may give several. The detailed checks
// need a table row, so a code not found in its section gives just that one finding.
QVector<Finding> judge(const Form &form, const Tables &tables, const Territory &territory)
{
    QVector<Finding> out;
    for (const Line &l : form.lines) {
        const QString code = l.code.trimmed().toUpper();
        if (code.isEmpty())
            continue;
        QStringList problems;
        if (l.section == 2) {
            // Skips this line only: with the INPS table missing, lines of the other sections are
            // still judged.
            if (tables.reasons.isEmpty())
                continue;
            const InpsReason *r = tables.reason(code);
            if (!r) {
                problems << QStringLiteral("la causale non è nella tabella ufficiale delle causali INPS (%1)")
                                .arg(officialcodes::describe(tables.inpsSource));
            } else {
                if (const QString u = usageProblem(r->usage, l.debit, l.credit); !u.isEmpty())
                    problems << QStringLiteral("la causale ") + u;
                judgePeriods(l, *r, form.payment, problems);
            }
        } else if (l.section == 1 || l.section == 3 || l.section == 4) {
            if (tables.codes.isEmpty())
                continue;
            const QVector<const TaxCode *> rows = tables.code(code);
            const TaxCode *c = nullptr;
            // The first row of the right section supplies the usage, reference form and year rule;
            // later rows for the same code are not consulted.
            for (const TaxCode *t : rows)
                if (ofSection(*t, l.section)) {
                    c = t;
                    break;
                }
            if (!c) {
                if (l.section == 4 && rows.isEmpty())
                    continue; // an IMU code, published elsewhere
                // Rows exist at this point, since the empty case has already moved on, so there is
                // a kind to name.
                if (l.section == 4)
                    problems << QStringLiteral("il codice non è un tributo locale (nella tabella ufficiale è: %1)")
                                    .arg(elsewhere(rows));
                else if (!rows.isEmpty())
                    problems << QStringLiteral("il codice non è della sezione %1 (nella tabella ufficiale è: %2)")
                                    .arg(sectionName(l.section), elsewhere(rows));
                else
                    problems << QStringLiteral("il codice non è nella tabella ufficiale dei codici tributo (%1)")
                                    .arg(codesTableName(tables));
            } else {
                if (const QString u = usageProblem(c->usage, l.debit, l.credit); !u.isEmpty())
                    problems << QStringLiteral("il codice ") + u;
                if (const QString p = referenceProblem(c->reference, l.reference, territory); !p.isEmpty())
                    problems << p;
                if (const QString p = yearProblem(*c, l.year, form.payment); !p.isEmpty())
                    problems << p;
                // Office and deed codes belong to the whole form, so when one is missing each
                // ERARIO line that needs it gets its own finding.
                if (l.section == 1 && c->office == QLatin1String("SI") && form.office.trimmed().isEmpty())
                    problems << QStringLiteral("il codice vuole il codice ufficio, che manca");
                if (l.section == 1 && c->deed == QLatin1String("SI") && form.deed.trimmed().isEmpty())
                    problems << QStringLiteral("il codice vuole il codice atto, che manca");
            }
        }
        // The finding carries the trimmed code in capitals, not the text as typed.
        for (const QString &p : std::as_const(problems))
            out << Finding{l.section, l.line, code, p};
    }
    return out;
}

// A fixed text that judge and codeProblem do not add themselves; the caller shows it beside their
// findings.
QString newerTableHint()
{
    return QStringLiteral("Se il codice è nuovo, caricare la tabella aggiornata dell'Agenzia delle Entrate: menu Tabelle, "
                          "\"Aggiorna tabelle codici ufficiali\" (o versia-cli codici aggiorna FILE).");
}

} // namespace f24rules
