/*
 * Builds the SQLite files and the ODBC configuration that stand in for two accounting programs.
 * The statement lists hold tables and rows, run() executes such a list on one file, and
 * makeDatabases() does so for three files in one directory. writeSources() then writes the driver
 * and data source entries that point at those files, so both functions must be given the same dir.
 * A failure to open a file or run a statement ends the process through qFatal, so callers get no
 * error to check.
 */
#include "odbcfixture.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace odbcfixture {

// The statements run in order, so a table stands before its rows. Remittance list 1 of 2026 holds
// payments 10 to 13; their commitments 100 to 102 lead to supplier F1 and 103 to F2, so payment 13
// has a tag but another supplier. Payment 11 carries its tag in the note and not in the
// description. The 2025 lists have higher numbers, 7 and 8, than the 2026 one, so the highest
// number is not the latest list.
const QStringList kSissi = {
    "CREATE TABLE tb_cnt_dist (fs_dist_anno TEXT, fi_dist_num INTEGER, fd_dist_data DATE, fs_dist_sc TEXT, fi_dist_prgcnt INTEGER)",
    "CREATE TABLE tb_cnt_distp (fs_distp_sc TEXT, fs_distp_anno TEXT, fi_distp_prgcnt INTEGER, fi_distp_num INTEGER, fi_distp_npag INTEGER)",
    "CREATE TABLE tb_cnt_ord_pag (fi_pag_num INTEGER, fdc_pag_imp NUMERIC(12,2), fd_pag_data DATE, fs_pag_nota TEXT, "
    "fs_pag_desc TEXT, fs_pag_anno TEXT, fs_pag_sc TEXT, fi_pag_prgcnt INTEGER, fs_pag_annoc TEXT, fi_pag_nimp INTEGER)",
    "CREATE TABLE tb_mag_fornit (fs_fornit_id TEXT, fs_fornit_ragsoc TEXT, fs_fornit_tipo TEXT)",
    "CREATE TABLE tb_cnt_imp (fs_imp_debcre TEXT, fs_imp_sc TEXT, fs_imp_anno TEXT, fi_imp_prgcnt INTEGER, fs_imp_annoc TEXT, fi_imp_num INTEGER)",
    // Remittance lists: two in 2025, one in 2026 (the last rows decide the latest year).
    "INSERT INTO tb_cnt_dist VALUES ('2025', 7, '2025-11-03', 'SC1', 1), ('2026', 1, '2026-01-20', 'SC1', 1), "
    "('2025', 8, '2025-12-15', 'SC1', 1)",
    "INSERT INTO tb_cnt_distp VALUES ('SC1', '2026', 1, 1, 10), ('SC1', '2026', 1, 1, 11), ('SC1', '2026', 1, 1, 12), "
    "('SC1', '2026', 1, 1, 13)",
    "INSERT INTO tb_cnt_ord_pag VALUES "
    "(10, 1234.50, '2026-01-15', '', 'Ritenute $F24-1001$', '2026', 'SC1', 1, '2026', 100), "
    "(11, 20.00, '2026-01-16', 'nota $F24-381E-LAZIO$', 'senza tag', '2026', 'SC1', 1, '2026', 101), "
    "(12, 30.10, '2026-01-17', '', 'IRAP $F24-3800-LAZIO$', '2026', 'SC1', 1, '2026', 102), "
    "(13, 40.00, '2026-01-18', '', 'altro fornitore $F24-1001$', '2026', 'SC1', 1, '2026', 103)",
    "INSERT INTO tb_mag_fornit VALUES ('F1', 'ERARIO DELLO STATO', 'C'), ('F2', 'FORNITORE', 'F')",
    "CREATE TABLE tb_usr_user (fs_user_id TEXT, fs_user_tipo TEXT, fs_user_nome TEXT, fs_user_com_id TEXT, "
    "fs_user_cap TEXT, fs_user_indi TEXT, fs_user_tel TEXT, fs_user_fax TEXT, fs_user_email TEXT, fs_user_sito TEXT, "
    "fs_user_cod_mec TEXT, fs_user_cod_fis TEXT)",
    "INSERT INTO tb_usr_user VALUES ('U1', 'ISTITUTO COMPRENSIVO', 'G. VERDI', 'H501', '00100', 'VIA ROMA 1', "
    "'06123456', NULL, 'ic@scuola.it', NULL, 'RMIC000001', '80000000001')",
    "CREATE TABLE tb_cnt_prog (fs_prog_desc TEXT, fs_prog_cc TEXT, fs_prog_abi TEXT, fs_prog_cab TEXT)",
    "INSERT INTO tb_cnt_prog VALUES ('BANCA DI PROVA SOCIETA COOPERATIVA PER AZIONI', 'IT60X0542811101000000123456', "
    "'05428', '11101')",
    "INSERT INTO tb_cnt_imp VALUES ('F1', 'SC1', '2026', 1, '2026', 100), ('F1', 'SC1', '2026', 1, '2026', 101), "
    "('F1', 'SC1', '2026', 1, '2026', 102), ('F2', 'SC1', '2026', 1, '2026', 103)",
};

// Order 1 is on list 3, orders 2 and 3 on list 4, and order 3 has no tag. Order 4 belongs to 2025
// with list 9, so a search for the highest list that ignores the year would land on the wrong one.
const QStringList kArgo = {
    "CREATE TABLE mandati (NMandato INTEGER, Importo NUMERIC(12,2), DataEmissione DATE, CausaleAgg TEXT, Causale TEXT, "
    "A_FINANZIARIO TEXT, NCREDITORE INTEGER, distinta INTEGER)",
    "CREATE TABLE creditori (NCREDITORE INTEGER, DENOMRAGSOC TEXT)",
    "INSERT INTO mandati VALUES (1, 10.5, '2026-02-01', '', '$F24-1001$', '2026', 1, 3), "
    "(2, 20, '2026-02-02', '', '$F24-1001$', '2026', 1, 4), (3, 30, '2026-02-03', '', 'nessun tag', '2026', 1, 4), "
    "(4, 40, '2025-02-03', '', '$F24-1001$', '2025', 1, 9)",
    "INSERT INTO creditori VALUES (1, 'AGENZIA DELLE ENTRATE')",
};

// The lists begin with CREATE TABLE, so running one twice on the same file stops at the first
// statement. Use a fresh directory for each set of databases.
void run(const QString &file, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(file));
    for (const QString &s : statements) {
        char *err = nullptr;
        // SQLite allocates the text in err, which needs no freeing here because qFatal doesn't
        // return.
        if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(s), err);
    }
    sqlite3_close(db);
}

// The directory must exist already, since SQLite creates a missing file but not its folder.
void makeDatabases(const QString &dir)
{
    run(dir + "/sissi.db", kSissi);
    // The one empty table belongs to main.db itself; the SISSI tables stay in sissi.db and are not
    // copied here.
    run(dir + "/main.db", {"CREATE TABLE vuota (x)"});
    run(dir + "/argo.db", kArgo);
}

// Both files are truncated, so a second call on the same folder can add or take away the SISSI
// entry.
void writeSources(const QString &folder, const QString &dir, const QString &attachExtension, bool withSissi)
{
    QDir().mkpath(folder);
    QFile inst(folder + "/odbcinst.ini");
    if (!inst.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(inst.fileName()));
    // The section name is what "Driver=SQLite3" in odbc.ini refers to, so the two must stay equal.
    // The library path is that of a 64-bit Debian or Ubuntu system with the SQLite ODBC driver
    // installed.
    inst.write("[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
    QFile ini(folder + "/odbc.ini");
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(ini.fileName()));
    // SISSI and AXSDB share this body and differ in name alone, so without SISSI the same data can
    // still be reached through AXSDB.
    const QByteArray sissi = "Driver=SQLite3\nDatabase=" + (dir + "/main.db").toUtf8() + "\nLoadExt="
                             + attachExtension.toUtf8() + "\n";
    if (withSissi)
        ini.write("[SISSI]\n" + sissi);
    // This library doesn't exist, so the source is listed but connecting to it fails.
    ini.write("[ROTTO]\nDriver=/nessuna/libreria.so\n");
    ini.write("[AXSDB]\n" + sissi);
    ini.write("[Bilancio]\nDriver=SQLite3\nDatabase=" + (dir + "/argo.db").toUtf8() + "\n");
}

} // namespace odbcfixture
