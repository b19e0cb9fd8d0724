#pragma once

#include <QVariantMap>
#include <QVector>

class DataModule;

// The school's registry and its bank accounts as SISSI/Axios holds them, for the
// paying body's page to copy from. Read with the account stored in the paying body's row.
namespace sissiregistry {

enum class What { School, Bank };

QString selectSql(What what);

// The rows, column alias -> value. Throws SourceError (no data source answers, the key
// can't open the stored password, the query fails) or DbError (the paying body's row).
QVector<QVariantMap> read(DataModule &dm, What what);

} // namespace sissiregistry
