#include "f24sections.h"

#include <QStringList>

namespace f24 {

namespace {

constexpr const char *kDebitHeading = "importi a debito versati";
// The paper model spells it this way everywhere but in ERARIO.
constexpr const char *kCreditHeading = "importi a credito conpensati";

LineColumn debit(const char *prefix, int fieldColumn, const char *caption = "Imp.debito vers.")
{
    return {prefix, fieldColumn, Kind::Amount, 12, Role::Debit, caption, kDebitHeading};
}

LineColumn credit(const char *prefix, int fieldColumn, const char *heading = kCreditHeading)
{
    return {prefix, fieldColumn, Kind::Amount, 12, Role::Credit, "Imp.credito comp.", heading};
}

Single total(const char *column, const char *field)
{
    return {column, field, Kind::Total, 0, Role::Total, ""};
}

QList<Section> build()
{
    QList<Section> s;
    s.append(Section{1, "Sezione ERARIO", 6, {},
        {{"er_trib", 1, Kind::Text, 4, Role::TaxCode, "Cod.trib.", "codice tributo"},
         {"er_mese", 2, Kind::Text, 5, Role::Month, "r/r/p/m", "rateazione/regione/\nprov./mese rif."},
         {"er_anno", 3, Kind::Year, 4, Role::Year, "Anno rif.", "anno di\nriferimento"},
         debit("er_imp", 4),
         credit("er_impc", 5, "importi a credito compensati")},
        {},
        total("er_tot", "edt_147"), total("er_totc", "edt_157"), total("er_saldo", "edt_161"),
        {{"er_couff", "edt_117", Kind::Text, 4, Role::Office, "Cod.uff."},
         {"er_coatto", "edt_127", Kind::Text, 11, Role::Reference, "Codice atto"}},
        'A', 'B'});
    s.append(Section{2, "Sezione INPS", 4, {},
        {{"inps_sede", 1, Kind::Text, 4, Role::Office, "Cod.sede", "codice\nsede", "sede_inps"},
         {"inps_contr", 2, Kind::Text, 4, Role::TaxCode, "Contr.", "codice\ncontributo"},
         {"inps_matr", 3, Kind::Text, 17, Role::Reference, "Matric./cod Inps/filiale az.",
          "matricola INPS/codice INPS/\nfiliale azienda"},
         {"inps_dam", 4, Kind::Text, 2, Role::FromMonth, "da mm", "da mm/aaaa"},
         {"inps_daa", 5, Kind::Year, 4, Role::FromYear, "/aaaa", ""},
         {"inps_am", 6, Kind::Text, 2, Role::ToMonth, "a mm", "a mm/aaaa"},
         {"inps_aa", 7, Kind::Year, 4, Role::ToYear, "/aaaa", ""},
         debit("inps_imp", 8),
         credit("inps_impc", 9)},
        {},
        total("inps_tot", "edt_285"), total("inps_totc", "edt_295"), total("inps_saldo", "edt_2101"),
        {},
        'C', 'D'});
    s.append(Section{3, "Sezione REGIONI", 4, {},
        {{"reg_cod", 1, Kind::Region, 2, Role::Region, "Cod.reg.", "codice\nregione"},
         {"reg_trib", 2, Kind::Text, 4, Role::TaxCode, "Tributo", "codice tributo"},
         {"reg_mese", 3, Kind::Text, 5, Role::Month, "Rat./mese", "rateazione/\nmese rif."},
         {"reg_anno", 4, Kind::Year, 4, Role::Year, "Anno rif.", "anno di\nriferimento"},
         debit("reg_imp", 5),
         credit("reg_impc", 6)},
        {},
        total("reg_tot", "edt_355"), total("reg_totc", "edt_365"), total("reg_saldo", "edt_371"),
        {},
        'E', 'F'});
    s.append(Section{4, "Sezione IMU e altri tributi locali", 4, {},
        {{"ici_cod", 1, Kind::Text, 4, Role::Municipality, "Cod.ente", "codice ente/\ncodice comune"},
         {"ici_trib", 2, Kind::Text, 4, Role::TaxCode, "Tributo", "codice tributo"},
         {"ici_mese", 3, Kind::Text, 5, Role::Month, "Rat./mese", "rateazione/\nmese rif."},
         {"ici_anno", 4, Kind::Year, 4, Role::Year, "Anno rif.", "anno di\nriferimento"},
         debit("ici_imp", 5),
         credit("ici_impc", 6)},
        {{"ici_detr", "edt_435", Kind::Amount, 14, Role::Deduction, "Detrazione"}},
        total("ici_tot", "edt_455"), total("ici_totc", "edt_465"), total("ici_saldo", "edt_471"),
        {},
        'G', 'H'});
    s.append(Section{5, "Sezione Altri enti previdenziali ed assicurativi", 3, {},
        {{"inail_cod", 1, Kind::Text, 5, Role::Office, "Cod.sede", "codice sede", "sede_inail"},
         {"inail_pos", 2, Kind::Text, 8, Role::Reference, "Num.", "codice ditta", "n_inail"},
         {"inail_cc", 3, Kind::Text, 2, Role::Reference, "c.c.", "c.c", "cc_inail"},
         {"inail_n", 4, Kind::Text, 6, Role::Reference, "N.rif.", "numero di\nriferimento", "rif_inail"},
         {"inail_caus", 5, Kind::Text, 1, Role::Reference, "Caus.", "causale", "caus_inail"},
         debit("inail_imp", 6),
         credit("inail_impc", 7)},
        {},
        total("inail_tot", "edt_564"), total("inail_totc", "edt_574"), total("inail_saldo", "edt_581"),
        {},
        'I', 'L'});
    s.append(Section{6, nullptr, 2,
        {{"inail_ce", "edt_611", Kind::Text, 6, Role::Office, "Cod.ente", "ente_inail2"}},
        {{"inail_cs", 2, Kind::Text, 5, Role::Office, "Cod.sede", "codice sede", "sede_inail2"},
         {"inail_contr", 3, Kind::Text, 4, Role::TaxCode, "Caus.contr.", "causale\ncontributo"},
         {"inail_cp", 4, Kind::Text, 9, Role::Reference, "Cod.posiz.", "codice posizione", "pos_inail2"},
         {"inail_dam", 5, Kind::Text, 2, Role::FromMonth, "da mm", "da mm/aaaa"},
         {"inail_daa", 6, Kind::Year, 4, Role::FromYear, "/aaaa", ""},
         {"inail_am", 7, Kind::Text, 2, Role::ToMonth, "a mm", "a mm/aaaa"},
         {"inail_aa", 8, Kind::Year, 4, Role::ToYear, "/aaaa", ""},
         debit("inail_imp2", 9, "Imp.deb. vers."),
         credit("inail_impc2", 10)},
        {},
        total("inail_tot2", "edt_693"), total("inail_totc2", "edt_6103"), total("inail_saldo2", "edt_6111"),
        {},
        'M', 'N'});
    return s;
}

} // namespace

QString Section::fieldName(const LineColumn &c, int line) const
{
    return QStringLiteral("edt_%1%2%3").arg(digit).arg(c.fieldColumn).arg(line);
}

QString Section::columnName(const LineColumn &c, int line)
{
    return QLatin1String(c.prefix) + QString::number(line);
}

QStringList Section::fields(Role role) const
{
    QStringList out;
    for (const LineColumn &c : columns)
        if (c.role == role)
            for (int line = 1; line <= lines; ++line)
                out << fieldName(c, line);
    return out;
}

QString Section::deductionField() const
{
    for (const Single &s : beforeTotals)
        if (s.role == Role::Deduction)
            return QLatin1String(s.field);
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
    static const QList<Section> s = build();
    return s;
}

FieldPlace place(const QString &field)
{
    for (const Section &s : sections()) {
        for (const LineColumn &c : s.columns)
            for (int line = 1; line <= s.lines; ++line)
                if (s.fieldName(c, line) == field)
                    return {&s, &c, nullptr, line};
        for (const QList<Single> *list : {&s.head, &s.beforeTotals, &s.tail})
            for (const Single &single : *list)
                if (field == QLatin1String(single.field))
                    return {&s, nullptr, &single, 0};
        for (const Single *single : {&s.debitTotal, &s.creditTotal, &s.balance})
            if (field == QLatin1String(single->field))
                return {&s, nullptr, single, 0};
    }
    return {};
}

QString fieldLabel(const QString &field)
{
    if (field == QLatin1String("mke_data"))
        return QStringLiteral("Data registrazione F24");
    if (field == QLatin1String("edt_saldo"))
        return QStringLiteral("SALDO FINALE");
    const FieldPlace p = place(field);
    if (!p.section)
        return field;
    // The second block of the other bodies is shown inside the group before it.
    const Section *group = p.section;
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
