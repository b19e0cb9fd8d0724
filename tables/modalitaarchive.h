#pragma once

#include "storerefused.h"

#include <QString>
#include <QVariant>

class DataModule;

// The tax codes: the list in t_mod, the row lock while one is edited, the
// writes, and the reset to the F24 EP defaults.
class ModalitaArchive
{
public:
    explicit ModalitaArchive(DataModule &dm) : m_dm(dm) {}

    struct Row {
        QString tributo, codice, sezione, sez;
    };

    // Every tax code by section and code: the tables page, the editors' lookups, the menu.
    static QString listSelect();
    // Filtered by description; one parameter, the text in lower case.
    static QString searchSelect();

    bool lock(const QVariant &id);
    void unlock();

    // Throws StoreRefused when a value does not fit its column; the pages check before
    // they let go of the row's lock.
    void check(const Row &r) { values(r); }
    void insert(const Row &r);                   // throws DbError, StoreRefused
    void update(const QString &id, const Row &r);
    void remove(const QString &id);
    // Replaces every tax code with the F24 EP defaults, numbered from 1, in one unit of
    // work (throws EmptyTableFailed when the delete or the numbering fails, DbError for an insert).
    void resetToF24EpDefaults();

private:
    QVariantList values(const Row &r);
    DataModule &m_dm;
};
