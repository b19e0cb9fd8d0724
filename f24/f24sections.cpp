/*
 * Holds the single table of the form's six sections and the lookups that turn it into column
 * names, captions and places. build() fills the table once, on the first call of sections();
 * section(), lineColumn() and place() then hand out pointers into existing sections, so callers
 * own nothing. A line column exists only as a prefix plus a line number: columnName() joins the
 * two, place() takes them apart, and label() builds on place() to name a column for the user. The
 * order of the sections matters, because label() steps back from an untitled section to the one
 * before it.
 */
#include "f24sections.h"

#include <QStringList>

namespace f24 {

namespace {

constexpr const char *kDebitHeading = "importi a debito versati";
constexpr const char *kCreditHeading = "importi a credito compensati";

// Debit columns share kind, limit and role, so sums find them by role and not by name. The body
// column stays null: an amount has no default to take from the body.
LineColumn debit(const char *prefix, const char *caption = "Imp.debito vers.")
{
    return {prefix, Kind::Amount, 12, Role::Debit, caption, kDebitHeading};
}

LineColumn credit(const char *prefix, const char *heading = kCreditHeading)
{
    return {prefix, Kind::Amount, 12, Role::Credit, "Imp.credito comp.", heading};
}

// The caption is left empty because label() makes it from the section's letters, as in "Totale A".
Single total(const char *column)
{
    return {column, Kind::Total, 0, Role::Total, ""};
}

// The values are positional and must follow the member order of Section, LineColumn and Single. In
// a line column the sixth value is the printed heading and the seventh the body's column; in a
// single the sixth is already the body's column.
QList<Section> build()
{
    QList<Section> s;
    // Six lines give er_trib1 to er_trib6, and likewise for the other prefixes. The office and
    // deed codes sit in the tail, so they exist once and carry no line number.
    s.append(Section{1, "Sezione ERARIO", 6, {},
        {{"er_trib", Kind::Text, 4, Role::TaxCode, "Cod.trib.", "codice tributo"},
         {"er_mese", Kind::Text, 5, Role::Month, "r/r/p/m", "rateazione/regione/\nprov./mese rif."},
         {"er_anno", Kind::Year, 4, Role::Year, "Anno rif.", "anno di\nriferimento"},
         debit("er_imp"),
         credit("er_impc")},
        {},
        total("er_tot"), total("er_totc"), total("er_saldo"),
        {{"er_couff", Kind::Text, 4, Role::Office, "Cod.uff."},
         {"er_coatto", Kind::Text, 11, Role::Reference, "Codice atto"}},
        'A', 'B'});
    // A period takes four columns, a month and a year for each end. The year's printed heading is
    // empty because the month's heading already covers both halves.
    s.append(Section{2, "Sezione INPS", 4, {},
        {{"inps_sede", Kind::Text, 4, Role::Office, "Cod.sede", "codice\nsede", "sede_inps"},
         {"inps_contr", Kind::Text, 4, Role::TaxCode, "Contr.", "codice\ncontributo"},
         {"inps_matr", Kind::Text, 17, Role::Reference, "Matric./cod Inps/filiale az.",
          "matricola INPS/codice INPS/\nfiliale azienda"},
         {"inps_dam", Kind::Text, 2, Role::FromMonth, "da mm", "da mm/aaaa"},
         {"inps_daa", Kind::Year, 4, Role::FromYear, "/aaaa", ""},
         {"inps_am", Kind::Text, 2, Role::ToMonth, "a mm", "a mm/aaaa"},
         {"inps_aa", Kind::Year, 4, Role::ToYear, "/aaaa", ""},
         debit("inps_imp"),
         credit("inps_impc")},
        {},
        total("inps_tot"), total("inps_totc"), total("inps_saldo"),
        {},
        'C', 'D'});
    s.append(Section{3, "Sezione REGIONI", 4, {},
        {{"reg_cod", Kind::Region, 2, Role::Region, "Cod.reg.", "codice\nregione"},
         {"reg_trib", Kind::Text, 4, Role::TaxCode, "Tributo", "codice tributo"},
         {"reg_mese", Kind::Text, 5, Role::Month, "Rat./mese", "rateazione/\nmese rif."},
         {"reg_anno", Kind::Year, 4, Role::Year, "Anno rif.", "anno di\nriferimento"},
         debit("reg_imp"),
         credit("reg_impc")},
        {},
        total("reg_tot"), total("reg_totc"), total("reg_saldo"),
        {},
        'E', 'F'});
    // The deduction is a single before the totals, not a line column, so sums over the columns by
    // role do not pick it up.
    s.append(Section{4, "Sezione IMU e altri tributi locali", 4, {},
        {{"ici_cod", Kind::Text, 4, Role::Municipality, "Cod.ente", "codice ente/\ncodice comune"},
         {"ici_trib", Kind::Text, 4, Role::TaxCode, "Tributo", "codice tributo"},
         {"ici_mese", Kind::Text, 5, Role::Month, "Rat./mese", "rateazione/\nmese rif."},
         {"ici_anno", Kind::Year, 4, Role::Year, "Anno rif.", "anno di\nriferimento"},
         debit("ici_imp"),
         credit("ici_impc")},
        {{"ici_detr", Kind::Amount, 14, Role::Deduction, "Detrazione"}},
        total("ici_tot"), total("ici_totc"), total("ici_saldo"),
        {},
        'G', 'H'});
    // No column here has the tax-code role, so code that looks for one must cope with finding
    // none.
    s.append(Section{5, "Sezione Altri enti previdenziali ed assicurativi", 3, {},
        {{"inail_cod", Kind::Text, 5, Role::Office, "Cod.sede", "codice sede", "sede_inail"},
         {"inail_pos", Kind::Text, 8, Role::Reference, "Num.", "codice ditta", "n_inail"},
         {"inail_cc", Kind::Text, 2, Role::Reference, "c.c.", "c.c", "cc_inail"},
         {"inail_n", Kind::Text, 6, Role::Reference, "N.rif.", "numero di\nriferimento", "rif_inail"},
         {"inail_caus", Kind::Text, 1, Role::Reference, "Caus.", "causale", "caus_inail"},
         debit("inail_imp"),
         credit("inail_impc")},
        {},
        total("inail_tot"), total("inail_totc"), total("inail_saldo"),
        {},
        'I', 'L'});
    s.append(Section{6, nullptr, 2,
        {{"inail_ce", Kind::Text, 6, Role::Office, "Cod.ente", "ente_inail2"}},
        {{"inail_cs", Kind::Text, 5, Role::Office, "Cod.sede", "codice sede", "sede_inail2"},
         {"inail_contr", Kind::Text, 4, Role::TaxCode, "Caus.contr.", "causale\ncontributo"},
         {"inail_cp", Kind::Text, 9, Role::Reference, "Cod.posiz.", "codice posizione", "pos_inail2"},
         {"inail_dam", Kind::Text, 2, Role::FromMonth, "da mm", "da mm/aaaa"},
         {"inail_daa", Kind::Year, 4, Role::FromYear, "/aaaa", ""},
         {"inail_am", Kind::Text, 2, Role::ToMonth, "a mm", "a mm/aaaa"},
         {"inail_aa", Kind::Year, 4, Role::ToYear, "/aaaa", ""},
         debit("inail_imp2", "Imp.deb. vers."),
         credit("inail_impc2")},
        {},
        total("inail_tot2"), total("inail_totc2"), total("inail_saldo2"),
        {},
        'M', 'N'});
    return s;
}

} // namespace

QString Section::columnName(const LineColumn &c, int line)
{
    return QLatin1String(c.prefix) + QString::number(line);
}

// The prefix must match whole and without a line number: "er_imp" is found, "er_imp1" gives null.
const LineColumn *Section::lineColumn(const char *prefix) const
{
    for (const LineColumn &c : columns)
        if (qstrcmp(c.prefix, prefix) == 0)
            return &c;
    return nullptr;
}

QStringList Section::roleColumns(Role role) const
{
    QStringList out;
    // A column runs through its lines before the next column starts. Debits of ERARIO come out as
    // er_imp1 to er_imp6; a role with several columns, such as Reference, gives all lines of the
    // first, then all of the second.
    for (const LineColumn &c : columns)
        if (c.role == role)
            for (int line = 1; line <= lines; ++line)
                out << columnName(c, line);
    return out;
}

// Only the local taxes have one, ici_detr; elsewhere the string is null.
QString Section::deductionColumn() const
{
    for (const Single &s : beforeTotals)
        if (s.role == Role::Deduction)
            return QLatin1String(s.column);
    return QString();
}

QString Section::debitCaption() const
{
    return QStringLiteral("Totale ") + QLatin1Char(debitLetter);
}

QString Section::creditCaption() const
{
    return QStringLiteral("Totale ") + QLatin1Char(creditLetter);
}

QString Section::balanceCaption() const
{
    return QStringLiteral("Saldo (%1-%2)").arg(QChar::fromLatin1(debitLetter)).arg(QChar::fromLatin1(creditLetter));
}

const QList<Section> &sections()
{
    // Built on first use and constant from then on, so addresses of its sections, columns and
    // singles stay valid and can be compared, as label() does.
    static const QList<Section> s = build();
    return s;
}

// An unknown name gives a Place whose section is null; callers must test that before using the
// rest.
Place place(const QString &column)
{
    for (const Section &s : sections()) {
        for (const LineColumn &c : s.columns) {
            const QLatin1String prefix(c.prefix);
            if (!column.startsWith(prefix))
                continue;
            bool ok = false;
            const int line = QStringView(column).mid(prefix.size()).toInt(&ok);
            if (ok && line >= 1 && line <= s.lines && Section::columnName(c, line) == column)
                return {&s, &c, nullptr, line};
        }
        for (const QList<Single> *list : {&s.head, &s.beforeTotals, &s.tail})
            for (const Single &single : *list)
                if (column == QLatin1String(single.column))
                    return {&s, nullptr, &single, 0};
        // The address of the section's own member is returned, which lets label() tell debit
        // total, credit total and balance apart.
        for (const Single *single : {&s.debitTotal, &s.creditTotal, &s.balance})
            if (column == QLatin1String(single->column))
                return {&s, nullptr, single, 0};
    }
    return {};
}

const Section *section(int digit)
{
    for (const Section &s : sections())
        if (s.digit == digit)
            return &s;
    return nullptr;
}

QString label(const QString &column)
{
    if (column == QLatin1String("data"))
        return QStringLiteral("Data registrazione F24");
    if (column == QLatin1String("tot_gen"))
        return QStringLiteral("SALDO FINALE");
    const Place p = place(column);
    if (!p.section)
        return column;
    // The second block of the other bodies is shown inside the group before it.
    const Section *group = p.section;
    // Stepping the pointer back works because the list stores its sections side by side; the test
    // against the first one stops it at the start. So inail_cs2 reads "Sezione Altri enti
    // previdenziali ed assicurativi, riga 2, Cod.sede".
    while (!group->title && group != &sections().first())
        --group;
    QString caption;
    if (p.column)
        caption = QStringLiteral("riga %1, %2").arg(p.line).arg(QString::fromUtf8(p.column->caption));
    else if (p.single == &p.section->debitTotal)
        caption = p.section->debitCaption();
    else if (p.single == &p.section->creditTotal)
        caption = p.section->creditCaption();
    else if (p.single == &p.section->balance)
        caption = p.section->balanceCaption();
    else
        caption = QString::fromUtf8(p.single->caption);
    return QString::fromUtf8(group->title) + QStringLiteral(", ") + caption;
}

} // namespace f24
