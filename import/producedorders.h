#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class DataModule;

// The record of the orders production turned into forms (MANDATI_PRODOTTI), asked about
// the orders of one list only: by the record's key, a batch of keys at a time, so a
// list costs the same against a year's archive as against ten.
namespace producedorders {

// The form each of keys was produced on, for the keys the record holds under source and
// model ("F24", "EP"). Throws DbError.
QHash<QString, int> formsOf(DataModule &dm, const QString &source, const QString &model, const QStringList &keys);

} // namespace producedorders
