#pragma once

#include "reportlayout.h"

#include <QList>
#include <QString>

// "ELENCO CODICI TRIBUTI": the tax codes with the tag to paste for each.
class TributiReport : public ReportLayout
{
public:
    struct Row {
        QString sezione;
        QString codice;
        QString tributo;
    };
    explicit TributiReport(QList<Row> rows) : m_rows(std::move(rows)) {}
    void render(QPainter &painter, QPagedPaintDevice &device) override;

private:
    QList<Row> m_rows;
};
