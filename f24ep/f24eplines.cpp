#include "f24eplines.h"

namespace f24ep {

const QList<LineField> &lineFields()
{
    static const QList<LineField> fields = {
        {"sez", Kind::Section, 0}, {"trib", Kind::Text, 6},    {"ente", Kind::Text, 5},    {"ei", Kind::Text, 17},
        {"mm", Kind::Plain, 6},    {"aa", Kind::Digits, 6},    {"imp", Kind::Amount, 12}, {"cred", Kind::Amount, 12},
    };
    return fields;
}

QString columnName(const LineField &f, int line)
{
    return QLatin1String(f.prefix) + QString::number(line);
}

QString controlName(const LineField &f, int line)
{
    return QStringLiteral("edt_") + columnName(f, line);
}

const QStringList &sectionLabels()
{
    static const QStringList labels = {"F) ERARIO", "I) INPS",  "R) REGIONI",    "S) ENTI LOCALI",
                                       "N) INAIL",  "Q) INPDAP", "W) FONDO PENS."};
    return labels;
}

QChar sectionLetter(const QString &label)
{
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
    const QString mm = QString::number(month).rightJustified(2, QLatin1Char('0'));
    const QString yyyy = QString::number(year).rightJustified(4, QLatin1Char('0'));
    const QString monthYear = mm + yyyy;
    auto body = [&](const char *column) { return payingBody.value(QLatin1String(column)).toString(); };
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
    if (editor && taxCode == QLatin1String("892E"))
        d.mm.reset();
    return d;
}

} // namespace f24ep
