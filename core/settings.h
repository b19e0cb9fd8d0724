#pragma once

#include <QString>
#include <stdexcept>

// Workstation settings, kept in Sys/versia.ini under the installation folder:
//
//   [database]
//   user=SYSDBA
//   password=masterkey
//   [security]
//   key=VERSIA-chiave-password
//
// A missing file or key gives the default. The password is never written to any output.
// The security key protects the accounting sources' passwords stored in the shared
// database: every workstation of one office must carry the same key.
struct Settings
{
    QString dbUser = QStringLiteral("SYSDBA");
    QString dbPassword = QStringLiteral("masterkey");
    QString passwordKey = QStringLiteral("VERSIA-chiave-password");

    struct Error : std::runtime_error {
        explicit Error(const QString &text) : std::runtime_error(text.toStdString()), text(text) {}
        QString text;
    };

    // Throws Error naming the file and line when the file is not a settings file.
    static Settings load(const QString &path);
    // The text of a new settings file with the default values.
    static QString defaultFileText();
};
