/*
 * Paints the payment orders as a paged table closed by a total. render gives its header and footer
 * lambdas to printkit::Pages, asks it for room before each row and again before the total, and
 * moves y down as it draws. Rows and total read their amounts through the same helper, so a value
 * that can't be read counts the same in both.
 */
#include "summaryreport.h"

#include "decimal.h"
#include "formats.h"
#include "printkit.h"

#include <QDate>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Tenths of a millimetre on A4 landscape.
constexpr int kLeft = 150, kRight = 2820, kTop = 120, kBottom = 1930, kFooterTop = 1960;
// Left edges of the columns. A column ends where the next one starts, so moving one edge resizes
// two columns.
constexpr int kNumber = kLeft, kDate = 330, kAmount = 560, kCreditor = 830, kDescription = 1450;
constexpr int kTitleHeight = 110, kHeaderHeight = 140, kRowHeight = 55;

QString text(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

QString dateText(const QVariant &v)
{
    // A date with a time loses the time; a value of another type prints as its own text, so an odd
    // date still shows in the row.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return text(v);
}

Decimal amountOf(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    // Text that doesn't parse, empty text included, becomes a default Decimal instead of stopping
    // the report.
    return Decimal::parse(text(v)).value_or(Decimal());
}

} // namespace

SummaryReport::SummaryReport(PaymentOrderList list, QString heading, bool withCreditor)
    : m_list(std::move(list)), m_heading(std::move(heading)), m_withCreditor(withCreditor)
{
}

QString SummaryReport::totalText() const
{
    Decimal total;
    for (int r = 0; r < m_list.rowCount(); ++r)
        total = total + amountOf(m_list.value(r, QStringLiteral("ImportoPagato")));
    // A plain number: no thousands points, no trailing zeros.
    QString s = total.toString(QLatin1Char(','));
    // The comma test protects whole numbers: "100" keeps its zeros, while "12,50" becomes "12,5"
    // and "100,00" loses its zeros and then the comma.
    if (s.contains(QLatin1Char(','))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char(',')))
            s.chop(1);
    }
    return s;
}

void SummaryReport::render(QPainter &p, QPagedPaintDevice &device)
{
    // kRight closes the list because cell reads columns[column + 1], for the last column too.
    const QList<int> columns = {kNumber, kDate, kAmount, kCreditor, kDescription, kRight};
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    auto cell = [&](int column, int y, int height, const QString &s, int align = Qt::AlignLeft) {
        // Text is inset by 10 on both sides: column 2 runs from 560 to 830, so its text starts at
        // 570 and is 250 wide.
        printkit::drawClipped(p, QRect(columns[column] + 10, y, columns[column + 1] - columns[column] - 20, height),
                              flags | align, s);
    };
    // The title on the first page only; the framed column heads on each.
    auto header = [&](int page) {
        p.setPen(Qt::black);
        int y = kTop;
        if (page == 1) {
            p.setFont(printkit::font(14, true));
            p.drawText(QRect(kLeft, y, kRight - kLeft, kTitleHeight), Qt::AlignCenter,
                       QStringLiteral("QUADRO RIEPILOGATIVO MODELLO F24"));
            y += kTitleHeight;
        }
        printkit::drawFrame(p, QRect(kLeft, y, kRight - kLeft, kHeaderHeight), QPen(Qt::black));
        p.setFont(printkit::font(10, true));
        p.drawText(QRect(kLeft + 10, y, kRight - kLeft - 20, 70), flags, m_heading);
        const int row = y + 70;
        cell(0, row, 70, QStringLiteral("Mand."));
        cell(1, row, 70, QStringLiteral("Data"));
        cell(2, row, 70, QStringLiteral("Importo"), Qt::AlignRight);
        if (m_withCreditor)
            cell(3, row, 70, QStringLiteral("Creditore"));
        cell(4, row, 70, QStringLiteral("Descrizione pagamento"));
        // The frame's bottom edge: 120 + 110 + 140 = 370 on page 1, 120 + 140 = 260 on later
        // pages.
        return y + kHeaderHeight;
    };
    auto footer = [&](int page) {
        printkit::drawPageNumber(p, QRect(kLeft, kFooterTop, kRight - kLeft, 60), page);
    };
    printkit::Pages pages(p, device, kBottom, header, footer);
    int y = pages.begin();
    for (int r = 0; r < m_list.rowCount(); ++r) {
        pages.makeRoom(y, kRowHeight);
        // header leaves a bold font set, so font and pen are set again after makeRoom, which may
        // have opened a page.
        p.setFont(printkit::font(9));
        p.setPen(Qt::black);
        printkit::drawRowRules(p, columns, y, kRowHeight);
        cell(0, y, kRowHeight, m_list.orderNumber(r));
        cell(1, y, kRowHeight, dateText(m_list.value(r, QStringLiteral("DataPagamento"))));
        cell(2, y, kRowHeight, formats::formatAmount(amountOf(m_list.value(r, QStringLiteral("ImportoPagato"))), false),
             Qt::AlignRight);
        if (m_withCreditor)
            cell(3, y, kRowHeight, text(m_list.value(r, QStringLiteral("Creditore"))).toLower());
        cell(4, y, kRowHeight, text(m_list.value(r, QStringLiteral("DescrizionePagamento"))).toLower());
        y += kRowHeight;
    }
    // The total starts 20 below y and is 70 high, so its 90 fit in the 100 asked for.
    pages.makeRoomBare(y, 100, kTop);
    p.setFont(printkit::font(10, true));
    p.setPen(Qt::black);
    cell(1, y + 20, 70, QStringLiteral("TOTALE"));
    cell(2, y + 20, 70, totalText(), Qt::AlignRight);
    pages.end();
}
