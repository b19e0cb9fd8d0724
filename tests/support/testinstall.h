#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away installation folder: <tmp>/VERSIA with its subfolders, and the
// delivered database when asked for. The database is built once per test
// process and copied, which is much faster than building it for every case.
class TestInstall
{
public:
    TestInstall();
    QString drive() const { return m_dir.path() + QLatin1Char('/'); }
    QString databaseFile() const;
    // Sys, Database, Backup, F24Online; the delivered database unless withDatabase is false.
    void create(bool withDatabase = true);
    // Points VERSIA_ROOT here so the programs find this folder.
    void useAsRoot() const;

    static void copyDeliveredDatabase(const QString &to);
    // The delivered tax codes are the F24 EP's; an office producing the ordinary F24 adds
    // the authority's own: 1001 (ERARIO) and 3800 (REGIONI), as the fixtures of that
    // model tag their orders.
    static void addOrdinaryCodes(const QString &database);
    // A new database at path holding what the statements make (an older release's, say).
    static void createDatabase(const QString &path, const QStringList &statements);

private:
    QTemporaryDir m_dir;
};
