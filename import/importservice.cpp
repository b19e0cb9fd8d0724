/*
 * Takes payment orders from a source to a checked list. A source is opened first, then loaded, and
 * the resulting list is checked; the paying body's settings, copied at construction, supply the
 * account and the field where the tag is read. Loading and checking both take that field from the
 * same setting, so they agree.
 */
#include "importservice.h"

#include "officialtables.h"
#include "producedorders.h"

#include "datamodule.h"
#include "entearchive.h"
#include "unitofwork.h"

#include <QSet>

ImportService::ImportService(DataModule &dm, const QVariantMap &ente) : m_dm(dm), m_ente(ente)
{
}

std::unique_ptr<PaymentOrderSource> ImportService::open(const QString &source, const QString &file) const
{
    QString user, password;
    // A file source skips this block and is made with an empty user and password.
    if (!isFileSource(source)) {
        const bool sissi = source == QLatin1String("sissi");
        user = m_ente.value(sissi ? QStringLiteral("user_sissi") : QStringLiteral("user_argo")).toString();
        const std::optional<QString> opened = EnteArchive(m_dm).reveal(
            m_ente.value(sissi ? QStringLiteral("pw_sissi") : QStringLiteral("pw_argo")).toString());
        // Never sent garbled: the user types it again on the paying body's page.
        if (!opened)
            throw SourceError(QStringLiteral("La password di accesso a %1 memorizzata nel database non si può leggere "
                                             "con la chiave di questa postazione: digitarla di nuovo nella tabella "
                                             "\"Ente gestore\".")
                                  .arg(sissi ? QStringLiteral("Sissi/Axios") : QStringLiteral("Argo")));
        password = *opened;
    }
    std::unique_ptr<PaymentOrderSource> opened = makeSource(source, file, user, password);
    opened->open();
    return opened;
}

PaymentOrderList ImportService::load(PaymentOrderSource &source, LoadChoice choice) const
{
    // The choice is the caller's copy, so whatever field it named is replaced here without
    // changing the caller's own.
    choice.dovePag = m_ente.value(QStringLiteral("dove_pag")).toString();
    return source.load(choice);
}

TagCheckResult ImportService::check(const PaymentOrderList &list, bool ep, const QString &source,
                                    int year) const
{
    TagCheckContext context;
    QHash<QString, int> produced;
    // The keys of all rows are gathered first and looked up in one call; the check then only tests
    // a hash for each row. With an empty source no such test is set.
    if (ep && !source.isEmpty()) {
        QStringList keys;
        for (int row = 0; row < list.rowCount(); ++row)
            keys << list.producedKey(row, source, year);
        produced = producedorders::formsOf(m_dm, source, QStringLiteral("EP"), keys);
        // The lambda holds references to the locals and parameters here, which is sound because
        // the context is used only until this method returns.
        context.producedBefore = [&](int row) { return produced.contains(list.producedKey(row, source, year)); };
    }
    context.ep = ep;
    context.dovePag = m_ente.value(QStringLiteral("dove_pag")).toString();
    if (ep)
        context.alreadySent = sentMarkLookup(m_dm, alreadySentMarks(list));
    context.tables = TagCheckTables::load(m_dm);
    // This must follow the load, which fills the codes that are narrowed here for the ordinary
    // model.
    if (!ep)
        context.tables.codes = officialtables::forOrdinaryF24(context.tables.codes, officialtables::current(m_dm));
    return checkPaymentOrderTags(list, context);
}
