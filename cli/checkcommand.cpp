#include "commands.h"

#include "telematiccheck.h"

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

int check(const Options &options, QTextStream &out, QTextStream &err)
{
    const QString path = options.words().value(0);
    const QFileInfo info(path);
    if (!info.exists()) {
        err << "Il file " << path << " non esiste.\n" << kCheckUsage;
        return 2;
    }
    if (!info.isFile()) {
        err << path << " non è un file.\n";
        return 2;
    }
    if (info.size() > LargestFile) {
        err << "Il file " << path << " è troppo grande per un file telematico F24.\n";
        return 2;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        err << QStringLiteral("Impossibile leggere %1: %2").arg(path, f.errorString()) << "\n";
        return 2;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        err << QStringLiteral("Impossibile leggere %1: %2").arg(path, f.errorString()) << "\n";
        return 2;
    }
    const QList<telematiccheck::Finding> findings = telematiccheck::check(bytes);
    for (int i = 0; i < findings.size() && i < FindingsListed; ++i)
        out << findings.at(i).line() << "\n";
    if (findings.isEmpty())
        err << "Nessun rilievo: " << path << "\n";
    else
        err << findings.size() << (findings.size() == 1 ? " rilievo: " : " rilievi: ") << path << "\n";
    if (findings.size() > FindingsListed)
        err << "Elencati i primi " << FindingsListed << ": il file non sembra un file telematico F24.\n";
    return findings.isEmpty() ? 0 : 1;
}

} // namespace cli
