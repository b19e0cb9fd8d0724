/*
 * Carries out one production run from the command line: payment orders are loaded from a source,
 * turned into stored F24 or F24 EP forms, and on request printed to PDF and written as a telematic
 * file. The options, the output places and the list are checked first, because service.run stores
 * forms and nothing here takes them back. From there on a failed output changes the exit code but
 * leaves the stored forms alone. Records go to standard output, messages to standard error.
 */
#include "commands.h"

#include "datamodule.h"
#include "entearchive.h"
#include "f24archive.h"
#include "f24copies.h"
#include "f24eparchive.h"
#include "f24epform.h"
#include "f24eponline.h"
#include "f24epproduction.h"
#include "f24epreport.h"
#include "f24form.h"
#include "f24online.h"
#include "f24production.h"
#include "f24report.h"
#include "formats.h"
#include "importservice.h"
#include "output.h"
#include "production.h"
#include "productionservice.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

// Also handed to loadSourceList for its own refusals. The same lines stand in the general usage
// text of main.cpp and have to change together with these.
const char *const kUsage =
    "Uso: versia-cli produce --model f24|ep --source FONTE [--file FILE] [--list-year ANNO] [--distinta N]\n"
    "                [--from N --to N] [--sheet FOGLIO] [--date gg/mm/aaaa] [--month MM --year AAAA]\n"
    "                [--cumulate yes|no] [--exclude N[,M...]] [--pdf FILE [--data] [--nome-ds]] [--online CARTELLA]\n"
    "                [--rerun]\n";

// Returns 2, the code for a wrong command line, so each check can refuse in one statement.
// Refusals about files or data return 1 instead.
int usage(QTextStream &err, const QString &why)
{
    err << why << "\n" << kUsage;
    return 2;
}

// Where a run's output goes, checked before any form is stored: a PDF into a folder
// that exists and takes files, over no folder and no read-only file.
bool writableFile(const QString &path)
{
    // For a bare name such as "f24.pdf" the absolute path makes the folder to be judged the
    // working directory.
    const QFileInfo f(path);
    const QFileInfo dir(f.absolutePath());
    // An existing path is judged by itself: a folder or a read-only file is refused, whatever its
    // parent allows.
    if (f.exists())
        return f.isFile() && f.isWritable();
    return dir.isDir() && dir.isWritable();
}

// The folder must already exist; it is not created.
bool writableFolder(const QString &path)
{
    const QFileInfo dir(path);
    return dir.isDir() && dir.isWritable();
}

// A date mask left blank, "  /  /    ", becomes "/  /" once trimmed, which is why that form counts
// as empty beside the empty string.
bool emptyMask(const QString &t)
{
    return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("/  /");
}

} // namespace

// The word limits stay at zero, so any loose word after "produce" is refused.
OptionRules produceOptions()
{
    OptionRules rules;
    // Here --year is the year of the F24 EP reference period; the year of the list has the name
    // --list-year, which is passed to loadSourceList below.
    rules.valued = QStringList{"--source", "--file", "--list-year", "--distinta", "--from",   "--to",   "--sheet",
                               "--model",  "--date", "--month",     "--year",     "--cumulate", "--exclude", "--pdf",
                               "--online"};
    rules.flags = QStringList{"--data", "--nome-ds", "--rerun"};
    return rules;
}

// Returns 2 for a wrong command line, 1 for a refusal, a failure or a run that left something out,
// and 0 otherwise, also when every order had already been produced.
int produce(const QString &drive, const Options &options, QTextStream &out, QTextStream &err)
{
    // What production itself takes, checked before anything is read.
    const QString model = options.value(QStringLiteral("--model"));
    // A missing --model reads as an empty value and is refused here as well, so from this point
    // "not ep" means f24.
    if (model != QLatin1String("f24") && model != QLatin1String("ep"))
        return usage(err, QStringLiteral("Indicare --model f24 oppure --model ep."));
    const bool ep = model == QLatin1String("ep");
    // Today's date stands in only when the option is absent. A --date given with a blank value is
    // refused by the next check, not replaced.
    const QString date = options.has(QStringLiteral("--date")) ? options.value(QStringLiteral("--date"))
                                                               : QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The date has to exist in the calendar as well as fit the format: 31/02/2025 is refused.
    if (emptyMask(date) || !QDate::fromString(date, QStringLiteral("dd/MM/yyyy")).isValid())
        return usage(err, QStringLiteral("Data di versamento non valida: %1 (gg/mm/aaaa)").arg(date));
    if (ep && (!options.has(QStringLiteral("--month")) || !options.has(QStringLiteral("--year"))))
        return usage(err, QStringLiteral("Con --model ep indicare --month e --year del periodo di riferimento."));
    // An option that does not apply to the chosen model is refused, not ignored, so that nobody
    // takes it to have had an effect. The same goes for the checks that follow.
    if (!ep && (options.has(QStringLiteral("--month")) || options.has(QStringLiteral("--year"))))
        return usage(err, QStringLiteral("--month e --year valgono solo con --model ep."));
    const QString cumulate = options.value(QStringLiteral("--cumulate"));
    if (options.has(QStringLiteral("--cumulate")) && cumulate != QLatin1String("yes") && cumulate != QLatin1String("no"))
        return usage(err, QStringLiteral("--cumulate vuole yes oppure no."));
    if (ep && options.has(QStringLiteral("--cumulate")))
        return usage(err, QStringLiteral("--cumulate vale solo con --model f24: l'F24 EP non somma i mandati."));
    if (!options.has(QStringLiteral("--pdf")) && (options.has(QStringLiteral("--data")) || options.has(QStringLiteral("--nome-ds"))))
        return usage(err, QStringLiteral("--data e --nome-ds valgono solo con --pdf."));
    if (ep && options.has(QStringLiteral("--nome-ds")))
        return usage(err, QStringLiteral("--nome-ds vale solo con --model f24."));
    // "12, 15" gives "12" and "15". They are compared with the order numbers as text, so "012"
    // does not match "12".
    QStringList excludedNumbers;
    if (options.has(QStringLiteral("--exclude")))
        for (const QString &n : options.value(QStringLiteral("--exclude")).split(QLatin1Char(',')))
            excludedNumbers << n.trimmed();

    if (options.has(QStringLiteral("--pdf")) && !writableFile(options.value(QStringLiteral("--pdf")))) {
        err << "Il file " << options.value(QStringLiteral("--pdf"))
            << " non si può scrivere: nessun modello prodotto.\n";
        return 1;
    }
    if (options.has(QStringLiteral("--online")) && !writableFolder(options.value(QStringLiteral("--online")))) {
        err << "La cartella " << options.value(QStringLiteral("--online"))
            << " non esiste o non si può scrivere: nessun modello prodotto.\n";
        return 1;
    }
    // Settings that can't be read stop production before anything is stored.
    f24online::Layout layout = f24online::Layout::A;
    // Asked only for an F24 with --online, the one case that uses the layout read here; the empty
    // string stands for no layout chosen on the command line.
    if (!ep && options.has(QStringLiteral("--online")) && !f24Layout(drive, QString(), &layout, err))
        return 1;

    // Declared at this level because the same data module serves the list, the checks, the
    // production and the telematic file.
    DataModule data;
    SourceList loaded;
    // A negative result means the list was loaded; zero or more is the exit code to end with.
    const int refused = loadSourceList(drive, options, QStringLiteral("--list-year"), kUsage, data, loaded, err);
    if (refused >= 0)
        return refused;
    // Where the outputs go is judged before anything is stored; the folder by a new name in it.
    QStringList inputs;
    if (options.has(QStringLiteral("--file")))
        inputs << options.value(QStringLiteral("--file"));
    // The real file name is known only once the form is stored, so a made-up name stands for it
    // here and the real path is checked again before writing.
    const QString onlineProbe = QDir(options.value(QStringLiteral("--online"))).filePath(QStringLiteral("F24.f24"));
    if ((options.has(QStringLiteral("--pdf"))
         && !outputAllowed(drive, data, options.value(QStringLiteral("--pdf")), err, inputs))
        || (options.has(QStringLiteral("--online")) && !outputAllowed(drive, data, onlineProbe, err, inputs))) {
        err << "Nessun modello prodotto.\n";
        return 1;
    }
    // Orders left out as a confirmed exclusion leaves them: the list reloaded without them.
    PaymentOrderList list(loaded.list.columns());
    // A number that matches no order brings a warning and nothing more: the run goes on without
    // it.
    for (const QString &n : std::as_const(excludedNumbers)) {
        bool found = false;
        for (int row = 0; row < loaded.list.rowCount() && !found; ++row)
            found = loaded.list.orderNumber(row) == n;
        if (!found)
            err << "Attenzione: il mandato " << n << " non è nell'elenco.\n";
    }
    // Rows keep their order, and every row bearing an excluded number is left out. With orders 10,
    // 11, 12 and --exclude 11, the new list holds 10 and 12.
    for (int row = 0; row < loaded.list.rowCount(); ++row)
        if (!excludedNumbers.contains(loaded.list.orderNumber(row)))
            list.addRow(loaded.list.row(row));
    // Only for a list emptied by the exclusions; one that was empty from the start goes on to
    // listProblem.
    if (!loaded.list.isEmpty() && list.isEmpty()) {
        err << "Tutti i mandati dell'elenco sono esclusi: nessun modello prodotto.\n";
        return 1;
    }

    // The check the window runs after every load, with its messages.
    TagCheckResult check;
    try {
        // Works on the reduced list, so excluded orders raise no messages. The messages do not
        // stop the run by themselves: the result goes to listProblem, which may.
        check = ImportService(data, loaded.ente).check(list, ep, loaded.source, loaded.year);
    } catch (const DbError &e) {
        err << e.text() << "\n";
        return 1;
    }
    for (const TagCheckResult::Message &m : check.messages)
        err << m.text << "\n";

    production::Request request;
    request.model = ep ? production::Model::F24Ep : production::Model::F24;
    request.paymentDate = date;
    // Without the option the field keeps its initial state, so "not given" stays distinct from
    // "no".
    if (options.has(QStringLiteral("--cumulate")))
        request.cumulate = cumulate == QLatin1String("yes");
    request.referenceMonth = options.value(QStringLiteral("--month"));
    request.referenceYear = options.value(QStringLiteral("--year"));
    request.source = loaded.source;
    request.year = loaded.year;
    request.rerun = options.has(QStringLiteral("--rerun"));
    // The command line has no notes of its own: each run names its orders only.
    for (const QString &problem : {production::Service::listProblem(list, check, request.model),
                                   production::Service::requestProblem(request)})
        if (!problem.isEmpty()) {
            // Both questions are put before the loop starts, but only the first answer that is not
            // empty is told, the list's ahead of the request's.
            err << problem << "\n";
            return 1;
        }
    production::Service service(data);
    production::Outcome outcome;
    QList<QVariantMap> rows;
    QList<int> missing;
    try {
        // This call gives the service its list; run receives only the request, so prepare has to
        // come first.
        if (const production::StartProblem problem = service.prepare(list, request); !problem.message.isEmpty()) {
            err << problem.message << "\n";
            return 1;
        }
        // With 5 orders of which 2 are already produced, the run goes on and says so; with 5 of 5
        // it ends here, unless --rerun was given.
        if (const QString already = service.alreadyProducedText(); !already.isEmpty()) {
            if (request.rerun) {
                err << already << " Vengono prodotti di nuovo (--rerun).\n";
            } else if (service.alreadyProduced().size() >= list.rowCount()) {
                // Repeating a finished run counts as success, hence 0. No PDF or telematic file is
                // written in this case.
                err << already << " Nessun modello nuovo (--rerun per produrli di nuovo).\n";
                return 0;
            } else {
                err << already << " Non vengono prodotti di nuovo (--rerun per produrli di nuovo).\n";
            }
        }
        const production::Tell tell = [&err](const production::Message &m) { err << m.text << "\n"; };
        // Each form is told as soon as it is stored: a run stopped half-way still says what it left.
        outcome = service.run(request, tell, [&out](int id, const Decimal &balance) {
            // One line for each form, such as "12", a tab and "1234,50". The flush is needed
            // because the stream would otherwise keep the line in its buffer.
            output::record(out, {QString::number(id), output::amount(balance)});
            out.flush();
        });
        // The stored forms as the printout and the file read them; another workstation may
        // have deleted one meanwhile: it is left out, and said.
        rows = service.printSet(request.model, outcome.stored, &missing);
    } catch (const DbError &e) {
        // The error may come after some forms were stored. Their lines are already on standard
        // output, but the PDF and the telematic file are skipped.
        err << e.text() << "\n";
        return 1;
    }
    for (int id : std::as_const(missing))
        err << (ep ? "F24 EP numero " : "F24 numero ") << id << " non trovato.\n";
    const QVariantMap &ente = service.payingBody();
    // Anything not stored, left over or no longer found makes the exit code 1, yet the outputs
    // below are still made for the forms that were read back.
    int code = outcome.notStored.isEmpty() && outcome.left.isEmpty() && missing.isEmpty() ? 0 : 1;
    err << "Modelli memorizzati: " << outcome.stored.size() << "\n";

    if (options.has(QStringLiteral("--pdf")) && !rows.isEmpty()) {
        const QString path = options.value(QStringLiteral("--pdf"));
        QString error;
        bool written;
        if (ep) {
            // Here the date is printed only with --data, while "f24ep pdf" prints it unless told
            // --no-data.
            F24EpReport report(rows, ente, options.has(QStringLiteral("--data")));
            written = ReportLayout::writePdf(report, path, &error);
        } else {
            // The two flags go by position: first the name, then the date.
            F24Report report(rows, ente, {options.has(QStringLiteral("--nome-ds")), options.has(QStringLiteral("--data"))});
            written = ReportLayout::writePdf(path, &error, [&](QPagedPaintDevice &pdf, QString *why) {
                return f24copies::printThreeCopies(report, pdf, {}, why);
            });
        }
        if (written) {
            err << "PDF scritto: " << QDir::toNativeSeparators(path) << "\n";
        } else {
            // The forms stay stored and the telematic file is still attempted; only the exit code
            // tells of the failed PDF.
            err << error << "\n";
            code = 1;
        }
    }
    if (options.has(QStringLiteral("--online"))) {
        // Zero forms or several bring a warning and leave the exit code as it was, since the forms
        // themselves are stored.
        if (rows.size() != 1) {
            err << "Attenzione: prodotti " << rows.size()
                << " modelli: il file telematico si crea per un modello alla volta (versia-cli "
                << (ep ? "f24ep" : "f24") << " file).\n";
        } else {
            const int id = rows.first().value(QStringLiteral("id")).toInt();
            production::StoredFile stored;
            try {
                stored = production::telematicFile(data, request.model, id, ente, layout);
            } catch (const DbError &e) {
                err << e.text() << "\n";
                return 1;
            }
            const f24online::Result &file = stored.file;
            const QString &name = stored.proposedName;
            const QString path = QDir(options.value(QStringLiteral("--online"))).filePath(name);
            // The check comes first, so a refused path is not written to; either failure gives 1.
            if (!outputAllowed(drive, data, path, err, inputs)
                || !writeTelematic(file, path, QStringLiteral("File telematico scritto"), err))
                code = 1;
        }
    }
    return code;
}

} // namespace cli
