/*
 * Writes stored F24 forms out, as a telematic file for one form or as a PDF for one or more. The
 * command checks its options in full before it connects, so a usage error (2) never touches the
 * database. It then connects, has the output path approved, and loads the forms and the body's row
 * through readForms. The telematic file is built by the production service from the form's number,
 * while the PDF is drawn from the loaded rows.
 */
#include "commands.h"

#include <QDir>

#include "datamodule.h"
#include "entearchive.h"
#include "f24archive.h"
#include "f24form.h"
#include "f24online.h"
#include "productionservice.h"
#include "f24copies.h"
#include "f24report.h"


#include <functional>

namespace cli {

namespace {

// Each stored form loaded as the editor loads it, totals recomputed from its lines:
// the printed form and the telematic file come from the same working copy.
bool readForms(DataModule &data, const QList<int> &ids, QList<QVariantMap> *rows, QVariantMap *ente,
               QTextStream &err)
{
    // Rows follow the order of ids, and a number given twice is loaded twice. The first one not
    // found ends the loop with the earlier forms already in rows, so the caller must drop them on
    // false.
    try {
        F24Archive archive(data);
        for (int id : ids) {
            F24Form form;
            if (!archive.load(id, form)) {
                err << "F24 numero " << id << " non trovato.\n";
                return false;
            }
            rows->append(form.toRow());
        }
        *ente = EnteArchive(data).row();
    } catch (const DbError &e) {
        err << e.text() << "\n";
        return false;
    }
    return true;
}

} // namespace

const char *const kF24Usage =
    "Uso: versia-cli f24 file --id N [--layout A|3] --out FILE\n"
    "     versia-cli f24 pdf --id N[,M...] [--copies] [--nome-ds] [--data] --out FILE\n";

OptionRules f24Options()
{
    // These are the options of both "file" and "pdf"; f24() itself refuses the ones that belong to
    // the other.
    OptionRules rules;
    rules.valued = QStringList{QStringLiteral("--id"), QStringLiteral("--out"), QStringLiteral("--layout")};
    rules.flags = QStringList{QStringLiteral("--copies"), QStringLiteral("--nome-ds"), QStringLiteral("--data")};
    rules.minWords = 1;
    rules.maxWords = 1;
    return rules;
}

int f24(const QString &drive, const Options &options, QTextStream &out, QTextStream &err)
{
    Q_UNUSED(out); // no command here gives data: the files are the result
    auto usage = [&err](const QString &why) {
        err << why << "\n" << kF24Usage;
        return 2;
    };
    const QString what = options.words().value(0);
    if (what != QLatin1String("file") && what != QLatin1String("pdf"))
        return usage(QStringLiteral("Comando f24 sconosciuto: %1").arg(what));
    if (what == QLatin1String("file")) {
        for (const char *flag : {"--copies", "--nome-ds", "--data"})
            if (options.has(QLatin1String(flag)))
                return usage(QStringLiteral("Opzione sconosciuta: %1").arg(QLatin1String(flag)));
        // f24Layout dereferences the layout without a test and relies on this check.
        if (options.has(QStringLiteral("--layout")) && !f24online::layoutNamed(options.value(QStringLiteral("--layout"))))
            return usage(QStringLiteral("Tracciato sconosciuto: %1 (A, il tracciato in uso, o 3, il precedente)")
                             .arg(options.value(QStringLiteral("--layout"))));
    } else if (options.has(QStringLiteral("--layout"))) {
        return usage(QStringLiteral("Opzione sconosciuta: --layout"));
    }
    if (!options.has(QStringLiteral("--id")))
        return usage(QStringLiteral("Manca --id."));
    if (!options.has(QStringLiteral("--out")))
        return usage(QStringLiteral("Manca --out."));
    const QString out_path = options.value(QStringLiteral("--out"));
    QList<int> ids;
    // "12,15" gives 12 and 15. "12,,15" is refused, since split keeps the empty part and toInt
    // fails on it; so are 0 and negative numbers.
    for (const QString &s : options.value(QStringLiteral("--id")).split(QLatin1Char(','))) {
        bool ok = false;
        const int id = s.toInt(&ok);
        if (!ok || id <= 0)
            return usage(QStringLiteral("Numero di F24 non valido: %1").arg(s));
        ids << id;
    }
    if (what == QLatin1String("file") && ids.size() != 1)
        return usage(QStringLiteral("Il file telematico si scrive per un F24 alla volta."));

    DataModule data;
    // The order matters: outputAllowed compares the path with the database name, which comes with
    // the connection.
    if (!connectInstalled(drive, data, err) || !outputAllowed(drive, data, out_path, err))
        return 1;
    QList<QVariantMap> rows;
    QVariantMap ente;
    // "file" needs this too: it gets ente here, and a number that is not in the archive is
    // reported here, which is why stored.found is not tested below. The rows themselves serve only
    // the PDF.
    if (!readForms(data, ids, &rows, &ente, err))
        return 1;

    if (what == QLatin1String("file")) {
        f24online::Layout layout;
        // A null string tells f24Layout that the option is absent, so it takes the workstation's
        // setting.
        if (!f24Layout(drive, options.has(QStringLiteral("--layout")) ? options.value(QStringLiteral("--layout")) : QString(),
                       &layout, err))
            return 1;
        const production::StoredFile stored =
            production::telematicFile(data, production::Model::F24, ids.first(), ente, layout);
        const f24online::Result &file = stored.file;
        const QString written = QStringLiteral("File telematico scritto (tracciato %1)").arg(f24online::layoutName(layout));
        return writeTelematic(file, out_path, written, err) ? 0 : 1;
    }

    F24Report report(rows, ente, {options.has(QStringLiteral("--nome-ds")), options.has(QStringLiteral("--data"))});
    QString error;
    const bool copies = options.has(QStringLiteral("--copies"));
    bool written;
    if (copies) {
        // writePdf supplies the device and the callback draws the three copies on it, handing a
        // failure back through why; both routes end in the same test of written.
        written = ReportLayout::writePdf(out_path, &error, [&](QPagedPaintDevice &pdf, QString *why) {
            return f24copies::printThreeCopies(report, pdf, {}, why);
        });
    } else {
        // Without --copies each form is printed once, as the Preview copy.
        report.setCopy(F24Report::Copy::Preview);
        written = ReportLayout::writePdf(report, out_path, &error);
    }
    if (!written) {
        err << error << "\n";
        return 1;
    }
    err << "PDF scritto: " << QDir::toNativeSeparators(out_path) << "\n";
    return 0;
}

} // namespace cli
