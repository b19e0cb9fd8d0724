/*
 * Holds a query's result in memory with a current row, in two ways. A plain select is read whole
 * by open(). A keyed one reads just the list of keys, and ensureRow() fetches the rows in blocks
 * when they are first asked for. reopen() on a keyed list first tries followChanges(), which
 * merges the logged changes into the held keys, and otherwise reads everything again. m_keys,
 * m_keyRows and m_rows run in parallel, so whatever reorders or replaces one must do the same to
 * the others.
 */
#include "fbdataset.h"

#include "../busy.h"
#include "../decimal.h"

#include <QDate>
#include <QDateTime>
#include <QMap>

#include <algorithm>
#include <numeric>

FbDataset::~FbDataset()
{
    close();
}

void FbDataset::setKeyedSelect(const QString &keysSelect, const QString &rowsSelect, const QString &keyColumn)
{
    m_sql = keysSelect;
    m_rowsSql = rowsSelect;
    m_keyColumn = keyColumn;
    m_changesSql.clear(); // a change log belongs to the keys select it was set for
}

QVector<FbRow> FbDataset::fetch(const QString &sql, const QVariantList &params, QVector<FbColumn> *columns,
                                bool run) const
{
    // A transaction started here ends here: every row is in memory once fetched, so
    // no read transaction stays open for hours holding back the server's cleanup.
    const bool ownTransaction = !m_tr.isActive();
    // Declared outside the try so that the error path can free it before rolling back. A
    // transaction that was already active is left to its owner, neither committed nor rolled back
    // here.
    FbStatement stmt(m_tr);
    try {
        if (ownTransaction)
            m_tr.start();
        stmt.prepare(sql);
        // With run false the statement is only prepared: no rows, but its columns are known.
        QVector<FbRow> rows = run ? stmt.run(params) : QVector<FbRow>();
        if (columns)
            *columns = stmt.columns();
        stmt.free();
        if (ownTransaction)
            m_tr.commit();
        return rows;
    } catch (const DbError &) {
        stmt.free();
        if (ownTransaction)
            m_tr.rollback();
        throw;
    }
}

void FbDataset::open(const QVariantList &params)
{
    if (isKeyed())
        return openKeyed();
    close();
    BusyScope busy;
    // The old result is already gone at this point, so a failed read leaves the dataset closed.
    // The parameters are stored only after success.
    m_rows = fetch(m_sql, params, &m_columns, true);
    m_params = params;
    m_open = true;
    m_cur = m_rows.isEmpty() ? -1 : 0;
}

namespace {

constexpr int kBlock = 64; // rows read at a time: a screenful or two

} // namespace

void FbDataset::reopen()
{
    if (isKeyed() && followChanges())
        return;
    // Passed as a copy because open() takes a reference and changes m_params itself.
    open(QVariantList(m_params));
}

void FbDataset::openKeyed()
{
    close();
    BusyScope busy;
    try {
        // Before the keys: what commits while they are read is read again next time.
        if (!m_changesSql.isEmpty())
            m_horizon = fetch(m_horizonSql, {}, nullptr, true).value(0).value(0);
        m_keyRows = fetch(m_sql, {}, nullptr, true);
        m_keys.reserve(m_keyRows.size());
        for (const FbRow &r : std::as_const(m_keyRows))
            m_keys << r.value(0);
        // The columns come from the rows' statement, read from its metadata alone.
        fetch(m_rowsSql, {}, &m_columns, false);
    } catch (const DbError &) {
        m_columns.clear();
        m_keys.clear();
        m_keyRows.clear();
        m_horizon.clear();
        throw;
    }
    // One empty row for each key: an empty row is the mark that ensureRow() has still to read it.
    m_rows = QVector<FbRow>(m_keys.size());
    m_params.clear();
    m_open = true;
    m_cur = m_rows.isEmpty() ? -1 : 0;
}

bool FbDataset::followChanges()
{
    // The merge needs a starting horizon and held keys in ascending order, so a list reordered by
    // sortBy() has to be read afresh.
    if (!m_open || m_changesSql.isEmpty() || !m_horizon.isValid() || m_sorted)
        return false;
    BusyScope busy;
    // Column 1 is the upper limit for this read of the changes; column 0 is stored as the lower
    // limit for the next one.
    const FbRow horizon = fetch(m_horizonSql, {}, nullptr, true).value(0);
    // Each changed key as it is now; a key changed twice reads the same twice.
    QMap<qlonglong, FbRow> changed;
    for (const FbRow &r : fetch(m_changesSql, {m_horizon, horizon.value(1)}, nullptr, true))
        changed.insert(r.value(0).toLongLong(), r.mid(1));
    QVector<FbRow> keyRows;
    keyRows.reserve(m_keyRows.size() + changed.size());
    // Merges two lists in key order. With keys 1, 2, 4 held and changes for 2 (now gone), 3 and 4,
    // the result is 1, 3, 4: key 1 is kept, 2 is dropped because its changed row has no value, 3
    // goes in before 4, and 4 takes its new row.
    auto next = changed.cbegin();
    const auto takeChanged = [&] {
        if (next->value(0).isValid())
            keyRows << *next;
        ++next;
    };
    for (const FbRow &held : std::as_const(m_keyRows)) {
        const qlonglong key = held.value(0).toLongLong();
        while (next != changed.cend() && next.key() < key)
            takeChanged();
        if (next != changed.cend() && next.key() == key)
            takeChanged();
        else
            keyRows << held;
    }
    while (next != changed.cend())
        takeChanged();
    // No member is changed before this point, so a failed read above leaves the old list whole.
    m_keyRows = keyRows;
    m_keys.clear();
    m_keys.reserve(m_keyRows.size());
    for (const FbRow &r : std::as_const(m_keyRows))
        m_keys << r.value(0);
    // Rows are read again as they are shown: another workstation may have changed them.
    m_rows = QVector<FbRow>(m_keys.size());
    m_unreadable.clear();
    m_horizon = horizon.value(0);
    m_cur = m_rows.isEmpty() ? -1 : 0;
    return true;
}

// Makes sure a row is in memory, and returns false when it is out of range or its block cannot be
// read. It is const, yet fills m_rows as a cache.
bool FbDataset::ensureRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return false;
    if (!m_rows.at(row).isEmpty() || !isKeyed())
        return !m_rows.at(row).isEmpty() || m_columns.isEmpty();
    // For row 130 of 150, first is 130 - 2 = 128 and last is min(192, 150) - 1 = 149.
    const int first = row - row % kBlock;
    const int last = qMin(first + kBlock, int(m_rows.size())) - 1;
    const int keyIndex = fieldIndex(m_keyColumn);
    if (m_unreadable.contains(first))
        return false;
    QVector<FbRow> read;
    try {
        read = fetch(m_rowsSql, {m_keys.at(first), m_keys.at(last)}, nullptr, true);
    } catch (const DbError &) {
        // Shown empty until the list is opened again: a lost connection is not asked
        // again for every cell of every paint.
        m_unreadable.insert(first);
        return false;
    }
    // Both lists run in key order; a row deleted since the keys were read shows only its key.
    int r = 0;
    for (int i = first; i <= last; ++i) {
        // Skips rows that were added after the keys were read. With keys 5, 7, 9 and rows 5, 6, 9,
        // row 6 is passed over, 7 gets a placeholder and 9 still finds its row.
        while (r < read.size() && keyIndex >= 0 && read.at(r).value(keyIndex) != m_keys.at(i)
               && read.at(r).value(keyIndex).toLongLong() < m_keys.at(i).toLongLong())
            ++r;
        if (r < read.size() && keyIndex >= 0 && read.at(r).value(keyIndex) == m_keys.at(i)) {
            m_rows[i] = read.at(r++);
        } else {
            // The placeholder has all the columns, so it is not empty and the block is not fetched
            // again.
            FbRow missing(m_columns.size());
            if (keyIndex >= 0)
                missing[keyIndex] = m_keys.at(i);
            m_rows[i] = missing;
        }
    }
    return true;
}

QVariant FbDataset::value(int row, int column) const
{
    if (!ensureRow(row))
        return QVariant();
    return m_rows.at(row).value(column);
}

// The SQL texts and m_params are left alone, since reopen() needs them after this.
void FbDataset::close()
{
    m_open = false;
    m_keys.clear();
    m_keyRows.clear();
    m_horizon.clear();
    m_sorted = false;
    m_unreadable.clear();
    m_rows.clear();
    m_columns.clear();
    m_cur = -1;
}

QStringList FbDataset::fieldNames() const
{
    QStringList names;
    for (const FbColumn &c : m_columns)
        names << c.name;
    return names;
}

int FbDataset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void FbDataset::setRecNo(int row)
{
    // Out-of-range rows are clamped: of 10 rows, 50 gives 9 and -3 gives 0. With no rows the
    // cursor is -1.
    m_cur = m_rows.isEmpty() ? -1 : qBound(0, row, int(m_rows.size()) - 1);
}

bool FbDataset::next()
{
    if (m_cur < 0 || m_cur + 1 >= m_rows.size())
        return false;
    ++m_cur;
    return true;
}

bool FbDataset::prior()
{
    if (m_cur <= 0)
        return false;
    --m_cur;
    return true;
}

QVariant FbDataset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    // An unknown name is an error, while a missing current row just gives an invalid value.
    if (i < 0)
        throw DbError(QStringLiteral("Campo %1 non trovato").arg(name));
    if (m_cur < 0)
        return QVariant();
    return value(m_cur, i);
}

QVariantMap FbDataset::rowMap(int row) const
{
    QVariantMap map;
    // The result is not checked: an unreadable row still gives a map with every column name,
    // holding invalid values.
    ensureRow(row);
    for (int c = 0; c < m_columns.size(); ++c)
        map.insert(m_columns[c].name.toLower(), value(row, c));
    return map;
}

namespace {

// The same value whatever its type: an id typed as text finds its integer.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a == b)
        return true;
    // Decimals match only through the equality above, never by their text.
    if (a.userType() == qMetaTypeId<Decimal>() || b.userType() == qMetaTypeId<Decimal>())
        return false;
    const QString sa = a.toString();
    return !sa.isEmpty() && sa == b.toString();
}

} // namespace

bool FbDataset::locate(const QString &name, const QVariant &v, bool caseInsensitive)
{
    const int col = fieldIndex(name);
    if (col < 0)
        return false;
    // A search on the key column uses the keys already held and reads no rows. On another column
    // of a keyed list it loads block after block until it finds a match.
    const bool byKey = isKeyed() && name.compare(m_keyColumn, Qt::CaseInsensitive) == 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant x = byKey ? m_keys.at(r) : value(r, col);
        // A null never matches, not even a null searched for. When nothing is found the cursor
        // stays where it was.
        if (!x.isValid())
            continue;
        const bool same = caseInsensitive
            ? x.toString().compare(v.toString(), Qt::CaseInsensitive) == 0
            : sameValue(x, v);
        if (same) {
            m_cur = r;
            return true;
        }
    }
    return false;
}

namespace {

// <0, 0, >0 as a list orders two values of one column.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Nulls come before values: for a null a and a valid b this gives 0 - 1 = -1.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    const int decimal = qMetaTypeId<Decimal>();
    if (a.userType() == decimal && b.userType() == decimal) {
        const qint64 d = (a.value<Decimal>() - b.value<Decimal>()).units();
        return d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    if (a.userType() == QMetaType::QDate && b.userType() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : b.toDate() < a.toDate() ? 1 : 0;
    bool na = false, nb = false;
    const qlonglong ia = a.toLongLong(&na), ib = b.toLongLong(&nb);
    // Strings are kept out even if they look like numbers, so the texts "10" and "9" sort as text,
    // with "10" first.
    if (na && nb && a.userType() != QMetaType::QString && b.userType() != QMetaType::QString)
        return ia < ib ? -1 : ia > ib ? 1 : 0;
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

} // namespace

std::optional<QVector<int>> FbDataset::sortBy(int column, bool descending)
{
    if (!m_open || column < 0 || column >= m_columns.size())
        return std::nullopt;
    // Every block must be loaded first: ensureRow() reads by key range, which works only while the
    // keys are in order. If one block cannot be read, nothing has been moved yet.
    for (int r = 0; r < m_rows.size(); ++r)
        if (!ensureRow(r))
            return std::nullopt;
    QVector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const int c = compareValues(m_rows.at(x).value(column), m_rows.at(y).value(column));
        // Descending swaps the test instead of reversing the result, so equal rows keep their
        // earlier order both ways.
        return descending ? c > 0 : c < 0;
    });
    QVector<FbRow> rows, keyRows;
    QVector<QVariant> keys;
    // Maps old positions to new ones, the inverse of order. If order is 2, 0, 1, then moved is 1,
    // 2, 0, and a cursor on old row 0 goes to row 1, staying on the same record.
    QVector<int> moved(m_rows.size());
    for (int i = 0; i < order.size(); ++i) {
        rows << m_rows.at(order.at(i));
        if (isKeyed()) {
            keys << m_keys.at(order.at(i));
            keyRows << m_keyRows.value(order.at(i));
        }
        moved[order.at(i)] = i;
    }
    m_rows = rows;
    if (isKeyed()) {
        m_keys = keys;
        m_keyRows = keyRows;
        // Stays set until close(), so the next reopen() reads the keys again and loses this order.
        m_sorted = true;
    }
    if (m_cur >= 0)
        m_cur = moved.at(m_cur);
    return moved;
}
