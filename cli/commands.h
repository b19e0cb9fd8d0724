#pragma once

#include "f24online.h"
#include "options.h"
#include "paymentorderlist.h"
#include "tagcheck.h"

#include <QVariantMap>

#include <QString>
#include <QTextStream>

// versia-cli's commands. Conventions every command keeps, now and later:
// - exit code 0 on success, 1 on a failure or a refusal, 2 on a usage error (the
//   usage goes to standard error);
// - standard output carries data only: one record a line, fields separated by a
//   tab, written through cli::output (amounts "1234,50", dates dd/mm/yyyy, no tab
//   or line break inside a field); a command with no data writes nothing there;
// - every message (progress, what was written, errors) goes to standard error, in
//   Italian; an error about an output file names the file;
// - options are read by cli::Options: an unknown, repeated or valueless option is a
//   usage error, and so is a value that is itself an option.
class DataModule;

namespace cli {

// Creates what is missing of the installation folder under drive: the folders, the
// settings file, the delivered database (unless the connection file names a server),
// the connection file; then upgrades the database.
int init(const QString &drive, QTextStream &err);

// "backup [--out FILE]": the day's copy of the database (or FILE); its path on standard output.
// "restore --from FILE": the copy over the database, as "Ripristino" does it.
// Through a server, the paths are on the server's machine.
OptionRules backupOptions();
int backup(const QString &drive, const Options &options, QTextStream &out, QTextStream &err);
OptionRules restoreOptions();
int restore(const QString &drive, const Options &options, QTextStream &err);
// "online": the database brought back online after a restore stopped half-way through
// a server left it shut down; it does not connect first, which a shut database refuses.
int online(const QString &drive, QTextStream &err);

// "connection [HOST:PATH]": the connection file's line, shown (on standard output) or
// written; a host alone takes this installation's database path.
OptionRules connectionOptions();
int connection(const QString &drive, const Options &options, QTextStream &out, QTextStream &err);

// Connects through the connection file and runs the upgrade.
int upgrade(const QString &drive, QTextStream &err);

// Connects data as the program does: settings, then the existing connection file.
bool connectInstalled(const QString &drive, DataModule &data, QTextStream &err);

// False, with why on err, for an output path that must not be written: the live
// database, the program's folders, an input being read, no regular file (outputguard).
bool outputAllowed(const QString &drive, const DataModule &data, const QString &path, QTextStream &err,
                   const QStringList &inputs = QStringList());

// A built telematic file written to path, or why not on err: the refusal, or the file
// that could not be written. On success "<written>: <path>" on err.
bool writeTelematic(const f24online::Result &file, const QString &path, const QString &written, QTextStream &err);

// The layout of the ordinary F24 file: option's value ("A" or "3", already checked)
// when given, else the workstation's setting. False when the settings can't be read.
bool f24Layout(const QString &drive, const QString &option, f24online::Layout *layout, QTextStream &err);

// "f24 file --id N [--layout A|3] --out FILE": the telematic file of a stored form.
// "f24 pdf --id N[,M...] [--copies] [--nome-ds] [--data] --out FILE": the printed forms.
OptionRules f24Options();
int f24(const QString &drive, const Options &options, QTextStream &out, QTextStream &err);

// "f24ep file --id N --out FILE": the telematic file of a stored F24 EP.
// "f24ep pdf --id N[,M...] [--no-data] --out FILE": the printed forms.
// "f24ep summary [--from D --to D] [--notes T] (--all-codes [--skip-duplicates] | --code C) --out FILE.pdf":
// the archive's summaries, each line also on standard output.
OptionRules f24epOptions();
int f24ep(const QString &drive, const Options &options, QTextStream &out, QTextStream &err);

// "import --source S [--file F] [--year Y] [--distinta N] [--from N --to N] [--sheet S] [--model f24|ep]":
// the payment-order list of a source, as the import page loads and checks it.
OptionRules importOptions();
int import(const QString &drive, const Options &options, QTextStream &out, QTextStream &err);

// A source's list as "import" loads it, with what its tag check needs.
struct SourceList {
    PaymentOrderList list;
    QVariantMap ente;
    QString model; // "f24" or "ep"
    QString source;
    int year = 0;            // the financial year of the list read
};
// Reads the source options (the list's year from yearOption), connects data and loads
// the list. Gives -1 when it loaded, else the exit code, the reason told on err.
int loadSourceList(const QString &drive, const Options &options, const QString &yearOption, const char *usageText,
                   DataModule &data, SourceList &loaded, QTextStream &err);

// "check FILE": reads a telematic file (F24 in either layout, or F24 EP) and writes a
// line per finding, "record N position P: text". 0 none, 1 findings, 2 unreadable. The
// lines' codes are judged by the installation's tables of the authority's codes, or by
// the shipped ones when there is no installation.
OptionRules checkOptions();
int check(const QString &drive, const Options &options, QTextStream &out, QTextStream &err);

// "codici aggiorna FILE...": the authority's tables of F24 codes loaded into the database
// from files the office downloaded; a line on err per file, read or refused.
OptionRules codiciOptions();
int codici(const QString &drive, const Options &options, QTextStream &err);

// "produce --model f24|ep <the options of import, the list's year as --list-year> [--date D]
// [--month MM --year YYYY] [--cumulate yes|no] [--exclude N,...] [--pdf FILE [--data] [--nome-ds]] [--file DIR]":
// the forms of a source's list, stored as the window stores them; a line per form on standard output.
OptionRules produceOptions();
int produce(const QString &drive, const Options &options, QTextStream &out, QTextStream &err);

} // namespace cli
