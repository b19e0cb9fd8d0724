#pragma once

#include "paymentorderlist.h"
#include "paymentordersource.h"
#include "tagcheck.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class DataModule;

// Loading payment orders, for the management window and versia-cli alike: a source
// opened with the paying body's account (the password opened with this
// workstation's key), a list loaded with the paying body's choice of the tag's
// field, and the check of the tags with its messages.
class ImportService
{
public:
    // ente: the paying body as read when the work began.
    ImportService(DataModule &dm, const QVariantMap &ente);

    // The named source, open: a direct one with the paying body's account, a file one
    // on file. Throws SourceError, also when the stored password can't be opened.
    std::unique_ptr<PaymentOrderSource> open(const QString &source, const QString &file = QString()) const;
    // The source's list for the choice, the tag read where the paying body keeps it.
    // Throws SourceError.
    PaymentOrderList load(PaymentOrderSource &source, LoadChoice choice) const;
    // The tag check of a loaded list for the model (ep: F24 EP), the tag read where
    // production reads it (the notes, whatever the source, when the paying body says so).
    // An F24 EP order counts as already sent when a form's notes name it, or when it is
    // recorded as produced from source (of the financial year year, for the systems read
    // directly). Throws DbError.
    TagCheckResult check(const PaymentOrderList &list, bool ep, const QString &source = QString(), int year = 0) const;

private:
    DataModule &m_dm;
    QVariantMap m_ente;
};
