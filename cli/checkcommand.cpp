#include "commands.h"

#include "datamodule.h"
#include "f24rules.h"
#include "fb/dberror.h"
#include "officialtables.h"
#include "telematiccheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cli {

namespace {

// Far above any supply of forms: what is larger is no telematic file.
constexpr qint64 LargestFile = 256LL * 1024 * 1024;

// A file that is no telematic file at all would give a finding for every line.
constexpr int FindingsListed = 500;

const char *const kCheckUsage = "Uso: versia-cli check FILE\n";

} // namespace

OptionRules checkOptions()
{
    OptionRules rules;
    rules.minWords = 1;
    rules.maxWords = 1;
    return rules;
}

namespace {

// The installation's tables, as its workstations judge by them; the ones this release
// ships when there is no installation to open. Says on err which.
void judgingTables(const QString &drive, officialcodes::Tables &tables, f24rules::Territory &territory, QTextStream &err)
{
    DataModule data;
    QString ignored;
    QTextStream quiet(&ignored);
    try {
        if (connectInstalled(drive, data, quiet)) {
            tables = officialtables::current(data);
            territory = f24rules::Territory::of(data);
            err << "Tabelle dei codici dell'installazione: " << officialcodes::describe(tables.codesSource) << ", "
                << officialcodes::describe(tables.inpsSource) << "\n";
            return;
        }
    } catch (const VersiaError &) {
        // An installation that can't be read: the shipped tables judge.
    }
    tables = officialtables::shipped();
    territory = f24rules::Territory::delivered();
    err << "Tabelle dei codici fornite con il programma: " << officialcodes::describe(tables.codesSource) << ", "
        << officialcodes::describe(tables.inpsSource) << "\n";
}

} // namespace

int check(const QString &drive, const Options &options, QTextStream &out, QTextStream &err)
{
    const QString path = options.words().value(0);
    const QFileInfo info(path);
    if (!info.exists()) {
        err << "Il file " << QDir::toNativeSeparators(path) << " non esiste.\n" << kCheckUsage;
        return 2;
    }
    if (!info.isFile()) {
        err << QDir::toNativeSeparators(path) << " non è un file.\n";
        return 2;
    }
    if (info.size() > LargestFile) {
        err << "Il file " << QDir::toNativeSeparators(path) << " è troppo grande per un file telematico F24.\n";
        return 2;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        err << QStringLiteral("Impossibile leggere %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()) << "\n";
        return 2;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        err << QStringLiteral("Impossibile leggere %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()) << "\n";
        return 2;
    }
    officialcodes::Tables tables;
    f24rules::Territory territory;
    judgingTables(drive, tables, territory, err);
    const telematiccheck::Rules rules{tables, territory};
    const QList<telematiccheck::Finding> findings = telematiccheck::check(bytes, &rules);
    for (int i = 0; i < findings.size() && i < FindingsListed; ++i)
        out << findings.at(i).line() << "\n";
    if (findings.isEmpty())
        err << "Nessun rilievo: " << QDir::toNativeSeparators(path) << "\n";
    else
        err << findings.size() << (findings.size() == 1 ? " rilievo: " : " rilievi: ") << QDir::toNativeSeparators(path)
            << "\n";
    if (findings.size() > FindingsListed)
        err << "Elencati i primi " << FindingsListed << ": il file non sembra un file telematico F24.\n";
    return findings.isEmpty() ? 0 : 1;
}

} // namespace cli
