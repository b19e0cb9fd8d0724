#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "storerefused.h"

class DataModule;
class F24Form;

// The stored ordinary F24 forms, for the editor, production and the command
// line alike. Each store is one unit of work: it stays whole or not at all.
// Database errors come as DbError; a form the fields can't store as StoreRefused.
class F24Archive
{
public:
    explicit F24Archive(DataModule &dm) : m_dm(dm) {}

    // The editor's list: every form in number order, into the archive dataset t_f24.
    static QString listSelect() { return QStringLiteral("select * from f24 ORDER BY ID"); }
    void openList();
    // The forms numbered above id (those of a production run), into t_f24.
    void openAfter(int id);

    // One stored row (lower-case column -> value); nothing when the form does not exist.
    std::optional<QVariantMap> row(int id);
    // The stored form into the working copy, totals recomputed from its amounts.
    bool load(int id, F24Form &form);

    // Checks the fields against the columns, inserts the row and writes every field
    // in one transaction; gives the number the database gave this very form.
    int insert(const F24Form &form);
    // Checks the fields, then writes every field of the stored form form.id().
    void update(const F24Form &form);
    void remove(const QString &id);

    // Empties the archive and restarts the numbering (throws EmptyTableFailed).
    void removeAll();

    // The first reason the fields can't be stored, or an empty text.
    QString storeProblem(const F24Form &form);
    // What a store of a form that is no longer in the archive tells.
    static QString goneMessage(const QString &id);

private:
    DataModule &m_dm;
};
