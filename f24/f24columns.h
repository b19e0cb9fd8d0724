#pragma once

#include "f24sections.h"

#include <QList>
#include <QString>

// The ordinary F24 row: its 178 columns in table order, each with the editor
// field that shows it, made from the sections table.
namespace f24 {

struct Column {
    QString name;  // column of table f24
    QString field; // editor field
    Kind kind;
    int limit;     // characters the field accepts (0: not typed)
};

const QList<Column> &columns();
const Column *column(const QString &name);
const Column *columnOfField(const QString &field);

} // namespace f24
