/*
 * Holds at most one Firebird transaction on an attachment. m_tra is the whole state: null means
 * none is active, start() fills it, and commit(), rollback() and forget() empty it, after which
 * the same object can start again.
 */
#include "fbtransaction.h"

#include "fbapi.h"

using namespace Firebird;

FbTransaction::~FbTransaction()
{
    rollback();
}

void FbTransaction::start()
{
    if (m_tra)
        return;
    if (!m_db.isConnected())
        throw DbError(QStringLiteral("Database non connesso."));
    m_tra = fbapi::call([&](ThrowStatusWrapper &st) {
        IXpbBuilder *tpb = fbapi::master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        struct Guard {
            IXpbBuilder *b;
            ~Guard() { b->dispose(); }
        } guard{tpb};
        tpb->insertTag(&st, isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_nowait);
        return m_db.attachment()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    });
}

void FbTransaction::commit()
{
    if (!m_tra)
        return;
    // A failed commit throws before m_tra is cleared, so the transaction stays active and
    // rollback() or the destructor can still end it.
    fbapi::call([&](ThrowStatusWrapper &st) { m_tra->commit(&st); }); // releases on success
    m_tra = nullptr;
}

void FbTransaction::rollback()
{
    if (!m_tra)
        return;
    ITransaction *t = m_tra;
    m_tra = nullptr;
    try {
        fbapi::call([&](ThrowStatusWrapper &st) { t->rollback(&st); });
    } catch (const DbError &) {
        // A successful rollback releases the handle itself; after a failed one the reference is
        // still held and is dropped here.
        t->release();
    }
}

void FbTransaction::forget()
{
    if (m_tra)
        m_tra->release();
    m_tra = nullptr;
}
