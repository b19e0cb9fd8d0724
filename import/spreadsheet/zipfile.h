#pragma once

#include <QByteArray>
#include <QString>

struct zip;

// Read-only access to the members of a zip file (.xlsx, .ods).
class ZipFile
{
public:
    explicit ZipFile(const QString &path); // throws SpreadsheetError
    ~ZipFile();
    ZipFile(const ZipFile &) = delete;
    ZipFile &operator=(const ZipFile &) = delete;

    bool has(const QString &member) const;
    QByteArray read(const QString &member) const; // throws SpreadsheetError when missing or damaged

private:
    zip *m_zip = nullptr;
};
