/*
 * Builds the SQL that reads payment orders from spreadsheet exports, with one builder for each
 * file layout. The order queries rename the differing columns to common names such as Mandato and
 * ImportoPagato, so the rows look alike to what reads them. They drop rows without a number, keep
 * those whose description or note holds an F24 tag, and sort by number. The builders only return
 * text: the caller runs it and can pass the result to typedList for conversion.
 */
#include "filesources.h"

#include "decimal.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace filesources {

namespace {

bool isWholeNumber(const QString &s)
{
    // Eighteen digits at most, so the value fits a 64-bit integer. A sign is allowed; spaces,
    // decimals and an empty text are not.
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,18}$"));
    return digits.match(s).hasMatch();
}

QString textLiteral(const QString &s)
{
    // Quotes inside are doubled: D'Amico becomes 'D''Amico'. The copy is needed because replace
    // changes the string in place.
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

// Despite the name, this limits the query to the kept numbers: [NUMERO] with 12 and 15 gives "AND
// (([NUMERO]=12) OR ([NUMERO]=15)) ". With quoted set, numbers are compared as text, as '12'.
QString exclusionClause(const QString &column, const QStringList &kept, bool quoted)
{
    QStringList pieces;
    for (const QString &k : kept) {
        const QString n = k.trimmed();
        if (n.isEmpty())
            continue;
        // A number that is not a plain whole number goes as a text literal: it can't change the statement.
        pieces << QLatin1Char('(') + column + QLatin1Char('=') + (quoted || !isWholeNumber(n) ? textLiteral(n) : n)
                      + QLatin1Char(')');
    }
    // With no usable number there is no condition at all, so the rows aren't limited; an empty
    // pair of brackets would be invalid SQL.
    if (pieces.isEmpty())
        return QString();
    return QStringLiteral("AND (") + pieces.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
}

// The text starts with AND and ends with a space, so it must follow an existing condition and
// other clauses can be appended directly. The column is inserted as given, brackets included.
QString sourceFilter(const QString &column)
{
    // Tags typed in lower case count too, whatever the database's LIKE makes of case.
    return QStringLiteral("AND UPPER(") + column + QStringLiteral(") LIKE '%$F24-%' ");
}

QString axiosSql(const QString &sheet, Kind kind, const Range &range, int year, const QString &dovePag,
                 const QStringList &kept)
{
    const bool mandato = kind == Kind::Mandato;
    // The same column serves the null test, the range, the kept numbers and the sort. Both ends of
    // the range are included, so 10 to 20 takes 10 and 20 too.
    const QString number = mandato ? QStringLiteral("[fi_pag_num]") : QStringLiteral("[fi_imp_num]");
    // For payment orders, dovePag "2" searches the note for the tag and other values the
    // description. Commitments have just a description, so dovePag has no effect on them.
    const QString searched = !mandato ? QStringLiteral("[fs_imp_desc]")
                             : dovePag == QLatin1String("2") ? QStringLiteral("[fs_pag_nota]")
                                                              : QStringLiteral("[fs_pag_desc]");
    const QString select =
        mandato ? QStringLiteral("select [fi_pag_num] as Mandato, [fdc_pag_imp] as ImportoPagato, [fd_pag_data] as "
                                 "DataPagamento, [fs_pag_nota] as NotePagamento, [fs_pag_desc] as DescrizionePagamento, "
                                 "[fs_imp_debcre] as Creditore, [fs_pag_anno] as Esercizio FROM ")
                : QStringLiteral("select [fi_imp_num] as Mandato, [fdc_imp_imp] as ImportoPagato, [fd_imp_data] as "
                                 "DataPagamento, [fs_imp_desc] as DescrizionePagamento, [fs_imp_debcre] as Creditore, "
                                 "[fs_imp_anno] as Esercizio FROM ");
    // The year is compared as text here ('2024'), while the Argo queries compare it as a number.
    const QString yearColumn = mandato ? QStringLiteral("[fs_pag_anno]") : QStringLiteral("[fs_imp_anno]");
    // The worksheet is named after the file: quoted, so a "]" or a quote in it stays a name.
    return select + SheetDatabase::table(sheet) + QLatin1Char(' ') + QStringLiteral("WHERE ") + number
           + QStringLiteral(" IS NOT NULL ") + QStringLiteral("AND ") + number + QStringLiteral(">=")
           + QString::number(range.from) + QLatin1Char(' ') + QStringLiteral("AND ") + number + QStringLiteral("<=")
           + QString::number(range.to) + QLatin1Char(' ') + QStringLiteral("AND ") + yearColumn + QStringLiteral("='")
           + QString::number(year) + QStringLiteral("' ") + sourceFilter(searched) + exclusionClause(number, kept)
           + QStringLiteral("ORDER BY ") + number;
}

QString argoListsSql(const QString &sheet, int year)
{
    // Grouping gives each list number once, the highest first.
    return QStringLiteral("SELECT [distinta] FROM ") + SheetDatabase::table(sheet)
           + QStringLiteral(" WHERE [a_finanziario]=") + QString::number(year) + QLatin1Char(' ')
           + QStringLiteral("GROUP BY [distinta] ") + QStringLiteral("ORDER BY [distinta] DESC");
}

// A blank distinta accepts rows of any list, provided they have one. " 45 " gives [distinta]=45,
// and "45/A" gives [distinta]='45/A'.
QString argoSql(const QString &sheet, const QString &distinta, int year, const QString &dovePag,
                const QStringList &kept)
{
    // The list number comes from the list of the file itself; anything else is no list.
    const QString condition = distinta.trimmed().isEmpty() ? QStringLiteral(" is not null")
                              : isWholeNumber(distinta.trimmed()) ? QLatin1Char('=') + distinta.trimmed()
                                                                  : QLatin1Char('=') + textLiteral(distinta.trimmed());
    const QString searched = dovePag == QLatin1String("2") ? QStringLiteral("[causaleagg]") : QStringLiteral("[causale]");
    return QStringLiteral("select [nmandato] as Mandato, [importo] as ImportoPagato, [dataemissione] as DataPagamento, "
                          "[causaleagg] as NotePagamento, [ncreditore] as Creditore, [causale] as DescrizionePagamento, "
                          "[a_finanziario] as Esercizio FROM ")
           + SheetDatabase::table(sheet) + QLatin1Char(' ') + QStringLiteral("WHERE [nmandato] IS NOT NULL ")
           + QStringLiteral("AND [distinta]") + condition + QLatin1Char(' ') + QStringLiteral("AND [a_finanziario]=")
           + QString::number(year) + QLatin1Char(' ') + sourceFilter(searched)
           + exclusionClause(QStringLiteral("[nmandato]"), kept) + QStringLiteral("ORDER BY [nMandato]");
}

// The names sidiSql accepts, without the "$" that it appends itself.
const QStringList &sidiCommitmentSheets()
{
    static const QStringList s = {QStringLiteral("Lista impegni"), QStringLiteral("Lista Impegni Non Esauriti")};
    return s;
}

// The sheet name and the range count only for commitments; payment orders are read from a fixed
// sheet without a range.
QString sidiSql(Kind kind, const QString &commitmentSheet, const std::optional<Range> &range, const QStringList &kept)
{
    const QString filter = sourceFilter(QStringLiteral("[DESCRIZIONE]"));
    if (kind == Kind::Mandato)
        return QStringLiteral("select [NUMERO] as Mandato, round([IMPORTO],2) as ImportoPagato, [DATA] as "
                              "DataPagamento, [CREDITORE] as Creditore, [DESCRIZIONE] as DescrizionePagamento FROM "
                              "[Lista mandati$] WHERE [NUMERO] IS NOT NULL ")
               + filter + exclusionClause(QStringLiteral("[NUMERO]"), kept) + QStringLiteral("ORDER BY [NUMERO]");
    // The name goes into the statement as it is, so one that isn't exactly in the list, case
    // included, stops here with an exception.
    if (!sidiCommitmentSheets().contains(commitmentSheet))
        throw SpreadsheetError(QStringLiteral("foglio degli impegni sconosciuto: %1").arg(commitmentSheet));
    // The range converts the number with int(), whereas the kept numbers below are passed as
    // quoted text: 12 becomes [NUMERO]='12'. Without a range, commitments of any number pass.
    const QString rangeText = range ? QStringLiteral("AND int([NUMERO])>=") + QString::number(range->from)
                                          + QStringLiteral(" AND int([NUMERO])<=") + QString::number(range->to)
                                          + QLatin1Char(' ')
                                    : QString();
    return QStringLiteral("select [NUMERO] as Mandato, round([IMPORTO TOTALE],2) as ImportoPagato, [DATA] as "
                          "DataPagamento, [CREDITORE] as Creditore, [DESCRIZIONE] as DescrizionePagamento FROM [")
           + commitmentSheet + QStringLiteral("$] ") + QStringLiteral("WHERE [NUMERO] IS NOT NULL ") + filter
           + rangeText + exclusionClause(QStringLiteral("[NUMERO]"), kept, true) + QStringLiteral("ORDER BY [NUMERO]");
}

// This layout has a fixed sheet name and filters neither by year nor by number range.
QString emiliaRomagnaSql(const QStringList &kept)
{
    return QStringLiteral("select [Numero] as Mandato, [Importo] as ImportoPagato, [Data] as DataPagamento, "
                          "[Creditore/Debitore] as Creditore, [Causale] as DescrizionePagamento, [Anno] as Esercizio "
                          "FROM [Sheet1$] WHERE [Numero] IS NOT NULL ")
           + sourceFilter(QStringLiteral("[Causale]")) + exclusionClause(QStringLiteral("[Numero]"), kept)
           + QStringLiteral("ORDER BY [Numero]");
}

PaymentOrderList typedList(const SheetDatabase::Result &result)
{
    // The column names travel with the rows, so the aliases given in the queries are what the
    // conversion sees.
    return PaymentOrderList::typed(result.columns, result.rows);
}

QString worksheetOfFile(const QString &path)
{
    // Removes the folder and only the last extension: "mandati.2024.xls" gives "mandati.2024".
    return QFileInfo(path).completeBaseName();
}

} // namespace filesources
