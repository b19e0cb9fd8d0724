#pragma once

#include "f24epsummary.h"
#include "reportlayout.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The printed F24 EP, one A4 page per stored form, drawn at the paper form's
// positions (pixels of a 96 dpi A4 page, as the layout gives them).
class F24EpReport : public ReportLayout
{
public:
    // rows: stored f24_ep rows (lower-case column -> value); ente: the paying body's row.
    F24EpReport(QList<QVariantMap> rows, QVariantMap ente, bool printDate);
    QString pdfName() const override;
    void render(QPainter &painter, QPagedPaintDevice &device) override;

    // A code spread over boxes: " 1 | 2 | ... | 9 |   |   " for boxes cells; blank when empty.
    static QString boxesText(const QString &value, int boxes);
    // Day, month and year of the payment date, or three empty texts when not printed.
    static QStringList dateBoxes(const QVariant &date, bool printDate);

private:
    void drawPage(QPainter &p, const QVariantMap &row) const;

    QList<QVariantMap> m_rows;
    QVariantMap m_ente;
    bool m_printDate;
};

// The two summaries of the archive: a heading with the paying body, a title, column
// heads, one line per item and a closing total; a credit line at the foot of every page.
class F24EpSummaryReport : public ReportLayout
{
public:
    // "Riepilogo totale di tutti i codici tributo": every code with its total, "TOTALE GENERALE".
    static F24EpSummaryReport forTotals(const QString &heading, const QString &title,
                                        const QList<f24ep::CodeTotal> &totals);
    // "Riepilogo date/importi singolo Tributo": a line per form, "TOTALE TRIBUTO".
    static F24EpSummaryReport forCode(const QString &heading, const QString &title, const QString &code,
                                      const QList<f24ep::CodeLine> &lines);

    void render(QPainter &painter, QPagedPaintDevice &device) override;

    const QList<QStringList> &lines() const { return m_lines; }
    QString total() const { return m_total; }

private:
    struct Column {
        QString caption;
        int x1, x2; // tenths of a millimetre
        Qt::Alignment align;
    };
    F24EpSummaryReport() = default;
    void header(QPainter &p) const;
    void footer(QPainter &p) const;

    QString m_heading, m_title, m_totalCaption, m_total;
    QList<Column> m_columns;
    QList<QStringList> m_lines;
};
