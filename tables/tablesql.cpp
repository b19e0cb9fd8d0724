/*
 * Builds the municipality selects by joining fixed SQL to an ordering that has passed through
 * comuniOrdering(), and leaves out the row with id '0'.
 */
#include "tablesql.h"

namespace tablesql {

const QStringList &comuniOrderings()
{
    static const QStringList o = {"id", "comune", "pr,comune", "reg,pr,comune", "zona"};
    return o;
}

QString comuniOrdering(const QString &chosen)
{
    // A column list cannot be bound as a parameter, so only a string found in the list reaches
    // ORDER BY.
    return comuniOrderings().contains(chosen) ? chosen : comuniOrderings().first();
}

QString comuniOpenSelect(const QString &ordering)
{
    return QStringLiteral("select * from comuni WHERE id<>'0' ORDER BY ") + comuniOrdering(ordering);
}

QString comuniAllSelect(const QString &ordering)
{
    return QStringLiteral("select * from comuni where id<>'0' ORDER BY ") + comuniOrdering(ordering);
}

QString comuniSearchSelect(const QString &ordering)
{
    return QStringLiteral("select * from comuni WHERE id<>'0' AND LOWER(comune) LIKE '%' || ? || '%' ORDER BY ")
           + comuniOrdering(ordering);
}

// An empty text makes the pattern '%%', which matches any non-null name.
QString likeParameter(const QString &searchText)
{
    return searchText.toLower();
}

} // namespace tablesql
