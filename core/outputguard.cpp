/*
 * Checks an output path before it is written and words the first reason found against it. Paths
 * are compared by their resolved form, so another spelling or a linked folder leads to the same
 * answer.
 */
#include "outputguard.h"

#include "fb/fbdatabase.h"
#include "filemove.h"
#include "installpaths.h"

#include <QDir>
#include <QFileInfo>

namespace outputguard {

namespace {

// The folder's real path, with a slash; empty when it does not exist.
QString realFolder(const QString &dir)
{
    const QString real = QFileInfo(dir).canonicalFilePath();
    // The slash keeps a prefix test to whole folder names: Sys/ does not match Sys2/.
    return real.isEmpty() ? QString() : real + QLatin1Char('/');
}

bool same(const QString &a, const QString &b)
{
    if (b.isEmpty())
        return false;
    const QString ra = QFileInfo(a).canonicalFilePath();
    // Two missing files both resolve to an empty path, which must not make them equal.
    return filemove::sameFile(a, b) || (!ra.isEmpty() && ra == QFileInfo(b).canonicalFilePath());
}

} // namespace

QString refusal(const QString &path, const QString &drive, const QString &connection, const QStringList &inputs)
{
    const QString liveDatabase = FbDatabase::isServerForm(connection) ? QString() : connection;
    const QFileInfo target(path);
    // The link test comes first: exists() follows links, so a dangling one would pass for a new
    // name.
    QString why;
    if (target.isSymLink())
        why = QStringLiteral("è un collegamento ad un altro file");
    else if (target.exists() && !target.isFile())
        why = QStringLiteral("non è un file normale (una cartella o un dispositivo)");
    else if (same(path, liveDatabase))
        why = QStringLiteral("è il database in uso");
    if (why.isEmpty()) {
        // The target may not exist yet, so its folder is resolved instead.
        const QString parent = realFolder(target.absolutePath());
        for (const QString &dir : {installpaths::sysDir(drive), installpaths::databaseDir(drive)}) {
            const QString own = realFolder(dir);
            if (!parent.isEmpty() && !own.isEmpty() && parent.startsWith(own))
                why = QStringLiteral("è nella cartella %1 del programma").arg(QDir::toNativeSeparators(dir));
        }
    }
    for (const QString &input : inputs)
        if (why.isEmpty() && same(path, input))
            why = QStringLiteral("è il file che si sta leggendo");
    if (why.isEmpty())
        return QString();
    // Both texts go in with one arg call, so a "%2" in the file name stays as it is.
    return QStringLiteral("Il file %1 non si può scrivere: %2. Scegliere un altro nome.")
        .arg(QDir::toNativeSeparators(path), why);
}

} // namespace outputguard
