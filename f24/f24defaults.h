#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

class F24Form;

// What an empty entry of the form gets when the user enters it: the reference month
// of the editor's month list, the current year, or the paying body's codes.
namespace f24defaults {

struct Context {
    QString month;     // text of the month list, "01" to "12"
    QDate today;
    QVariantMap ente;  // the paying body's row, lower-case column -> value
};

// The default for a column, or nothing when it has none (or, for the INPS
// number, when the line's contribution code asks for none).
std::optional<QString> defaultFor(const QString &column, const F24Form &form, const Context &context);

} // namespace f24defaults
