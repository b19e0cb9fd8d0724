#pragma once

#include "filesources.h"
#include "odbcsources.h"
#include "paymentorderlist.h"

#include <QDate>
#include <QStringList>

#include <memory>
#include <optional>

// What the user chose on the import page (or on the command line) for one load.
struct LoadChoice {
    int year = 0;                                // 0: the source's own default
    std::optional<filesources::Range> range;     // Axios file, SIDI commitments
    QString distinta;                            // a remittance-list number; empty: SISSI the first of the
                                                 // year, Argo every list of the year
    QString sheet;                               // Axios/Argo file, SIDI commitments; empty: the default
    QString dovePag;                             // ente.dove_pag
    QStringList kept;                            // an exclusion in force: the orders kept
    int listRow = -1;                            // SISSI: the row of the last remittanceListRows() chosen
};

// One accounting source of payment orders, the way good importers keep one class per
// format: the import page and versia-cli use the same classes. Opening and loading
// throw SourceError with the message the user is shown.
class PaymentOrderSource
{
public:
    virtual ~PaymentOrderSource() = default;

    virtual void open() = 0;
    // The year a page opens on: the latest of the remittance lists, or the current one.
    virtual int defaultYear() { return QDate::currentDate().year(); }
    // The remittance lists of a year, as numbers in the page's order; empty where the
    // source has none.
    virtual QStringList remittanceLists(int year)
    {
        Q_UNUSED(year);
        return {};
    }
    // The remittance lists of a year as the page's grid shows them (SISSI); by default one
    // column of numbers.
    virtual PaymentOrderList remittanceListRows(int year);
    virtual PaymentOrderList load(const LoadChoice &choice) = 0;
    virtual void close() {}

    // The searched field's column, for the exclusion clause and the summary.
    virtual QString numberColumn() const = 0;
};

// The sources by the names versia-cli takes: sissi, axios, axios-impegni, argo, argo-file,
// sidi, sidi-impegni, emilia-romagna. file: the spreadsheet of a file source. user and
// password: the data source's account (already opened with the workstation key).
// Null for an unknown name.
std::unique_ptr<PaymentOrderSource> makeSource(const QString &name, const QString &file, const QString &user = {},
                                               const QString &password = {});
const QStringList &sourceNames();
bool isFileSource(const QString &name);
