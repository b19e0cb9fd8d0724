/*
 * Writes stored F24 EP forms as a telematic file or a PDF, and sums up the archive by code.
 * f24ep() checks the subcommand, its options and their combinations first, then connects, has the
 * output path approved and passes the work to file(), pdf() or summary(). These share the open
 * DataModule and return the exit code themselves. Database errors they raise are caught in one
 * place, at the end of f24ep().
 */
#include "commands.h"

#include <QDir>

#include "datamodule.h"
#include "entearchive.h"
#include "f24eparchive.h"
#include "f24epform.h"
#include "f24eponline.h"
#include "productionservice.h"
#include "f24epreport.h"
#include "f24epsummary.h"
#include "output.h"

namespace cli {

namespace {

const char *const kUsage =
    "Uso: versia-cli f24ep file --id N --out FILE\n"
    "     versia-cli f24ep pdf --id N[,M...] [--no-data] --out FILE\n"
    "     versia-cli f24ep summary [--from gg/mm/aaaa --to gg/mm/aaaa] [--notes TESTO]\n"
    "                (--all-codes [--skip-duplicates] | --code CODICE) --out FILE.pdf\n";

// Returns the usage exit code, so that a check can tell the reason and leave in one statement.
int usage(QTextStream &err, const QString &why)
{
    err << why << "\n" << kUsage;
    return 2;
}

bool writeReport(ReportLayout &report, const QString &path, QTextStream &err)
{
    QString error;
    if (!ReportLayout::writePdf(report, path, &error)) {
        err << error << "\n";
        return false;
    }
    err << "PDF scritto: " << QDir::toNativeSeparators(path) << "\n";
    return true;
}

int file(DataModule &data, int id, const QString &path, QTextStream &err)
{
    const production::StoredFile stored =
        production::telematicFile(data, production::Model::F24Ep, id, EnteArchive(data).row(), f24online::Layout::A);
    if (!stored.found) {
        err << "F24 EP numero " << id << " non trovato.\n";
        return 1;
    }
    return writeTelematic(stored.file, path, QStringLiteral("File telematico scritto"), err) ? 0 : 1;
}

// All rows are gathered before the report is made: with "3,8" and no form 8, nothing is printed,
// not even form 3.
int pdf(DataModule &data, const QList<int> &ids, bool printDate, const QString &path, QTextStream &err)
{
    QList<QVariantMap> rows;
    for (int id : ids) {
        const std::optional<QVariantMap> row = F24EpArchive(data).row(id);
        if (!row) {
            err << "F24 EP numero " << id << " non trovato.\n";
            return 1;
        }
        rows << *row;
    }
    F24EpReport report(rows, EnteArchive(data).row(), printDate);
    return writeReport(report, path, err) ? 0 : 1;
}

// An empty filter.code asks for the totals of all codes, otherwise for the lines of that code. In
// both cases the PDF comes first and the records after it, so a PDF that can't be written leaves
// standard output empty.
int summary(DataModule &data, const F24EpFilter &filter, bool skipDuplicates, const QString &path, QTextStream &out,
            QTextStream &err)
{
    const QString heading = f24ep::bodyHeading(EnteArchive(data).row());
    F24EpSummaries summaries(data);
    if (filter.code.isEmpty()) {
        QString notKept;
        const QList<f24ep::CodeTotal> totals = summaries.totals(filter, skipDuplicates, &notKept);
        // This text is only told on err; the summary is still made and the exit code stays 0.
        if (!notKept.isEmpty())
            err << notKept << "\n";
        F24EpSummaryReport report = F24EpSummaryReport::forTotals(heading, f24ep::totalsTitle(filter), totals);
        if (!writeReport(report, path, err))
            return 1;
        // The closing record is summed here from the same totals the report received: 100,00 and
        // 50,50 give two records and then TOTALE GENERALE with 150,50.
        Decimal sum(0, 2);
        for (const f24ep::CodeTotal &t : totals) {
            output::record(out, {t.codice, output::amount(t.total)});
            sum = sum + t.total;
        }
        output::record(out, {QStringLiteral("TOTALE GENERALE"), output::amount(sum)});
        return 0;
    }
    const QList<f24ep::CodeLine> lines = summaries.codeLines(filter);
    F24EpSummaryReport report = F24EpSummaryReport::forCode(heading, f24ep::codeTitle(filter), filter.code, lines);
    if (!writeReport(report, path, err))
        return 1;
    Decimal sum(0, 2);
    // Every form that holds the code, also one whose lines of it add up to nothing (an empty line on paper).
    for (const f24ep::CodeLine &l : lines) {
        // A line without an amount is written as zero and leaves the sum unchanged.
        const Decimal amount = l.amount.value_or(Decimal(0, 2));
        output::record(out, {output::date(l.date), output::amount(amount)});
        sum = sum + amount;
    }
    output::record(out, {QStringLiteral("TOTALE TRIBUTO"), output::amount(sum)});
    return 0;
}

} // namespace

OptionRules f24epOptions()
{
    // The options of all three subcommands together; the table in f24ep() says which one takes
    // which.
    OptionRules rules;
    rules.valued = QStringList{QStringLiteral("--id"),   QStringLiteral("--out"),   QStringLiteral("--from"),
                               QStringLiteral("--to"),   QStringLiteral("--notes"), QStringLiteral("--code")};
    rules.flags = QStringList{QStringLiteral("--no-data"), QStringLiteral("--all-codes"),
                              QStringLiteral("--skip-duplicates")};
    rules.minWords = 1;
    rules.maxWords = 1;
    return rules;
}

int f24ep(const QString &drive, const Options &options, QTextStream &out, QTextStream &err)
{
    const QString what = options.words().value(0);
    // What each command takes besides --out.
    const QMap<QString, QStringList> allowed = {
        {QStringLiteral("file"), {QStringLiteral("--id")}},
        {QStringLiteral("pdf"), {QStringLiteral("--id"), QStringLiteral("--no-data")}},
        {QStringLiteral("summary"),
         {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--notes"), QStringLiteral("--code"),
          QStringLiteral("--all-codes"), QStringLiteral("--skip-duplicates")}},
    };
    if (!allowed.contains(what))
        return usage(err, QStringLiteral("Comando f24ep sconosciuto: %1").arg(what));
    const OptionRules rules = f24epOptions();
    // Every known option that was given must be in the subcommand's list: "file --id 5 --notes X"
    // is refused because of --notes. --out is left out of the test, since all three take it. An
    // option added to f24epOptions() must be added to the table too, or it is refused everywhere.
    for (const QString &o : rules.valued + rules.flags)
        if (options.has(o) && o != QLatin1String("--out") && !allowed.value(what).contains(o))
            return usage(err, QStringLiteral("Opzione non ammessa con f24ep %1: %2").arg(what, o));
    if (!options.has(QStringLiteral("--out")))
        return usage(err, QStringLiteral("Manca --out."));
    const QString path = options.value(QStringLiteral("--out"));

    QList<int> ids;
    F24EpFilter filter;
    if (what == QLatin1String("summary")) {
        const bool all = options.has(QStringLiteral("--all-codes"));
        // Equal means both given or neither given, and both cases are refused: exactly one of the
        // two must choose the kind of summary.
        if (all == options.has(QStringLiteral("--code")))
            return usage(err, QStringLiteral("Indicare --all-codes oppure --code."));
        if (!all && options.has(QStringLiteral("--skip-duplicates")))
            return usage(err, QStringLiteral("--skip-duplicates vale solo con --all-codes."));
        filter = {options.value(QStringLiteral("--from")), options.value(QStringLiteral("--to")),
                  options.value(QStringLiteral("--notes")), options.value(QStringLiteral("--code"))};
        // An empty code would reach summary() as a request for all codes, so it is stopped here;
        // spaces alone are refused as well.
        if (options.has(QStringLiteral("--code")) && filter.code.trimmed().isEmpty())
            return usage(err, QStringLiteral("--code vuoto."));
        if (const QString problem = f24ep::filterProblem(filter); !problem.isEmpty())
            return usage(err, problem);
    } else {
        if (!options.has(QStringLiteral("--id")))
            return usage(err, QStringLiteral("Manca --id."));
        // Each part between commas must be a whole number above zero: "4,7" gives two forms, while
        // "4," fails on its empty last part.
        for (const QString &s : options.value(QStringLiteral("--id")).split(QLatin1Char(','))) {
            bool ok = false;
            const int id = s.toInt(&ok);
            if (!ok || id <= 0)
                return usage(err, QStringLiteral("Numero di F24 EP non valido: %1").arg(s));
            ids << id;
        }
        // file() receives only the first number, so a longer list is refused instead of being cut
        // short without a word.
        if (what == QLatin1String("file") && ids.size() != 1)
            return usage(err, QStringLiteral("Il file telematico si scrive per un F24 EP alla volta."));
    }

    DataModule data;
    // Connecting comes first because the output check needs the name of the open database. Both
    // tell their own reason on err.
    if (!connectInstalled(drive, data, err) || !outputAllowed(drive, data, path, err))
        return 1;
    // Covers the reads of all three subcommands. The PDF and telematic writers report a failed
    // write through their result, not through this catch.
    try {
        if (what == QLatin1String("file"))
            return file(data, ids.first(), path, err);
        // The date is printed unless --no-data is given.
        if (what == QLatin1String("pdf"))
            return pdf(data, ids, !options.has(QStringLiteral("--no-data")), path, err);
        return summary(data, filter, options.has(QStringLiteral("--skip-duplicates")), path, out, err);
    } catch (const DbError &e) {
        err << e.text() << "\n";
        return 1;
    }
}

} // namespace cli
