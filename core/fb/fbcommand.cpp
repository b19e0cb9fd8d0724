/*
 * Prepares the stored text anew at each execute() and returns the first row, or an empty one.
 */
#include "fbcommand.h"

FbRow FbCommand::execute(const QVariantList &params)
{
    m_stmt.prepare(m_sql);
    const QVector<FbRow> rows = m_stmt.run(params);
    return rows.isEmpty() ? FbRow() : rows.first();
}
