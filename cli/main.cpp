/*
 * Reads the arguments of versia-cli, picks the command word out of them and checks the rest
 * against the option rules of that command. Only then does it settle the installation folder and
 * call the matching function in cli, with the options and streams that function takes. What the
 * function returns becomes the exit code; a failure caught here is printed on standard error and
 * becomes 1. The command names stand in two chains, one choosing the rules and one making the
 * call, and the two have to agree.
 */
#include "commands.h"
#include "fb/dberror.h"
#include "installpaths.h"
#include "version.h"
#include "versiaerror.h"

#include <QGuiApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Printed on standard error after the reason when main refuses a command line, and on standard
// output ahead of kHelp for --help. An option added to a command's rules needs a mention here;
// produce also keeps a usage text of its own in producecommand.cpp.
const char *kUsage =
    "Uso: versia-cli [--root CARTELLA] init\n"
    "     versia-cli [--root CARTELLA] upgrade\n"
    "     versia-cli [--root CARTELLA] connection [SERVER:PERCORSO]\n"
    "     versia-cli [--root CARTELLA] backup [--out FILE]\n"
    "     versia-cli [--root CARTELLA] restore --from FILE\n"
    "     versia-cli [--root CARTELLA] online\n"
    "     versia-cli [--root CARTELLA] f24 file --id N [--layout A|3] --out FILE\n"
    "     versia-cli [--root CARTELLA] f24 pdf --id N[,M...] [--copies] [--nome-ds] [--data] --out FILE\n"
    "     versia-cli [--root CARTELLA] f24ep file --id N --out FILE\n"
    "     versia-cli [--root CARTELLA] f24ep pdf --id N[,M...] [--no-data] --out FILE\n"
    "     versia-cli [--root CARTELLA] f24ep summary [--from gg/mm/aaaa --to gg/mm/aaaa] [--notes TESTO]\n"
    "                (--all-codes [--skip-duplicates] | --code CODICE) --out FILE.pdf\n"
    "     versia-cli [--root CARTELLA] import --source FONTE [--file FILE] [--year ANNO] [--distinta N]\n"
    "                [--from N --to N] [--sheet FOGLIO] [--model f24|ep]\n"
    "     versia-cli [--root CARTELLA] produce --model f24|ep --source FONTE [--file FILE] [--list-year ANNO]\n"
    "                [--distinta N] [--from N --to N] [--sheet FOGLIO] [--date gg/mm/aaaa] [--month MM --year AAAA]\n"
    "                [--cumulate yes|no] [--exclude N[,M...]] [--pdf FILE [--data] [--nome-ds]] [--online CARTELLA]\n"
    "                [--rerun]\n"
    "     versia-cli [--root CARTELLA] check FILE\n"
    "     versia-cli [--root CARTELLA] codici aggiorna FILE...\n"
    "     versia-cli --help\n"
    "     versia-cli --version\n";

// The long text, shown only by --help. Scripts may rely on what it promises about exit codes and
// about data and messages going to separate streams, so a change in either has to be made here
// too.
const char *kHelp =
    "Comandi:\n"
    "  init      crea quanto manca della cartella di installazione (Sys, Database, Backup,\n"
    "            F24Online), le impostazioni, il database consegnato (non se il file di\n"
    "            connessione indica un server) e il file di connessione, poi aggiorna il database\n"
    "  upgrade   si collega con il file di connessione e aggiorna il database\n"
    "  backup [--out FILE]\n"
    "            copia del database (Backup/gg-mm-aaaa-hhmmss.copia, o FILE); scrive il percorso\n"
    "  restore --from FILE\n"
    "            ripristina la copia sul database, dopo averla provata su un database a parte\n"
    "            e dopo aver copiato il database in uso (Backup/prima-del-ripristino-...)\n"
    "  online    rimette in linea il database del server lasciato fermo da un ripristino\n"
    "            interrotto (solo se nessuna postazione sta ripristinando)\n"
    "  connection [SERVER:PERCORSO]\n"
    "            senza argomento mostra la riga del file di connessione; con un argomento la\n"
    "            riscrive: SERVER:PERCORSO com'e', oppure il solo SERVER con il percorso del\n"
    "            database di questa installazione (per usare il database di un server Firebird)\n"
    "  f24 file --id N [--layout A|3] --out FILE\n"
    "            scrive il file telematico dell'F24 memorizzato numero N, nel tracciato A (quello\n"
    "            in uso) o 3 (il precedente); senza --layout vale tracciato_f24 delle impostazioni\n"
    "  f24 pdf --id N[,M...] [--copies] [--nome-ds] [--data] --out FILE\n"
    "            gli F24 indicati in PDF: il modello dell'anteprima, oppure con --copies le\n"
    "            tre copie; --nome-ds stampa il nome del dirigente, --data la data\n"
    "  f24ep file --id N --out FILE\n"
    "            scrive il file telematico dell'F24 EP memorizzato numero N\n"
    "  f24ep pdf --id N[,M...] [--no-data] --out FILE\n"
    "            gli F24 EP indicati in PDF, con la data di versamento salvo --no-data\n"
    "  f24ep summary [--from gg/mm/aaaa --to gg/mm/aaaa] [--notes TESTO] --out FILE.pdf\n"
    "            con --all-codes [--skip-duplicates]: il totale versato per ogni codice tributo\n"
    "            (righe \"codice<TAB>importo\", poi \"TOTALE GENERALE<TAB>importo\"); con --code C:\n"
    "            gli importi del codice F24 EP per F24 EP (righe \"gg/mm/aaaa<TAB>importo\", poi\n"
    "            \"TOTALE TRIBUTO<TAB>importo\"); il riepilogo anche in PDF\n"
    "  import --source FONTE ...\n"
    "            l'elenco dei mandati di una fonte, controllato come nella pagina di importazione:\n"
    "            FONTE axios, axios-impegni, argo-file, sidi, sidi-impegni, emilia-romagna (con\n"
    "            --file), sissi e argo (dal database); --year (SISSI: l'ultimo; altrimenti l'anno\n"
    "            corrente), --from e\n"
    "            --to (Axios, impegni SIDI), --distinta (file Argo: senza, la piu' alta dell'anno),\n"
    "            --sheet (foglio Axios/Argo, o degli impegni SIDI), --model f24 (default) o ep\n"
    "  produce --model f24|ep --source FONTE ...\n"
    "            produce e memorizza i modelli dai mandati di una fonte, come il pulsante della\n"
    "            finestra: le opzioni della fonte sono quelle di import (l'anno dell'elenco e'\n"
    "            --list-year); --date la data di versamento (oggi se manca); --month e --year il\n"
    "            periodo di riferimento dell'F24 EP; --cumulate per l'F24 (altrimenti la preferenza\n"
    "            dell'ente); --exclude i mandati da lasciare fuori; --pdf la stampa (per l'F24 le tre\n"
    "            copie); --online la cartella del file telematico, quando il modello e' uno solo.\n"
    "            I mandati gia' prodotti (anche da un'altra postazione) restano fuori e sono\n"
    "            nominati; --rerun li produce di nuovo.\n"
    "            Sull'uscita una riga per modello: numero<TAB>saldo finale\n"
    "  check FILE\n"
    "            controlla un file telematico F24 (tracciato A o 3) o F24 EP, uno o piu' modelli:\n"
    "            lunghezza e ordine dei record, totali, segni, date, codici fiscali, IBAN,\n"
    "            caratteri, e le righe dell'F24 secondo le tabelle ufficiali dei codici (quelle\n"
    "            dell'installazione, o quelle fornite con il programma); una riga per rilievo\n"
    "            (\"record N position P: testo\"); esito 0 senza rilievi, 1 con rilievi, 2 se il\n"
    "            file non si puo' leggere\n"
    "  codici aggiorna FILE...\n"
    "            carica nel database le tabelle ufficiali dei codici F24 scaricate dal sito\n"
    "            dell'Agenzia delle Entrate (TABELLA_EREL_gg_mm_aaaa.xlsx dei codici tributo,\n"
    "            Causali_INPS_gg_mm_aaaa.xls delle causali INPS), con il nome che hanno; rifiuta\n"
    "            un file che non e' una di queste tabelle o e' piu' vecchio di quello in uso\n"
    "  --help    mostra questo aiuto\n"
    "  --version mostra la versione del programma\n"
    "\n"
    "La cartella di installazione e' CARTELLA/VERSIA; senza --root vale la variabile\n"
    "VERSIA_ROOT, altrimenti la cartella home dell'utente.\n"
    "\n"
    "Esito: 0 riuscito, 1 non riuscito o rifiutato, 2 riga di comando errata.\n"
    "Sull'uscita standard solo i dati (un record per riga, campi separati da tabulazione);\n"
    "i messaggi sull'errore standard.\n";

// Hands back 2, so a caller can refuse the command line and leave main in one statement. The text
// goes to standard error, which leaves standard output empty for a script that reads it.
int usageError(QTextStream &err, const QString &why)
{
    err << why << "\n" << kUsage << "Per l'aiuto: versia-cli --help\n";
    return 2;
}

} // namespace

// The message handler and the platform variable have to be in place before QGuiApplication is
// built: its constructor loads the platform plugin and may already log.
int main(int argc, char *argv[])
{
    // Qt's own notices (a missing runtime folder, fonts) are no business of the administrator.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        // Debug, info and warning messages are dropped; only these two levels reach standard
        // error. After a fatal message Qt still ends the process once the handler returns.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            fprintf(stderr, "%s\n", qPrintable(msg));
    });
    // Printing to PDF needs QtGui, never a display. On Windows the system's platform needs
    // none either, and offscreen there finds no fonts: every text would print as a black bar.
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // The arguments are the command's alone: Qt is handed none of them, so "-platform x"
    // or "-session x" are options of ours to refuse, not Qt's to act on.
    QStringList args;
    // Starts at 1 because argv[0] is the program itself. The bytes are decoded with the system's
    // local encoding, so accented folder names arrive as typed.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // A named variable, not a literal: QGuiApplication takes the count by reference and needs it,
    // like argv, for as long as the application object lives.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    // Both streams hold their text in a buffer and write it out when they are destroyed at the end
    // of main. Leaving through exit() would skip that and could lose output, so every path here
    // returns.
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The command is the first word that is neither an option nor the folder of --root.
    QString command;
    // With "--root /srv f24 pdf --id 3" the loop skips the first two arguments, takes "f24" and
    // leaves "--root /srv pdf --id 3" for the parser. Only --root is known to carry a value at
    // this point, so with "--id 3 f24" the command found would be "3": other options with a value
    // must follow the command.
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--root")) {
            // Steps over the folder, which would otherwise pass for the command. If --root is the
            // last argument the index runs past the end, the loop stops and the command stays
            // null.
            ++i;
        } else if (!cli::Options::looksLikeOption(args.at(i))) {
            // Taken out of the list, not just read, so that the parser does not count it among the
            // words: for "f24 pdf" the rules see the single word "pdf".
            command = args.takeAt(i);
            break;
        }
    }
    // As built, the rules allow no option and no word. That is what init, upgrade and online need,
    // and also a line with no command, which must still get as far as --help and --version.
    cli::OptionRules rules;
    // An unknown name is refused at the end of this chain, before the options are parsed, so "foo
    // --help" ends with 2 and not with the help. A new command needs a branch here or a place in
    // that last condition.
    if (command == QLatin1String("f24"))
        rules = cli::f24Options();
    else if (command == QLatin1String("f24ep"))
        rules = cli::f24epOptions();
    else if (command == QLatin1String("import"))
        rules = cli::importOptions();
    else if (command == QLatin1String("produce"))
        rules = cli::produceOptions();
    else if (command == QLatin1String("connection"))
        rules = cli::connectionOptions();
    else if (command == QLatin1String("backup"))
        rules = cli::backupOptions();
    else if (command == QLatin1String("restore"))
        rules = cli::restoreOptions();
    else if (command == QLatin1String("check"))
        rules = cli::checkOptions();
    else if (command == QLatin1String("codici"))
        rules = cli::codiciOptions();
    else if (!command.isNull() && command != QLatin1String("init") && command != QLatin1String("upgrade")
             && command != QLatin1String("online"))
        return usageError(err, QStringLiteral("Comando sconosciuto: %1").arg(command));
    // Added after the command's own rules were assigned, since the assignment replaces the whole
    // structure. This way the functions that build the rules need not repeat the options common to
    // every command.
    rules.valued << QStringLiteral("--root");
    rules.flags << QStringLiteral("--help") << QStringLiteral("-h") << QStringLiteral("--version");
    cli::Options options;
    QString error;
    // The result is kept and not acted on yet, because --version and --help are answered first,
    // even where the rest of the line is refused.
    const bool parsed = options.parse(args, rules, &error);
    // Looked at before --help: when both are given, only the version is printed.
    if (options.has(QStringLiteral("--version"))) {
        out << "versia-cli " << versionNumber() << "\n";
        return 0;
    }
    // "versia-cli f24 --help" asks for help, not for a lesson on the missing words.
    if (options.has(QStringLiteral("--help")) || options.has(QStringLiteral("-h"))) {
        // Help that was asked for is the result of the run, so it goes to standard output with
        // exit code 0, unlike the same usage text after an error.
        out << kUsage << "\n" << kHelp;
        return 0;
    }
    // Comes before the test for a missing command, so a line with only a wrong option is told
    // about the option.
    if (!parsed)
        return usageError(err, error);
    if (command.isNull())
        return usageError(err, QStringLiteral("Manca il comando."));

    // A relative folder is made absolute against the working directory. The variable replaces one
    // inherited from the shell, for this process and not for the caller, and must be set before
    // the call to computeDrive, which settles the folder.
    if (options.has(QStringLiteral("--root")))
        qputenv("VERSIA_ROOT", QDir(options.value(QStringLiteral("--root"))).absolutePath().toUtf8());
    const QString drive = installpaths::computeDrive(QGuiApplication::applicationDirPath());

    // A failure no command expected still ends with its text and a refusal's exit code,
    // never with an abort.
    try {
        // By now the command is one of the names accepted above. Each branch returns the command's
        // own exit code, which main passes on unchanged.
        if (command == QLatin1String("check"))
            return cli::check(drive, options, out, err);
        // Commands called without the out stream, like this one, restore, init, online and
        // upgrade, have only messages to give.
        if (command == QLatin1String("codici"))
            return cli::codici(drive, options, err);
        if (command == QLatin1String("f24"))
            return cli::f24(drive, options, out, err);
        if (command == QLatin1String("f24ep"))
            return cli::f24ep(drive, options, out, err);
        if (command == QLatin1String("import"))
            return cli::import(drive, options, out, err);
        if (command == QLatin1String("produce"))
            return cli::produce(drive, options, out, err);
        if (command == QLatin1String("connection"))
            return cli::connection(drive, options, out, err);
        if (command == QLatin1String("backup"))
            return cli::backup(drive, options, out, err);
        if (command == QLatin1String("restore"))
            return cli::restore(drive, options, err);
        if (command == QLatin1String("init"))
            return cli::init(drive, err);
        if (command == QLatin1String("online"))
            return cli::online(drive, err);
        // Only upgrade is left at this point. A command added to the chain of rules but not to
        // this one would end up here and update the database.
        return cli::upgrade(drive, err);
    } catch (const DbError &e) {
        // Handlers are tried from the top, so the one for std::exception has to stay last: placed
        // first, it would take any of the others that derives from it.
        err << e.explained() << "\n";
    } catch (const VersiaError &e) {
        err << e.text() << "\n";
    } catch (const std::exception &e) {
        err << "Errore imprevisto: " << e.what() << "\n";
    }
    // Reached only from the handlers, since every path through the try block returns.
    return 1;
}
