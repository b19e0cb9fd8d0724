#pragma once

#include <QString>
#include <QStringList>

// The accounting databases the ODBC tests read: SQLite files behind data sources that
// the tests write themselves (ODBCSYSINI), through the SQLite ODBC driver.
namespace odbcfixture {

// The SISSI tables (schema "sissi" once attached) and the Argo tables, with their rows.
extern const QStringList kSissi;
extern const QStringList kArgo;

// Runs statements on a SQLite file (made when missing); a failing one stops the test run.
void run(const QString &file, const QStringList &statements);

// In dir: sissi.db, main.db (which attaches sissi.db through attachExtension) and argo.db;
// in folder: odbcinst.ini and odbc.ini with SISSI (when withSissi), AXSDB, a broken ROTTO
// and Bilancio. The caller points ODBCSYSINI at folder and VERSIA_TEST_ATTACH at sissi.db.
void makeDatabases(const QString &dir);
void writeSources(const QString &folder, const QString &dir, const QString &attachExtension, bool withSissi);

} // namespace odbcfixture
