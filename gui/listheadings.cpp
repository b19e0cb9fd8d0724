/*
 * Each lookup turns a column name into its Italian heading through a constant hash of its own,
 * built on the first call and kept for the later ones. The tables stay separate because one column
 * name can need different words: "id" reads "Chiave" for tax codes, but "Codice" for
 * municipalities and regions.
 */
#include "listheadings.h"

#include <QHash>

namespace listheadings {

QString taxCodes(const QString &column)
{
    static const QHash<QString, QString> words = {
        {QStringLiteral("sez"), QStringLiteral("N° sez.")},     {QStringLiteral("sezione"), QStringLiteral("Sezione")},
        {QStringLiteral("codice"), QStringLiteral("Codice")},   {QStringLiteral("tributo"), QStringLiteral("Descrizione tributo")},
        {QStringLiteral("id"), QStringLiteral("Chiave")},       {QStringLiteral("totale"), QStringLiteral("Totale")},
    };
    // An unknown column gives the default value, an empty text. The match is case sensitive: "id"
    // is found, "ID" is not.
    return words.value(column);
}

QString municipalities(const QString &column)
{
    static const QHash<QString, QString> words = {
        {QStringLiteral("id"), QStringLiteral("Codice")},        {QStringLiteral("comune"), QStringLiteral("Comune")},
        {QStringLiteral("pr"), QStringLiteral("PR")},            {QStringLiteral("cap"), QStringLiteral("CAP")},
        {QStringLiteral("prefisso"), QStringLiteral("Prefisso")}, {QStringLiteral("reg"), QStringLiteral("Regione")},
        {QStringLiteral("coreg"), QStringLiteral("Cod. reg.")},  {QStringLiteral("zona"), QStringLiteral("Zona")},
    };
    return words.value(column);
}

QString regions(const QString &column)
{
    static const QHash<QString, QString> words = {
        {QStringLiteral("id"), QStringLiteral("Codice")},
        {QStringLiteral("regione"), QStringLiteral("Regione o PR autonoma")},
    };
    return words.value(column);
}

} // namespace listheadings
