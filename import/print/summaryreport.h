#pragma once

#include "paymentorderlist.h"
#include "reportlayout.h"

#include <QString>

class Decimal;

// "QUADRO RIEPILOGATIVO MODELLO F24": the loaded payment orders, one framed row
// each, and their total. A4 landscape.
class SummaryReport : public ReportLayout
{
public:
    // heading: the remittance list the orders come from (may be empty);
    // withCreditor false leaves the creditor column blank, heading included.
    SummaryReport(PaymentOrderList list, QString heading, bool withCreditor);

    void render(QPainter &painter, QPagedPaintDevice &device) override;
    bool landscape() const override { return true; }

    // The sum of ImportoPagato over every row, as the summary band prints it.
    QString totalText() const;
    const QString &heading() const { return m_heading; }
    bool withCreditor() const { return m_withCreditor; }

private:
    PaymentOrderList m_list;
    QString m_heading;
    bool m_withCreditor;
};
