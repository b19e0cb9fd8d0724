#include "tributireport.h"

#include "taxcodes.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Tenths of a millimetre on A4 portrait.
constexpr int kLeft = 150, kRight = 2000, kTop = 150, kBottom = 2820;
constexpr int kColSez = kLeft, kColCod = 500, kColTrib = 700, kColTag = 1500;
constexpr int kRowHeight = 55, kHeaderHeight = 220, kFooterTop = 2850;

QFont arial(double pt, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(ReportLayout::points(pt));
    f.setBold(bold);
    return f;
}

void header(QPainter &p)
{
    p.setPen(Qt::black);
    p.drawRect(QRect(kLeft, kTop, kRight - kLeft, kHeaderHeight));
    p.setFont(arial(12, true));
    p.drawText(QRect(kLeft, kTop + 20, kRight - kLeft, 80), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("ELENCO CODICI TRIBUTI"));
    p.setFont(arial(10, true));
    const int y = kTop + 130;
    p.drawText(QRect(kColSez + 10, y, kColCod - kColSez, 70), Qt::AlignVCenter, QStringLiteral("Sezione"));
    p.drawText(QRect(kColCod + 10, y, kColTrib - kColCod, 70), Qt::AlignVCenter, QStringLiteral("Tributo"));
    p.drawText(QRect(kColTrib + 10, y, kColTag - kColTrib, 70), Qt::AlignVCenter, QStringLiteral("Descrizione"));
    p.drawText(QRect(kColTag + 10, y, kRight - kColTag, 70), Qt::AlignVCenter, QStringLiteral("Codice da riportare"));
}

void footer(QPainter &p, int page)
{
    p.setFont(arial(9, false));
    p.setPen(Qt::black);
    p.drawText(QRect(kLeft, kFooterTop, kRight - kLeft, 60), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Pag. %1").arg(page));
}

} // namespace

void TributiReport::render(QPainter &painter, QPagedPaintDevice &device)
{
    useMillimetreTenths(painter, device);
    const int summaryHeight = 160;
    int page = 1;
    int y = kTop + kHeaderHeight;
    header(painter);
    for (const Row &r : m_rows) {
        if (y + kRowHeight > kBottom) {
            footer(painter, page++);
            device.newPage();
            useMillimetreTenths(painter, device);
            header(painter);
            y = kTop + kHeaderHeight;
        }
        painter.setFont(arial(9, false));
        painter.setPen(Qt::black);
        painter.drawLine(kLeft, y, kLeft, y + kRowHeight);
        painter.drawLine(kRight, y, kRight, y + kRowHeight);
        painter.drawLine(kLeft, y + kRowHeight, kRight, y + kRowHeight);
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        painter.drawText(QRect(kColSez + 10, y, kColCod - kColSez - 20, kRowHeight), flags, r.sezione);
        painter.drawText(QRect(kColCod + 10, y, kColTrib - kColCod - 20, kRowHeight), flags, r.codice);
        const QString desc = painter.fontMetrics().elidedText(r.tributo, Qt::ElideRight, kColTag - kColTrib - 20);
        painter.drawText(QRect(kColTrib + 10, y, kColTag - kColTrib - 20, kRowHeight), flags, desc);
        painter.drawText(QRect(kColTag + 10, y, kRight - kColTag - 20, kRowHeight), flags,
                         taxcodes::tagText(r.codice, r.sezione));
        y += kRowHeight;
    }
    if (y + summaryHeight > kBottom) {
        footer(painter, page++);
        device.newPage();
        useMillimetreTenths(painter, device);
        y = kTop;
    }
    y += 40;
    painter.setFont(arial(10, true));
    painter.setPen(Qt::red);
    painter.drawText(QRect(kLeft, y, 150, 60), Qt::AlignVCenter, QStringLiteral("N.B."));
    painter.setFont(arial(10, false));
    painter.setPen(Qt::black);
    painter.drawText(QRect(kLeft + 150, y, kRight - kLeft - 150, 120), Qt::TextWordWrap,
                     QStringLiteral("Nella colonna \"Codice da riportare\" le parole COMUNE o REGIONE devono essere "
                                    "sostituite con la reale denominazione del comune o della regione interessata."));
    footer(painter, page);
}
