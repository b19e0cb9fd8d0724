/*
 * Draws the printed list of tax codes: a framed heading, a ruled line per row and a closing note.
 * The two callbacks given to Pages draw the heading and the page number, while render() carries
 * the vertical position y down the page and asks for room before it draws. Widths come from the
 * column constants that header() and the rows share, so the titles stay above their columns.
 */
#include "tributireport.h"

#include "printkit.h"
#include "taxcodes.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Tenths of a millimetre on A4 portrait.
constexpr int kLeft = 150, kRight = 2000, kTop = 150, kBottom = 2820;
constexpr int kColSez = kLeft, kColCod = 500, kColTrib = 700, kColTag = 1500;
constexpr int kRowHeight = 55, kHeaderHeight = 220, kFooterTop = 2850;

// Returns the y just below the frame, 150 + 220 = 370 with the present constants.
int header(QPainter &p)
{
    printkit::drawFrame(p, QRect(kLeft, kTop, kRight - kLeft, kHeaderHeight), QPen(Qt::black));
    p.setFont(printkit::font(12, true));
    p.drawText(QRect(kLeft, kTop + 20, kRight - kLeft, 80), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("ELENCO CODICI TRIBUTI"));
    p.setFont(printkit::font(10, true));
    const int y = kTop + 130;
    p.drawText(QRect(kColSez + 10, y, kColCod - kColSez, 70), Qt::AlignVCenter, QStringLiteral("Sezione"));
    p.drawText(QRect(kColCod + 10, y, kColTrib - kColCod, 70), Qt::AlignVCenter, QStringLiteral("Tributo"));
    p.drawText(QRect(kColTrib + 10, y, kColTag - kColTrib, 70), Qt::AlignVCenter, QStringLiteral("Descrizione"));
    p.drawText(QRect(kColTag + 10, y, kRight - kColTag, 70), Qt::AlignVCenter, QStringLiteral("Codice da riportare"));
    return kTop + kHeaderHeight;
}

} // namespace

void TributiReport::render(QPainter &painter, QPagedPaintDevice &device)
{
    const int summaryHeight = 160;
    printkit::Pages pages(
        painter, device, kBottom, [&](int) { return header(painter); },
        [&](int page) { printkit::drawPageNumber(painter, QRect(kLeft, kFooterTop, kRight - kLeft, 60), page); });
    int y = pages.begin();
    for (const Row &r : m_rows) {
        pages.makeRoom(y, kRowHeight);
        // Set again after makeRoom() for every row, because the heading callback leaves the
        // painter in bold 10 point.
        painter.setFont(printkit::font(9));
        painter.setPen(Qt::black);
        printkit::drawRowRules(painter, {kLeft, kRight}, y, kRowHeight);
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        painter.drawText(QRect(kColSez + 10, y, kColCod - kColSez - 20, kRowHeight), flags, r.sezione);
        painter.drawText(QRect(kColCod + 10, y, kColTrib - kColCod - 20, kRowHeight), flags, r.codice);
        // This cell is drawn through drawClipped(), within 1500 - 700 - 20 = 780 units, so a long
        // description stays out of the tag column.
        printkit::drawClipped(painter, QRect(kColTrib + 10, y, kColTag - kColTrib - 20, kRowHeight), flags, r.tributo);
        painter.drawText(QRect(kColTag + 10, y, kRight - kColTag - 20, kRowHeight), flags,
                         taxcodes::tagText(r.codice, r.sezione));
        y += kRowHeight;
    }
    // The 160 asked for covers the 40 of gap and the 120 of the text box below; change them
    // together.
    pages.makeRoomBare(y, summaryHeight, kTop);
    y += 40;
    painter.setFont(printkit::font(10, true));
    painter.setPen(Qt::red);
    painter.drawText(QRect(kLeft, y, 150, 60), Qt::AlignVCenter, QStringLiteral("N.B."));
    painter.setFont(printkit::font(10));
    painter.setPen(Qt::black);
    painter.drawText(QRect(kLeft + 150, y, kRight - kLeft - 150, 120), Qt::TextWordWrap,
                     QStringLiteral("Nella colonna \"Codice da riportare\" le parole COMUNE o REGIONE devono essere "
                                    "sostituite con la reale denominazione del comune o della regione interessata."));
    pages.end();
}
