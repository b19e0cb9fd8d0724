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
    FbTransaction tr;
    FbTransaction tr_query;
    FbTransaction tr_blocca;
    FbTransaction tr_blocca2;
    FbTransaction tr_blocca3;

    FbDataset t_com;
    FbDataset t_ente;
    FbDataset t_mod;
    FbDataset t_f24;
    FbDataset t_f24ep;
    FbDataset t_reg;

    FbCommand query;
    FbCommand q_blocca;
    FbCommand q_blocca2;
    FbCommand q_blocca3;

    // Command channel: close, start tr_query, set the text, execute, commit.
    // A failure rolls tr_query back (so the next statement starts clean) and is
    // rethrown for the caller's own message. Gives the RETURNING row, if any.
    FbRow runCommand(const QString &sql, const QVariantList &params = {});

    // Pessimistic lock on one row: a dummy update left uncommitted in the
    // channel's transaction ("UPDATE comuni SET id=id WHERE ID=?"). The key goes
    // as a parameter, so a code with a quote in it locks its row like any other.
    bool blocca(const QString &channel, const QString &table, const QVariant &id);
    // Rolls the channel back when it holds a lock; anything else does nothing.
    void sblocca(const QString &channel);

    // Closes every dataset, drops the locks and detaches.
    void disconnect();

    // The folder that holds the installation folder (see installpaths.h).
    QString drive;
    // This workstation's settings, read at start.
    Settings settings;

private:
    struct Channel {
        FbCommand *command;
        FbTransaction *transaction;
    };
    Channel *channel(const QString &name);
    Channel m_channels[3];
};
