#pragma once

#include "storerefused.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class DataModule;

// The municipalities: the list in t_com, the row lock while one is edited, the writes.
// Typed values always go as parameters; the ordering is one of the fixed column lists.
class ComuniArchive
{
public:
    explicit ComuniArchive(DataModule &dm) : m_dm(dm) {}

    struct Row {
        QString id, comune, pr, cap, prefisso, reg, coreg, zona;
    };

    // Orderings offered for the list, in order; the first is the default.
    static const QStringList &orderings();
    // Every municipality but the delivered row "0", in the ordering when it is one of the list.
    static QString listSelect(const QString &ordering);
    // The same, filtered by name; one parameter: searchParameter(text).
    static QString searchSelect(const QString &ordering);
    static QString searchParameter(const QString &text) { return text.toLower(); }
    // The editor's municipality lookup, ordered by region and name.
    static QString lookupSelect();
    static QString lookupSearchSelect();

    // The municipality with that id, lower-case column -> value; empty when there is none. Throws DbError.
    QVariantMap byId(const QString &id);

    // Lock channel 1 on the row while the page edits it; false when another user holds it.
    bool lock(const QString &id);
    void unlock();

    // Throws StoreRefused when a value does not fit its column; the pages check before
    // they let go of the row's lock.
    void check(const Row &r) { values(r); }
    void insert(const Row &r);                        // throws DbError, StoreRefused
    void update(const QString &loadedId, const Row &r); // the row loaded, whatever its new code
    void remove(const QString &id);

private:
    QVariantList values(const Row &r);
    DataModule &m_dm;
};
