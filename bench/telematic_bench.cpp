// Writing the telematic files in process: an ordinary F24 touching every section,
// judged by the authority's code tables first (as the editors and the command line do),
// and an F24 EP of 22 lines. Goal: at most 100 us per form, rules included.
//
// Usage: telematic_bench [forms]   (default 20000); runs headless.

#include "benchsupport.h"
#include "f24eponline.h"
#include "f24form.h"
#include "f24online.h"
#include "f24rules.h"
#include "officialtables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

const QString kIban = QStringLiteral("IT52K0100003245000000123456");

// The map is built on the first call and then returned by reference, so later forms don't pay for
// building it.
const QVariantMap &ente()
{
    static const QVariantMap e = {
        {"cf", "80012345676"}, {"denom", "ISTITUTO COMPRENSIVO"}, {"comune", "ROMA"}, {"pr", "RM"},
        {"indir", "VIA ROMA 1"}, {"cap", "00100"}, {"mail", "ic@scuola.it"}, {"cid_ente", "AB"},
        {"cf_dirigente", "DNNNCC60B07D704R"}, {"cogn_dir", "ROSSI"}, {"nome_dir", "MARIA"}, {"sesso_dir", "F"},
        {"dnasc_dir", QDate(1960, 2, 7)}, {"cc_banca", kIban},
    };
    return e;
}

// Columns are set as text in Italian notation, where "1.234,56" is 1234.56, so the form does the
// conversion as it would for typed input.
void fillF24(F24Form &form)
{
    const QList<std::pair<const char *, const char *>> typed = {
        {"data", "15/03/2024"},
        {"er_trib1", "1001"}, {"er_mese1", "0003"}, {"er_anno1", "2024"}, {"er_imp1", "1.234,56"},
        {"er_trib2", "1040"}, {"er_mese2", "0012"}, {"er_anno2", "2023"}, {"er_imp2", "20,00"},
        {"inps_sede1", "5100"}, {"inps_contr1", "DM10"}, {"inps_matr1", "12345"}, {"inps_dam1", "01"},
        {"inps_daa1", "2024"}, {"inps_imp1", "500,00"},
        {"reg_cod1", "08"}, {"reg_trib1", "3802"}, {"reg_mese1", "0003"}, {"reg_anno1", "2024"}, {"reg_imp1", "10,00"},
        {"ici_cod1", "D704"}, {"ici_trib1", "3918"}, {"ici_mese1", "0003"}, {"ici_anno1", "2024"}, {"ici_imp1", "50,00"},
        {"inail_cod1", "12345"}, {"inail_pos1", "12345678"}, {"inail_cc1", "12"}, {"inail_n1", "123456"},
        {"inail_caus1", "P"}, {"inail_imp1", "30,00"},
    };
    for (const auto &[column, value] : typed)
        form.setText(column, value);
    // Once, after the last column, so that whatever is derived from the amounts sees all of them.
    form.recompute();
}

// A plain hash stands in for the form here. Nothing computes its totals, so they have to be
// written out to match the lines.
QHash<QString, QString> epForm()
{
    QHash<QString, QString> form = {{"data", "15/03/2024"}, {"cod_uff", "T6A"}, {"cod_atto", "12345"}};
    for (int line = 1; line <= 22; ++line) {
        form.insert(QString("sez%1").arg(line), "F) ERARIO");
        form.insert(QString("trib%1").arg(line), "100E");
        form.insert(QString("mm%1").arg(line), "0003");
        form.insert(QString("aa%1").arg(line), "2024");
        form.insert(QString("imp%1").arg(line), "10,00");
    }
    // 22 lines of 10,00 make 220,00. A change to the number of lines or to their amount must be
    // carried into tot_deb and tot_imp.
    form.insert("tot_deb", "220,00");
    form.insert("tot_cred", "0");
    form.insert("tot_imp", "220,00");
    return form;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // A floor of 100 forms keeps the average from resting on a handful of passes.
    const int forms = argc > 1 ? qMax(100, atoi(argv[1])) : 20000;

    F24Form f24;
    fillF24(f24);
    // The lambda reads the form each time a column is asked for, so these lookups count in the
    // measured time.
    const auto f24Column = [&](const QString &c) { return f24.text(c); };
    // Tables and territory are loaded before the clock starts: the goal is about the cost per
    // form, not about loading them.
    const officialcodes::Tables tables = officialtables::shipped();
    const f24rules::Territory territory = f24rules::Territory::delivered();
    const QHash<QString, QString> ep = epForm();
    const auto epColumn = [&](const QString &c) { return ep.value(c); };

    // Adds up the size of the files built, for the last line of the report.
    qint64 bytes = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < forms; ++i) {
        // The date is parsed again for each form because judging a form needs it; it belongs to
        // the cost per form.
        const QDate paid = QDate::fromString(f24.text("data"), "dd/MM/yyyy");
        const QVector<f24rules::Finding> findings = f24rules::judge(f24rules::fromColumns(f24Column, paid), tables, territory);
        // A finding or a failed build stops the benchmark, since the time of a rejected form would
        // say nothing about writing one.
        if (!findings.isEmpty())
            qFatal("the form breaks the code tables: %s", qPrintable(f24rules::listed(findings)));
        const f24online::Result r = f24online::build(f24Column, ente(), f24online::Layout::A);
        if (!r.ok())
            qFatal("%s", qPrintable(r.error));
        bytes += r.bytes.size();
    }
    // Nanoseconds to microseconds, then per form: 2 s for 20,000 forms is 100 us, just within the
    // goal.
    const double f24Us = t.nsecsElapsed() / 1e3 / forms;
    t.restart();
    // The rules alone, on the same form, to show how much of the first figure is theirs.
    for (int i = 0; i < forms; ++i) {
        const QDate paid = QDate::fromString(f24.text("data"), "dd/MM/yyyy");
        // Adding the number of findings uses the result without changing the total: the first loop
        // has already stopped on any finding, so it is 0.
        bytes += f24rules::judge(f24rules::fromColumns(f24Column, paid), tables, territory).size();
    }
    const double rulesUs = t.nsecsElapsed() / 1e3 / forms;
    t.restart();
    for (int i = 0; i < forms; ++i) {
        const f24online::Result r = f24eponline::build(epColumn, ente());
        if (!r.ok())
            qFatal("%s", qPrintable(r.error));
        bytes += r.bytes.size();
    }
    const double epUs = t.nsecsElapsed() / 1e3 / forms;
    out << QString("F24 (layout A, code tables judged): %1 us per form, of which the code tables' rules %2 us\n")
               .arg(f24Us, 0, 'f', 1).arg(rulesUs, 0, 'f', 1);
    out << QString("F24 EP (22 lines): %1 us per form\n").arg(epUs, 0, 'f', 1);
    out << QString("(%1 forms each, %2 MB written in memory)\n").arg(forms).arg(bytes / 1e6, 0, 'f', 1);
    // rulesUs has no limit of its own because f24Us already contains it.
    const bool ok = f24Us <= 100 && epUs <= 100;
    out << (ok ? "goal met (<= 100 us per form)\n" : "GOAL MISSED (<= 100 us per form)\n");
    return ok ? 0 : 1;
}
