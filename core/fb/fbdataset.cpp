#include "fbdataset.h"

#include "../busy.h"
#include "../decimal.h"

#include <QDate>
#include <QDateTime>

FbDataset::~FbDataset()
{
    close();
}

void FbDataset::open(const QVariantList &params)
{
    close();
    BusyScope busy;
    // Every row is in memory once fetched: end a transaction we started, so no
    // read transaction stays open for hours holding back the server's cleanup.
    const bool ownTransaction = !m_tr.isActive();
    FbStatement stmt(m_tr);
    try {
        stmt.prepare(m_sql);
        m_rows = stmt.run(params);
        m_columns = stmt.columns();
        stmt.free();
        if (ownTransaction)
            m_tr.commit();
    } catch (const DbError &) {
        stmt.free();
        if (ownTransaction)
            m_tr.rollback();
        throw;
    }
    m_params = params;
    m_open = true;
    m_cur = m_rows.isEmpty() ? -1 : 0;
}

void FbDataset::close()
{
    m_open = false;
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
    if (i < 0)
        throw DbError(QStringLiteral("Campo %1 non trovato").arg(name));
    if (m_cur < 0)
        return QVariant();
    return m_rows[m_cur][i];
}

QVariantMap FbDataset::rowMap(int row) const
{
    QVariantMap map;
    for (int c = 0; c < m_columns.size(); ++c)
        map.insert(m_columns[c].name.toLower(), m_rows.at(row).at(c));
    return map;
}

namespace {

// The same value whatever its type: an id typed as text finds its integer.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a == b)
        return true;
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
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &x = m_rows[r][col];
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
