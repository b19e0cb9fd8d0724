#pragma once

#include "f24sections.h"

#include <QList>
#include <QString>

// The ordinary F24 row: its 178 columns in table order, made from the sections table.
namespace f24 {

struct Column {
    QString name;  // column of table f24
    Kind kind;
    int limit;     // characters an entry takes (0: not typed)
};

const QList<Column> &columns();
const Column *column(const QString &name);

} // namespace f24
