#pragma once

#include "versiaerror.h"
#include <QString>
#include <stdexcept>

// Workstation settings, kept in Sys/versia.ini under the installation folder:
//
//   [database]
//   user=SYSDBA
//   password=masterkey
//   connect_timeout=15
//   [security]
//   key=VERSIA-chiave-password
//   [assistance]
//   file=...  url=https://...  sha256=...  (empty: no remote assistance)
//   [telematico]
//   tracciato_f24=A      (the ordinary F24 file's layout: "A", or the older "3")
//   [copie]
//   giorni=30            (Backup keeps every copy of these last days, then the last of each month)
//
// A missing file or key gives the default. The password is never written to any output.
// The security key protects the accounting sources' passwords stored in the shared
// database: every workstation of one office must carry the same key. The file holds
// both secrets, so it is created readable by its owner only.
struct Settings
{
    QString dbUser = QStringLiteral("SYSDBA");
    QString dbPassword = QStringLiteral("masterkey");
    // Seconds a server may take to answer the connection; without it a silent host
    // holds the start for minutes.
    int connectTimeout = 15;
    QString passwordKey = defaultKey();
    // Remote assistance: the client's file name (in Sys), the address it is fetched
    // from, and the SHA-256 it must have; it runs only when the file matches.
    QString assistanceFile;
    QString assistanceUrl;
    QString assistanceSha256;
    // The layout of the ordinary F24 telematic file, "A" or "3".
    QString f24Layout = QStringLiteral("A");
    // Days whose every copy the Backup folder keeps; of earlier months, the last copy of each.
    int backupKeepDays = 30;

    static QString defaultKey() { return QStringLiteral("VERSIA-chiave-password"); }

    struct Error : VersiaError {
        using VersiaError::VersiaError;
    };

    // Throws Error naming the file and line when the file is not a settings file.
    static Settings load(const QString &path);
    // The text of a new settings file with the default values and the given key.
    static QString defaultFileText(const QString &key = defaultKey());
    // A new random key (32 bytes from the system's generator, base64).
    static QString newKey();
    // Writes a new settings file readable by its owner only; refuses an existing one.
    // Throws Error naming the file.
    static void createFile(const QString &path, const QString &key);
};
