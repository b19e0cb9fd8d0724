#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

#include "storerefused.h"

class DataModule;
class FbDataset;
class StoredForm;

// The stored forms of one table, for the editors, production and the command line
// alike. Each store is one unit of work: it stays whole or not at all. Database
// errors come as DbError; a form the fields can't store as StoreRefused.
class FormArchive
{
public:
    struct Table {
        QString name;           // "f24"
        QString generator;      // the numbering: "GEN_F24_ID"
        QString noun;           // how messages name the form: "F24", "F24 EP"
        QString restartCaption; // the first line of a failed restart of the numbering
        QString producedModel;  // how the record of produced orders names the model: "F24", "EP"
        QString balance;        // the final balance's column: "tot_gen", "tot_imp"
    };

    virtual ~FormArchive() = default;
    const Table &table() const { return m_table; }

    // Every form in number order, into the archive's list dataset; only the rows a
    // grid shows are read, so years of forms open quickly, and a list already open reads
    // only the forms changed since (by any workstation).
    void openList();
    // The forms numbered above id, into the list dataset.
    void openAfter(int id);

    // What the list under an editor says of what it shows: "12 modelli F24, saldo
    // complessivo 1.234,56". The whole archive is counted from the keys and balances its
    // list holds (by the database when no list is open); a filtered list as it stands.
    QString listSummary();

    // One stored row (lower-case column -> value); nothing when the form does not exist.
    std::optional<QVariantMap> row(int id);
    // Several forms, each as row() gives it, read by one statement in one transaction: a
    // production's printout of thousands of forms prepares no statement per form.
    QList<std::optional<QVariantMap>> rows(const QList<int> &ids);
    // The stored form into the working copy; false when it does not exist.
    bool load(int id, StoredForm &form);

    // Checks the fields against the columns, inserts the row and writes every field
    // in one transaction; gives the number the database gave this very form,
    // whoever else inserts meanwhile, and (when asked) the row's version.
    int insert(const StoredForm &form, qint64 *rowVersion = nullptr);
    // Checks the fields, then writes every field of the stored form form.id(); gives the
    // row's new version. A form no longer there is refused with goneMessage(), one another
    // workstation stored after form.rowVersion() was read with changedMessage().
    qint64 update(const StoredForm &form);
    // Deletes form id; with the version it was loaded at, refused (StoreRefused) when
    // another workstation changed or deleted it since.
    void remove(int id, qint64 rowVersion = 0);
    // Empties the archive and restarts the numbering (throws EmptyTableFailed).
    void removeAll();

    // The orders production put on stored form id, as "N. 21, 22 (sidi)"; empty for a form
    // typed by hand.
    QString producedOrders(int id);

    // The first reason the fields can't be stored, or an empty text.
    QString storeProblem(const StoredForm &form);
    // What a store of a form that is no longer in the archive tells.
    QString goneMessage(int id) const;
    static QString goneMessage(const QString &noun, const QString &id);
    // The form was stored by another workstation after it was loaded here.
    static QString changedMessage(int id, bool removing);
    // The column the rows carry the version in (see StoredForm::rowVersion).
    static const char *const kRowVersion;

protected:
    FormArchive(DataModule &dm, const Table &table, FbDataset &list);

    DataModule &m_dm;

private:
    const Table &m_table;
    FbDataset &m_list;
};
