// What a clerk does against a large F24 EP archive, at 10,000 and then 100,000 stored
// forms, each with its 22 produced orders named in its notes and in the produced-orders
// record: load a list of 10,000 new orders and check it (the already-sent notes and the
// record), prepare its production, delete one form, then empty the archive ("Elimina
// tutto"). Goals: the check and the preparation within 1 s at every size (the record is
// asked by the list's keys; the notes, which no index can search, are read once, so the
// check grows with the archive by one pass over them); one delete about the same at both
// sizes (at most 2x); emptying linear in the archive (at most 20x for 10x the forms).
//
// Usage: archive_scale_bench [runs] [forms...]   (default 3 runs, 10000 100000 forms)

#include "benchsupport.h"
#include "datamodule.h"
#include "deliveredschema.h"
#include "f24eparchive.h"
#include "importservice.h"
#include "paymentorderlist.h"
#include "productionservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// orders new orders (numbers from first), tagged as production reads them.
PaymentOrderList newOrders(int first, int orders)
{
    PaymentOrderList list({"Mandato", "DataPagamento", "ImportoPagato", "DescrizionePagamento"});
    for (int i = 0; i < orders; ++i)
        list.addRow({first + i, QDate(2026, 3, 2), QVariant::fromValue(Decimal(1000, 2)),
                     QStringLiteral("Ritenuta $F24-100E$")});
    return list;
}

template<typename F>
double timed(int runs, F &&f)
{
    QVector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        ms << t.nsecsElapsed() / 1e6;
    }
    return median(ms);
}

struct Figures {
    double check = 0, prepare = 0, deleteOne = 0, emptyAll = 0;
};

Figures measure(int forms, int runs, const QString &folder, QTextStream &out)
{
    const QString path = folder + QStringLiteral("/A%1.FDB").arg(forms);
    deliveredschema::build(path, "SYSDBA", "masterkey");
    DataModule dm;
    connectTo(dm, path);
    QElapsedTimer filling;
    filling.start();
    fillProducedArchive(dm, forms, 1);
    out << QString("%1 forms, %2 produced orders stored in %3 s\n")
               .arg(forms).arg(forms * 22).arg(filling.nsecsElapsed() / 1e9, 0, 'f', 1);
    out.flush();

    const PaymentOrderList list = newOrders(forms * 22 + 1, 10000);
    Figures f;
    bool sent = true;
    f.check = timed(runs, [&] {
        sent = ImportService(dm, {{"dove_pag", "1"}}).check(list, true, QStringLiteral("sidi"), 0).alreadySent;
    });
    if (sent)
        qFatal("new orders were found as already sent");
    production::Request request;
    request.model = production::Model::F24Ep;
    request.paymentDate = QStringLiteral("16/03/2026");
    request.referenceMonth = QStringLiteral("3");
    request.referenceYear = QStringLiteral("2026");
    request.source = QStringLiteral("sidi");
    f.prepare = timed(runs, [&] {
        production::Service service(dm);
        if (const production::StartProblem p = service.prepare(list, request); !p.message.isEmpty())
            qFatal("%s", qPrintable(p.message));
        if (!service.alreadyProduced().isEmpty())
            qFatal("new orders were found as produced");
    });
    int next = forms / 2;
    f.deleteOne = timed(runs, [&] { F24EpArchive(dm).remove(next++); });
    f.emptyAll = timed(1, [&] { F24EpArchive(dm).removeAll(); });
    out << QString("  check of 10,000 new orders %1 ms, their production prepared %2 ms (goal 1 s each); one form "
                   "deleted %3 ms; the archive emptied %4 ms\n")
               .arg(f.check, 0, 'f', 1).arg(f.prepare, 0, 'f', 1).arg(f.deleteOne, 0, 'f', 1).arg(f.emptyAll, 0, 'f', 0);
    out.flush();
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    QList<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes << qMax(100, atoi(argv[i]));
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    QTextStream out(stdout);
    QTemporaryDir dir;
    bool ok = true;
    QList<Figures> all;
    for (int forms : std::as_const(sizes))
        all << measure(forms, runs, dir.path(), out);
    for (qsizetype i = 1; i < all.size(); ++i) {
        const Figures &a = all.at(i - 1), &b = all.at(i);
        const double grown = double(sizes.at(i)) / sizes.at(i - 1);
        out << QString("%1 forms against %2: check %3x and preparation %4x (their goal is 1 s each); one delete %5x "
                       "(goal at most 2x); emptying %6x (goal at most %7x)\n")
                   .arg(sizes.at(i)).arg(sizes.at(i - 1))
                   .arg(b.check / a.check, 0, 'f', 2).arg(b.prepare / a.prepare, 0, 'f', 2)
                   .arg(b.deleteOne / a.deleteOne, 0, 'f', 2).arg(b.emptyAll / a.emptyAll, 0, 'f', 1)
                   .arg(2 * grown, 0, 'f', 0);
        ok = ok && b.deleteOne <= 2 * a.deleteOne && b.emptyAll <= 2 * grown * a.emptyAll;
    }
    for (const Figures &f : std::as_const(all))
        ok = ok && f.check <= 1000 && f.prepare <= 1000;
    out << (ok ? "goals met\n" : "GOAL MISSED\n");
    return ok ? 0 : 1;
}
