#include "paymentorderlist.h"

#include <cmath>

int PaymentOrderList::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PaymentOrderList::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    return c < 0 ? QVariant() : m_rows.at(row).value(c);
}

QString PaymentOrderList::orderNumber(int row) const
{
    const QVariant v = value(row, QStringLiteral("Mandato"));
    // A SIDI commitment number is a text ("0012"): kept as written, so its exclusion finds it.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed();
    // A spreadsheet gives 12.0 where the database gives 12.
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return v.toString().trimmed();
}
