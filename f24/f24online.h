#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <functional>

// The F24 online file: four fixed-width records (A, M, V, Z) of 1,898
// Windows-1252 characters each, every one closed by CR LF.
namespace f24online {

struct Result {
    QByteArray bytes;
    QString error; // Italian, for the user; set means no bytes
    bool ok() const { return error.isEmpty(); }
};

// form: the editor's text of a column of table f24, by column name.
// ente: the paying body's row, lower-case column name -> value (invalid = NULL).
Result build(const std::function<QString(const QString &column)> &form, const QVariantMap &ente);

// Writes atomically (QSaveFile): never a partial file. False with the system's text in *error.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace f24online
