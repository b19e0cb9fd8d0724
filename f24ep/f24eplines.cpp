/*
 * Describes the form as fixed lists that the other functions are built from. fields() spreads the
 * 8 line fields over the 22 lines and adds the 12 header fields, 188 columns in all, and
 * fieldOfColumn finds one of them by name. columns() and updateColumns() give column names in two
 * different orders, typedText applies a field's typing rule, and lineDefaults proposes a line's
 * values by section letter. The lists are built at the first call and kept, so references and
 * pointers into them stay valid.
 */
#include "f24eplines.h"

#include <QHash>

namespace f24ep {

const QList<LineField> &lineFields()
{
    // The order of these rows sets the column order within a line in fields() and columns().
    // updateColumns() names the prefixes itself, so a new one has to be added there as well.
    static const QList<LineField> fields = {
        {"sez", Kind::Section, 0, "Sezione"},
        {"trib", Kind::Text, 6, "Tributo"},
        {"ente", Kind::Text, 5, "Codice"},
        {"ei", Kind::Text, 17, "Estremi identificat."},
        {"mm", Kind::Plain, 6, "Rifer. A"},
        {"aa", Kind::Digits, 6, "Rifer. B"},
        {"imp", Kind::Amount, 12, "Imp.debito vers."},
        {"cred", Kind::Amount, 12, "Imp.credito"},
    };
    return fields;
}

QString columnName(const LineField &f, int line)
{
    return QLatin1String(f.prefix) + QString::number(line);
}

QString columnName(const char *prefix, int line)
{
    return QLatin1String(prefix) + QString::number(line);
}

const QList<HeaderField> &headerFields()
{
    static const QList<HeaderField> list = {
        {"id", Kind::Id, 0, "Numero"},
        {"data", Kind::Date, 10, "Data versamento F24 EP"},
        {"tot_imp", Kind::Total, 0, "SALDO FINALE"},
        {"note", Kind::Plain, 1200, "NOTE"},
        {"tot_deb", Kind::Total, 0, "TOTALI (debito)"},
        {"tot_cred", Kind::Total, 0, "TOTALI (credito)"},
        {"codice_altri", Kind::Plain, 2, "Versamento effettuato in qualità di"},
        {"descr_altri", Kind::Plain, 150, "Descrizione del versamento per conto di altri"},
        {"cf_altri", Kind::Plain, 16, "C.F. del soggetto per cui versare"},
        {"cod_uff", Kind::Plain, 3, "COD. UFF."},
        {"cod_atto", Kind::Plain, 11, "CODICE ATTO"},
        {"id_trib_loc", Kind::Plain, 18, "IDENTIFICATIVO OPERAZIONE TRIBUTI LOCALI"},
    };
    return list;
}

const QList<Field> &fields()
{
    static const QList<Field> list = [] {
        QList<Field> l;
        // Line n starts at index (n - 1) * 8, so "trib3" is at 2 * 8 + 1 = 17.
        for (int line = 1; line <= kLines; ++line)
            for (const LineField &f : lineFields())
                l << Field{columnName(f, line), f.kind, f.limit,
                           QStringLiteral("Riga %1, %2").arg(line).arg(QLatin1String(f.caption))};
        for (const HeaderField &h : headerFields())
            l << Field{QLatin1String(h.column), h.kind, h.limit, QString::fromUtf8(h.caption)};
        return l;
    }();
    return list;
}

const Field *fieldOfColumn(const QString &column)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < fields().size(); ++i)
            h.insert(fields().at(i).column, i);
        return h;
    }();
    const auto it = index.constFind(column);
    // The pointer goes into the list fields() keeps: the caller must not delete it, and has to
    // test for null. Names match by exact case.
    return it == index.constEnd() ? nullptr : &fields().at(*it);
}

std::optional<QString> typedText(const Field &f, const QString &text)
{
    switch (f.kind) {
    case Kind::Section:
    case Kind::Total:
    case Kind::Id:
        return std::nullopt;
    case Kind::Digits:
        // One wrong character refuses the whole text, even past the limit, because the check comes
        // before the cut: "20a5" gives nullopt, "2025031" gives "202503".
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        return text.left(f.limit);
    case Kind::Text:
        // "892e" becomes "892E".
        return text.left(f.limit).toUpper();
    default:
        // Limit 0 means no cut; without the test left(0) would empty the text. Amounts come this
        // way with letters and all, and are judged when the totals are summed.
        return f.limit > 0 ? text.left(f.limit) : text;
    }
}

const QStringList &sectionLabels()
{
    // The first characters must differ from one another, since a section is found again by that
    // letter alone.
    static const QStringList labels = {"F) ERARIO", "I) INPS",  "R) REGIONI",    "S) ENTI LOCALI",
                                       "N) INAIL",  "Q) INPDAP", "W) FONDO PENS."};
    return labels;
}

QChar sectionLetter(const QString &label)
{
    // A line without a section gives a null letter, which callers can test with isNull().
    return label.isEmpty() ? QChar() : label.at(0);
}

QString sectionLabel(QChar letter)
{
    for (const QString &l : sectionLabels())
        if (l.at(0) == letter)
            return l;
    return QString();
}

const QStringList &columns()
{
    static const QStringList list = [] {
        // These 4, the 176 line columns and the 8 below are the same 188 names as in fields(), in
        // another order.
        QStringList c = {"id", "data", "tot_imp", "note"};
        for (int line = 1; line <= kLines; ++line)
            for (const LineField &f : lineFields())
                c << columnName(f, line);
        c << QStringList{"tot_deb", "tot_cred", "codice_altri", "descr_altri", "cf_altri", "cod_uff", "cod_atto",
                         "id_trib_loc"};
        return c;
    }();
    return list;
}

const QStringList &updateColumns()
{
    static const QStringList list = [] {
        QStringList c;
        // Runs by field and then by line, sez1 to sez22 before trib1, the opposite of columns().
        // F24EpForm builds its layout on this order. With the 10 names below it makes 186: id and
        // data are left out.
        for (const char *group : {"sez", "trib", "ente", "ei", "mm", "aa", "imp", "cred"})
            for (int line = 1; line <= kLines; ++line)
                c << QLatin1String(group) + QString::number(line);
        c << QStringList{"tot_deb", "tot_cred", "note", "codice_altri", "descr_altri", "cf_altri", "cod_uff",
                         "cod_atto", "id_trib_loc", "tot_imp"};
        return c;
    }();
    return list;
}

LineDefaults lineDefaults(QChar letter, const QString &taxCode, const QVariantMap &payingBody, int month, int year,
                          bool editor)
{
    // Month 3 of 2025 gives "03" and "2025", and so "032025" for both together.
    const QString mm = QString::number(month).rightJustified(2, QLatin1Char('0'));
    const QString yyyy = QString::number(year).rightJustified(4, QLatin1Char('0'));
    const QString monthYear = mm + yyyy;
    auto body = [&](const char *column) { return payingBody.value(QLatin1String(column)).toString(); };
    // All four start absent. A field set to an empty text below is a default of "blank", which
    // differs from one left absent; a letter outside the cases leaves all four so.
    LineDefaults d;
    switch (letter.unicode()) {
    case 'F':
    case '*':
    case 'R':
    case 'S':
        d.mm = QStringLiteral("00") + mm;
        d.aa = yyyy;
        break;
    case 'I':
        d.ente = body("sede_inps");
        d.ei = taxCode == QLatin1String("DM10") ? body("matr_inps") : body("cod_cococo");
        d.mm = monthYear;
        d.aa = QString();
        break;
    case 'N':
        d.ente = body("sede_inail");
        d.ei = body("n_inail") + body("cc_inail");
        d.mm = body("caus_inail");
        d.aa = QString();
        break;
    case 'Q':
        d.ente = body("sede_inail2");
        d.mm = monthYear;
        d.aa = monthYear;
        break;
    case 'W':
        d.mm = monthYear;
        d.aa = monthYear;
        break;
    default:
        break;
    }
    // Comes after the switch because nearly every case there sets reference A; the reset makes it
    // absent, not empty.
    if (editor && taxCode == QLatin1String("892E"))
        d.mm.reset();
    return d;
}

} // namespace f24ep
