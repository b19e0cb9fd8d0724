#pragma once

#include "reportlayout.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The printed ordinary F24, one A4 portrait page per stored form.
class F24Report : public ReportLayout
{
public:
    enum class Copy { Preview, First, Second, Payer };
    struct Options {
        bool printHeadName = false; // "Stampare nome Dir.Scol. su F24"
        bool printDate = false;     // "Stampare la data sul modello F24"
    };

    // rows: stored f24 rows, lower-case column name -> value (Decimal amounts,
    // QDate data, QString texts, NULL invalid).
    // ente: the paying body's row, lower-case column name -> value.
    F24Report(QList<QVariantMap> rows, QVariantMap ente, Options options);
    QString pdfName() const override;

    void setCopy(Copy copy); // which copy the next render draws
    // One page per row, for the current copy.
    void render(QPainter &painter, QPagedPaintDevice &device) override;

    // The 16-cell tax-code text: " A | B | C |   | ... ".
    static QString qcfText(const QString &cf);
    // "Il D.S.  " + surname + " " + name of the head, upper case.
    static QString headNameText(const QVariantMap &ente);
    // The foot caption of a copy; empty for the preview.
    static QString copyCaption(Copy copy);

private:
    void drawPage(QPainter &painter, const QVariantMap &row, Copy copy) const;

    QList<QVariantMap> m_rows;
    QVariantMap m_ente;
    Options m_options;
    Copy m_copy = Copy::Preview;
};
