/*
 * Compares texts with their columns' declared lengths before a store. The lengths come from a
 * select that is prepared but not executed, and are kept in the database object while it is
 * keeping statements.
 */
#include "columnlengths.h"

#include "fb/fbapi.h"
#include "fb/fbstatement.h"
#include "storerefused.h"

#include <QRegularExpression>

QHash<QString, int> textColumnLengths(FbDatabase &db, const QString &table)
{
    // The table name is joined into the SQL, where no parameter can stand, so only a plain
    // identifier goes further.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QHash<QString, int> out;
    if (!identifier.match(table).hasMatch())
        return out;
    // Read once while a run of stores keeps its statements (FbDatabase::Keeping).
    const auto known = db.textLengths().constFind(table.toLower());
    if (known != db.textLengths().constEnd())
        return *known;
    FbTransaction t(db);
    t.start();
    FbStatement s(t);
    s.prepare(QStringLiteral("select * from ") + table);
    for (const FbColumn &c : s.columns())
        if (c.type == SQL_TEXT || c.type == SQL_VARYING)
            out.insert(c.name.toLower(), int(c.charLength));
    // The statement is released before the transaction it was prepared in ends.
    s.free();
    t.rollback();
    if (db.isKeeping())
        db.textLengths().insert(table.toLower(), out);
    return out;
}

QVariantList checkedValues(FbDatabase &db, const QString &table, const ColumnValues &values)
{
    const QHash<QString, int> lengths = textColumnLengths(db, table);
    QVariantList out;
    for (const auto &[column, value] : values) {
        // A column without a known text length gives 0, which means no limit.
        const int limit = lengths.value(column.toLower());
        if (limit > 0 && value.size() > limit)
            throw StoreRefused(QStringLiteral("Il campo %1 (\"%2\") supera i %3 caratteri ammessi: dati non memorizzati.")
                                   .arg(column, value)
                                   .arg(limit));
        out << value;
    }
    return out;
}
