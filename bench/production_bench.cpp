// Production stored in the embedded database (forced writes, as delivered): 1,000
// tagged orders become F24 EP forms (46, goal at most 2 s) and 1,000 INAIL orders
// ordinary F24 forms (334, three lines a form: the worst case, goal at most 5 s). The
// same for 250 and 500 orders shows the time growing in step with the orders.
//
// Usage: production_bench; runs headless.

#include "datamodule.h"
#include "deliveredschema.h"
#include "f24archive.h"
#include "f24epform.h"
#include "f24eparchive.h"
#include "f24epproduction.h"
#include "f24form.h"
#include "f24production.h"
#include "paymentorderlist.h"
#include "production.h"
#include "tagcheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const char *const kTags[] = {"$F24-100E$", "$F24-DM10$", "$F24-381E-LAZIO$", "$F24-384E-ROMA$", "$F24-P909$"};

PaymentOrderList orders(int count, bool inail)
{
    PaymentOrderList list({"Mandato", "DataPagamento", "ImportoPagato", "DescrizionePagamento"});
    for (int i = 0; i < count; ++i)
        list.addRow({i + 1, QDate(2026, 3, 1 + i % 28), QVariant::fromValue(Decimal(10000 + i, 2)),
                     QStringLiteral("Pagamento %1 ").arg(i) + (inail ? "$F24-INAIL$" : kTags[i % 5])});
    return list;
}

struct Timing {
    double ms;
    int forms;
};

Timing run(int count, bool ep, QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("P%1%2.FDB").arg(count).arg(ep ? "ep" : "f24"));
    deliveredschema::build(path, "SYSDBA", "masterkey");
    DataModule dm;
    dm.db.setDatabaseName(path);
    dm.db.setCredentials("SYSDBA", "masterkey");
    dm.db.connect();
    dm.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES('INAIL', 'INAIL', 'N) INAIL', '5')");
    const QVariantMap ente{{"sede_inps", "7000"}, {"matr_inps", "M"}, {"sede_inail", "12345"}, {"n_inail", "1"},
                           {"cc_inail", "2"},     {"caus_inail", "P"}, {"sede_inail2", "RM"}, {"mese_rif", 0}};
    const PaymentOrderList list = orders(count, !ep);

    QElapsedTimer t;
    t.start();
    const TaxCodeTable codes = TagCheckTables::load(dm).codes;
    const production::Places places = production::Places::load(dm);
    const QList<production::Order> os = production::readOrders(list, "1", true, ep ? nullptr : &codes);
    const production::Tell tell = [](const production::Message &m) { qFatal("%s", qPrintable(m.text)); };
    production::Outcome out;
    if (ep) {
        const F24EpProduction p({ente, codes, QDate(2026, 3, 1), "16/03/2026", false}, places);
        QString notes;
        out = production::run(os, {}, p.passes(os, notes, [&](const F24EpForm &f, const QList<int> &) { return F24EpArchive(dm).insert(f); }),
                              tell);
        F24EpArchive(dm).openList(); // the list reloaded once, at the end
    } else {
        const F24Production p(ente, places, false, "16/03/2026");
        out = production::run(os, {}, p.passes(os, [&](const F24Form &f, const QList<int> &) { return F24Archive(dm).insert(f); }), tell);
        F24Archive(dm).openList();
    }
    return {t.nsecsElapsed() / 1e6, int(out.stored.size())};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    bool ok = true;
    for (const bool ep : {true, false}) {
        for (int count : {250, 500, 1000}) {
            const Timing t = run(count, ep, dir);
            out << QString("%1 %2 orders -> %3 forms: %4 ms (%5 ms per 100 orders)\n")
                       .arg(ep ? "F24 EP, tagged" : "F24, INAIL").arg(count).arg(t.forms)
                       .arg(t.ms, 0, 'f', 0).arg(t.ms * 100 / count, 0, 'f', 1);
            out.flush();
            if (count == 1000)
                ok = ok && t.ms <= (ep ? 2000 : 5000);
        }
    }
    out << (ok ? "goals met\n" : "GOAL MISSED\n");
    return ok ? 0 : 1;
}
