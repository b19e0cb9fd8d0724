/*
 * Gives the printouts a common coordinate system, fonts that shrink to fit, boxed text, amounts
 * and page breaks. Coordinates and font pixel sizes are both tenths of a millimetre, so a layout
 * measures the same at any resolution. Pages drives a list: begin() once, makeRoom() before each
 * piece, end() after the last. It keeps references to the painter and device, which must outlive
 * it.
 */
#include "printkit.h"

#include "decimal.h"
#include "formats.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QVariant>

namespace printkit {

void useMillimetreTenths(QPainter &painter, QPagedPaintDevice &device)
{
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // The painter starts at the printable area's corner: move back to the paper's.
    const double dotsPerTenth = device.logicalDpiX() / 254.0;
    // Starting from a clean transform lets this run again on each page without adding up. The
    // shift comes before the scale because the margins are in device pixels. At 300 dpi a unit is
    // 300/254 dots, so the 2100 units of A4's width give about 2480.
    painter.resetTransform();
    painter.translate(-paint.left(), -paint.top());
    painter.scale(dotsPerTenth, device.logicalDpiY() / 254.0);
}

void setUpPdf(QPdfWriter &pdf)
{
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    pdf.setCreator(QStringLiteral("VERSIA"));
}

QFont font(double pt, bool bold)
{
    // Pixel sizes: the painter's units are tenths of a millimetre, whatever the device.
    QFont f(QStringLiteral("Arial"));
    // For 9 points: 9 * 254 / 72 = 31.75, rounded to 32 units.
    f.setPixelSize(points(pt));
    f.setBold(bold);
    return f;
}

QFont fixedPitchFont(double pt)
{
    QFont f(QStringLiteral("Courier New"));
    f.setPixelSize(points(pt));
    f.setBold(false);
    // Where Courier New is missing, another fixed-pitch type keeps the boxes aligned.
    f.setStyleHint(QFont::Monospace);
    return f;
}

QFont fittedFont(const QString &text, int width, const Fit &fit)
{
    const auto make = [&fit](double pt) { return fit.fixedPitch ? fixedPitchFont(pt) : font(pt, fit.bold); };
    double pt = fit.pt;
    QFont f = make(pt);
    // Fit::arial(6) tries 6, 5.5 and 5, then gives 5 even if the text is still too wide.
    while (pt > fit.least && QFontMetrics(f).horizontalAdvance(text) > width)
        f = make(pt -= fit.step);
    return f;
}

void drawFrame(QPainter &painter, const QRect &r, const QPen &pen)
{
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
}

void drawRowRules(QPainter &painter, const QList<int> &xs, int y, int height)
{
    // xs needs at least one element, since first() and last() below read it.
    for (int x : xs)
        painter.drawLine(x, y, x, y + height);
    painter.drawLine(xs.first(), y + height, xs.last(), y + height);
}

void drawText(QPainter &painter, const QRect &r, int flags, const QString &text, const QFont &font, const QColor &ink)
{
    painter.setPen(ink);
    painter.setFont(font);
    painter.drawText(r, flags, text);
}

void drawClipped(QPainter &painter, const QRect &r, int flags, const QString &text)
{
    // The width is measured with the painter's current font, so set that before calling.
    painter.drawText(r, flags, painter.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

void drawFitted(QPainter &painter, const QRect &r, int flags, const QString &text, const Fit &fit)
{
    if (text.isEmpty())
        return;
    if (!(flags & Qt::AlignVertical_Mask))
        flags |= Qt::AlignVCenter;
    // Kept on a single line because fittedFont() measures the text unwrapped.
    drawText(painter, r, flags | Qt::TextSingleLine, text, fittedFont(text, r.width(), fit));
}

QString amountText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.userType() == qMetaTypeId<Decimal>())
        return formats::formatAmount(value.value<Decimal>(), true);
    const QString t = value.toString();
    std::optional<Decimal> d = formats::parseAmount(t);
    if (!d)
        d = Decimal::parse(t);
    return d ? formats::formatAmount(*d, true) : QString();
}

void drawPageNumber(QPainter &painter, const QRect &r, int page)
{
    drawText(painter, r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Pag. %1").arg(page), font(9));
}

Pages::Pages(QPainter &painter, QPagedPaintDevice &device, int bottom, std::function<int(int)> heading,
             std::function<void(int)> foot)
    : m_painter(painter), m_device(device), m_bottom(bottom), m_heading(std::move(heading)), m_foot(std::move(foot))
{
}

// The device must already be on its first page with the painter active: no newPage() is called
// here.
int Pages::begin()
{
    useMillimetreTenths(m_painter, m_device);
    return m_heading(m_page);
}

void Pages::makeRoom(int &y, int height)
{
    // A piece ending exactly on the bottom stays: with bottom 2800 and y 2700, a height of 100
    // fits and 101 moves on.
    if (y + height <= m_bottom)
        return;
    next();
    y = m_heading(m_page);
}

void Pages::makeRoomBare(int &y, int height, int top)
{
    if (y + height <= m_bottom)
        return;
    next();
    // m_heading is skipped, but the new page still gets its foot from next() or end().
    y = top;
}

void Pages::end()
{
    m_foot(m_page);
}

void Pages::next()
{
    // The foot is drawn while the device and m_page are still on the page being closed.
    m_foot(m_page);
    ++m_page;
    m_device.newPage();
    useMillimetreTenths(m_painter, m_device);
}

} // namespace printkit
