#include "commands.h"
#include "installpaths.h"

#include <QGuiApplication>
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
    "  f24 file --id N --out FILE\n"
    "            scrive il file telematico dell'F24 memorizzato numero N\n"
    "  f24 pdf --id N[,M...] [--copies] [--nome-ds] [--data] --out FILE\n"
    "            gli F24 indicati in PDF: il modello dell'anteprima, oppure con --copies le\n"
    "            tre copie; --nome-ds stampa il nome del dirigente, --data la data\n"
    "  --help    mostra questo aiuto\n"
    "\n"
    "La cartella di installazione e' CARTELLA/VERSIA; senza --root vale la variabile\n"
    "VERSIA_ROOT, altrimenti la cartella home dell'utente.\n";

} // namespace

int main(int argc, char *argv[])
{
    // Qt's own notices (a missing runtime folder, fonts) are no business of the administrator.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            fprintf(stderr, "%s\n", qPrintable(msg));
    });
    // Printing to PDF needs QtGui, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
    const QString drive = installpaths::computeDrive(QGuiApplication::applicationDirPath());

    const QString command = args.takeFirst();
    if (command == QLatin1String("f24"))
        return cli::f24(drive, args, out, err);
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
