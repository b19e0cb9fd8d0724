#pragma once

#include <QString>
#include <QUrl>

// Fetching and checking the remote-assistance client: downloaded code runs only when
// it is exactly the file the settings name by its SHA-256.
namespace remoteassistance {

// https anywhere; http only to this machine; a local file.
bool allowedAddress(const QUrl &url);
// Downloads url into path (replacing it whole); false with the reason, and no file.
bool download(const QUrl &url, const QString &path, QString *error, int timeoutMs = 120000);
// Whether the file's SHA-256 is sha256 (hexadecimal, any case).
bool matches(const QString &path, const QString &sha256);

} // namespace remoteassistance
