#pragma once

#include "fb/fbcommand.h"
#include "fb/fbdataset.h"
#include "settings.h"

// The one data module: it owns every connection, transaction, dataset and
// command of the local database. Screens set a dataset's select text, open and
// close it; every write goes through the command channel.
class DataModule
{
public:
    DataModule();
    ~DataModule();
    DataModule(const DataModule &) = delete;
    DataModule &operator=(const DataModule &) = delete;

    FbDatabase db;
    // The datasets' reading transaction: screens bind their grids to the datasets.
    FbTransaction tr;

    FbDataset t_com;
    FbDataset t_ente;
    FbDataset t_mod;
    FbDataset t_f24;
    FbDataset t_f24ep;
    FbDataset t_reg;

    // Command channel: starts a transaction of its own, runs the statement, commits.
    // A failure rolls it back (so the next statement starts clean) and is rethrown for
    // the caller's own message. Gives the RETURNING row, if any.
    FbRow runCommand(const QString &sql, const QVariantList &params = {});

    // Pessimistic lock on one row while a page edits it: a dummy update left uncommitted
    // ("UPDATE comuni SET id=id WHERE ID=?"), one row at a time. The key goes as a
    // parameter, so a code with a quote in it locks its row like any other. False when
    // another user holds the row (at once: no waiting) or the table name is no name.
    bool blocca(const QString &table, const QVariant &id);
    // Lets the locked row go; nothing when none is held.
    void sblocca();

    // Closes every dataset, drops the locks and detaches.
    void disconnect();

    // The folder that holds the installation folder (see installpaths.h).
    QString drive;
    // This workstation's settings, read at start.
    Settings settings;

private:
    FbTransaction m_commandTransaction;
    FbCommand m_command;
    FbTransaction m_lockTransaction;
    FbCommand m_lock;
};
