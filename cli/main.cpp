#include "commands.h"
#include "installpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace {

const char *kHelp =
    "Uso: versia-cli [--root CARTELLA] COMANDO\n"
    "\n"
    "Comandi:\n"
    "  init      crea quanto manca della cartella di installazione (Sys, Database, Backup,\n"
    "            F24Online), il database consegnato, il file di connessione e le impostazioni,\n"
    "            poi aggiorna il database\n"
    "  upgrade   si collega con il file di connessione e aggiorna il database\n"
    "  --help    mostra questo aiuto\n"
    "\n"
    "La cartella di installazione e' CARTELLA/VERSIA; senza --root vale la variabile\n"
    "VERSIA_ROOT, altrimenti la cartella home dell'utente.\n";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);

    QString root;
    const int r = args.indexOf(QStringLiteral("--root"));
    if (r >= 0) {
        if (r + 1 >= args.size()) {
            err << "--root vuole una cartella.\n" << kHelp;
            return 2;
        }
        root = args.at(r + 1);
        args.remove(r, 2);
    }
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << kHelp;
        return args.isEmpty() ? 2 : 0;
    }
    if (!root.isEmpty())
        qputenv("VERSIA_ROOT", QDir(root).absolutePath().toUtf8());
    const QString drive = installpaths::computeDrive(QCoreApplication::applicationDirPath());

    const QString command = args.takeFirst();
    if (!args.isEmpty()) {
        err << "Argomenti non riconosciuti: " << args.join(QLatin1Char(' ')) << "\n" << kHelp;
        return 2;
    }
    if (command == QLatin1String("init"))
        return cli::init(drive, out, err);
    if (command == QLatin1String("upgrade"))
        return cli::upgrade(drive, out, err);
    err << "Comando sconosciuto: " << command << "\n" << kHelp;
    return 2;
}
