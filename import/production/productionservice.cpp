/*
 * Checks a production request, turns a list of payment orders into stored F24 or F24 EP forms, and
 * builds, for one stored form, the file sent online. prepare() fills the members that run() then
 * works from: paying body, codes, places, orders, source keys and the rows already produced. So
 * prepare() has to come first, with the same request, and the list's row numbers tie orders, keys
 * and exclusions together. run() hands a store callback to the model's producer, and that callback
 * commits a form together with the records of its orders. printSet(), telematicFile() and
 * saveTelematicFile() work from stored forms and need no prepare().
 */
#include "productionservice.h"

#include "filefolders.h"
#include "outputguard.h"

#include <QDir>

#include "officialtables.h"

#include "busy.h"
#include "datamodule.h"
#include "dbstep.h"
#include "dialogs.h"
#include "entearchive.h"
#include "f24archive.h"
#include "f24epform.h"
#include "f24eparchive.h"
#include "f24eponline.h"
#include "f24epproduction.h"
#include "f24form.h"
#include "f24production.h"
#include "installpaths.h"
#include "paymentorderlist.h"
#include "producedorders.h"
#include "unitofwork.h"

#include <QDateTime>
#include <QMap>
#include <QSysInfo>

namespace production {

namespace {

// A date field left blank still holds its slashes: "  /  /    " trims to "/  /", which counts as
// empty just like no text at all.
bool emptyMask(const QString &t)
{
    return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("/  /");
}

// The F24 EP names each order in the notes only for a list that fits on one form.
constexpr int kLinesOfOneForm = 22;

// Written to mandati_prodotti.modello by run() and looked up again by prepare(): with other texts
// here, orders recorded earlier would no longer be found as produced.
QString modelCode(Model model)
{
    return model == Model::F24Ep ? QStringLiteral("EP") : QStringLiteral("F24");
}

} // namespace

QString Service::alreadyProducedText() const
{
    if (m_already.isEmpty())
        return QString();
    // Both values go through one arg() call, so a percent sign inside an order's number isn't
    // taken for a placeholder.
    return QStringLiteral("I mandati N. %1 sono già stati prodotti (%2).").arg(numbers(m_orders, m_already), m_alreadyForms);
}

// Static, because it looks at the typed fields alone and can run before prepare(). The first
// problem found is the one told: the F24 EP period, then a blank date, then an impossible one such
// as 31/02/2026.
QString Service::requestProblem(const Request &request)
{
    if (request.model == Model::F24Ep)
        if (const QString p = F24EpProduction::periodProblem(request.referenceMonth, request.referenceYear); !p.isEmpty())
            return p;
    if (emptyMask(request.paymentDate))
        return QStringLiteral("La data di versamento F24 è obbligatoria!");
    // A date the forms can't store would have every one of them refused.
    if (!QDate::fromString(request.paymentDate, QStringLiteral("dd/MM/yyyy")).isValid())
        return QStringLiteral("La data di versamento F24 \"%1\" non è una data valida: correggerla.")
            .arg(request.paymentDate);
    return QString();
}

QString Service::listProblem(const PaymentOrderList &list, const TagCheckResult &check, Model model)
{
    if (list.isEmpty())
        return QStringLiteral("Visualizzare prima i record!");
    // Only the ordinary F24 is stopped by the tag check; an F24 EP list passes here whatever the
    // check found.
    if (model == Model::F24 && check.blocksProduction())
        return QStringLiteral("Prima di produrre il modulo F24 modificare i record con i codici tributi mancanti o "
                              "errati!\nMandato N. ")
               + check.missingCodes;
    return QString();
}

// Everything run() needs is read again here, replacing what an earlier call left. The order
// matters: the codes are narrowed to the official tables before readOrders() gets a pointer to
// them.
StartProblem Service::prepare(const PaymentOrderList &list, const Request &request)
{
    const bool ep = request.model == Model::F24Ep;
    m_ente = EnteArchive(m_dm).row();
    m_codes = TagCheckTables::load(m_dm).codes;
    if (!ep)
        m_codes = officialtables::forOrdinaryF24(m_codes, officialtables::current(m_dm));
    m_places = Places::load(m_dm);
    // Counts the rows of the whole list, those left out by the request included: 22 rows are still
    // a short list, 23 are not.
    m_shortList = list.rowCount() <= kLinesOfOneForm;
    const QString dovePag = m_ente.value(QStringLiteral("dove_pag")).toString();
    // The F24 EP passes no code table here; its codes go to the producer in run() instead.
    m_orders = readOrders(list, dovePag, true, ep ? nullptr : &m_codes);
    // What an earlier run, or another workstation, already turned into forms of this model.
    m_already.clear();
    m_keys.clear();
    // Keys are taken for excluded rows too. They are matched with the stored ones below and
    // written by run() beside each order.
    for (const Order &o : std::as_const(m_orders))
        m_keys.insert(o.row, list.producedKey(o.row, request.source, request.year));
    // A map for its sorted, unique keys: two orders on form 3 and one on form 1 give "1, 3".
    QMap<int, bool> forms;
    // Without a source the keys can't be told from those of other lists, so nothing is looked up
    // here and run() records nothing either.
    if (!request.source.isEmpty()) {
        const QHash<QString, int> produced =
            producedorders::formsOf(m_dm, request.source, modelCode(request.model), m_keys.values());
        for (const Order &o : std::as_const(m_orders)) {
            const auto it = produced.constFind(m_keys.value(o.row));
            // A row the request already leaves out isn't reported: it won't be produced in any
            // case.
            if (it != produced.constEnd() && !request.excluded.contains(o.row)) {
                m_already << o.row;
                forms.insert(*it, true);
            }
        }
    }
    QStringList formNumbers;
    for (auto it = forms.cbegin(); it != forms.cend(); ++it)
        formNumbers << QString::number(it.key());
    m_alreadyForms = (ep ? QStringLiteral("F24 EP n. ") : QStringLiteral("F24 n. ")) + formNumbers.join(QStringLiteral(", "));
    // The ordinary F24 passes true whatever the length of the list, the F24 EP only for a short
    // one.
    return startProblem(m_orders, request.excluded, !ep || m_shortList);
}

// Works on the state left by prepare(). The lambdas below capture locals by reference and byRow
// points into m_orders, so the passes must not outlive this call and m_orders must not change
// while it runs.
Outcome Service::run(Request &request, const Tell &tell, const std::function<void(int, const Decimal &)> &stored)
{
    const QString model = modelCode(request.model);
    // Taken once, so the orders recorded by this run share one value in esecuzione, whichever form
    // they end on.
    const QString runId = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    const QString workstation = QSysInfo::machineHostName();
    QHash<int, const Order *> byRow;
    for (const Order &o : std::as_const(m_orders))
        byRow.insert(o.row, &o);
    // The form and the record of its orders are one store: both or neither.
    const auto store = [&](FormArchive &&archive, const StoredForm &f, const QList<int> &rows, const QString &balance) {
        // Opened before the insert, so a throw from the form or from one of its orders leaves
        // before commit().
        UnitOfWork work(m_dm.db);
        const int id = archive.insert(f);
        if (!request.source.isEmpty()) {
            for (int row : rows) {
                const Order *o = byRow.value(row);
                if (!o)
                    continue;
                // The seven values follow the column order of both statements below, which have to
                // stay in step with it. Only the first 30 characters of the order's number are
                // recorded.
                const QVariantList params{request.source, m_keys.value(row), model, id, o->number.left(30), runId,
                                          workstation};
                try {
                    // A rerun on purpose moves the order to the new form; otherwise an order
                    // another workstation produced meanwhile stops this form.
                    work.exec(request.rerun ? QStringLiteral("UPDATE OR INSERT INTO mandati_prodotti(fonte, chiave, "
                                                             "modello, id_modello, numero, esecuzione, postazione, quando) "
                                                             "VALUES(?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) "
                                                             "MATCHING (fonte, chiave, modello)")
                                            : QStringLiteral("INSERT INTO mandati_prodotti(fonte, chiave, modello, "
                                                             "id_modello, numero, esecuzione, postazione) "
                                                             "VALUES(?, ?, ?, ?, ?, ?, ?)"),
                              params);
                } catch (const DbError &e) {
                    // The cause is recognised by the text of the database error: the primary key's
                    // name when the other record is already there, a conflict or deadlock when
                    // both are being written. Renaming that constraint would turn this message
                    // into a plain database error. A rerun doesn't expect the clash, so its errors
                    // pass on unchanged.
                    if (!request.rerun && (e.text().contains(QLatin1String("PK_MANDATI_PRODOTTI"))
                                           || e.text().contains(QLatin1String("update conflicts"))
                                           || e.text().contains(QLatin1String("deadlock"))))
                        throw StoreRefused(QStringLiteral("Il mandato N. %1 è stato appena prodotto da un'altra "
                                                          "postazione.")
                                               .arg(o->number));
                    throw;
                }
            }
        }
        work.commit();
        // Told after the commit, so the caller doesn't hear of a form that was then undone. A form
        // without a readable balance is reported as zero.
        if (stored)
            stored(id, f.amount(balance).value_or(Decimal(0, 2)));
        return id;
    };
    const FbDatabase::Keeping keeping(m_dm.db); // every form stored with the same statements
    // Rows the run has to skip: those the request excludes, always, and those already produced
    // unless this is a rerun. With row 2 excluded and row 5 already produced, a normal run skips
    // both and a rerun skips only row 2.
    QSet<int> done = request.excluded;
    if (!request.rerun)
        for (int row : std::as_const(m_already))
            done.insert(row);
    if (request.model == Model::F24Ep) {
        // The period becomes the first day of its month: "3" and "2026" give 1 March 2026. Text
        // that is no number counts as 0 and makes the date invalid, hence requestProblem()
        // beforehand.
        const QDate reference(request.referenceYear.trimmed().toInt(), request.referenceMonth.trimmed().toInt(), 1);
        const F24EpProduction producer({m_ente, m_codes, reference, request.paymentDate, m_shortList}, m_places);
        const Passes<F24EpForm> passes =
            producer.passes(m_orders, request.notes, [&](const F24EpForm &f, const QList<int> &rows) {
                return store(F24EpArchive(m_dm), f, rows, QStringLiteral("tot_imp"));
            });
        return production::run(m_orders, done, passes, tell);
    }
    // The request's choice wins, even when it is false; the paying body's cumulo counts only when
    // the request leaves it unset.
    const bool cumulate =
        request.cumulate.value_or(m_ente.value(QStringLiteral("cumulo")).toString() == QLatin1String("S"));
    const F24Production producer(m_ente, m_places, cumulate, request.paymentDate);
    const Passes<F24Form> passes = producer.passes(m_orders, [&](const F24Form &f, const QList<int> &rows) {
        return store(F24Archive(m_dm), f, rows, QStringLiteral("tot_gen"));
    });
    return production::run(m_orders, done, passes, tell);
}

// The archive answers by position, one entry for each id: for 5, 6, 7 with 6 gone, the result
// holds 5 and 7, and 6 is appended to missing, which isn't cleared first.
QList<QVariantMap> Service::printSet(Model model, const QList<int> &ids, QList<int> *missing)
{
    const QList<std::optional<QVariantMap>> stored =
        model == Model::F24Ep ? F24EpArchive(m_dm).rows(ids) : F24Archive(m_dm).rows(ids);
    QList<QVariantMap> rows;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (!stored.at(i)) {
            if (missing)
                *missing << ids.at(i);
            continue;
        }
        if (model == Model::F24Ep) {
            rows << *stored.at(i);
        } else {
            F24Form form; // as its printout reads it
            form.load(*stored.at(i));
            rows << form.toRow();
        }
    }
    return rows;
}

// Three outcomes for the caller to tell apart: found false, found with an error in file, or found
// with the bytes to write.
StoredFile telematicFile(DataModule &dm, Model model, int id, const QVariantMap &ente, f24online::Layout layout)
{
    StoredFile out;
    if (model == Model::F24Ep) {
        F24EpForm form;
        out.found = F24EpArchive(dm).load(id, form);
        if (!out.found)
            return out;
        out.file = f24eponline::build([&](const QString &c) { return form.text(c); }, ente);
        out.proposedName = f24eponline::proposedName(QString::number(id));
        return out;
    }
    F24Form form;
    out.found = F24Archive(dm).load(id, form);
    if (!out.found)
        return out;
    out.proposedName = QStringLiteral("F24online%1.f24").arg(id);
    // The authority refuses what its own tables refuse: said now, line by line.
    officialtables::Cache codes;
    // Judged before the file is built, so a form with findings leaves with an error and no bytes.
    // The same cache then names the tables the form was judged by.
    const QVector<f24rules::Finding> findings = codes.judge(dm, [&](const QString &c) { return form.text(c); });
    if (!findings.isEmpty()) {
        // The id is put in first, then the other four texts in one call, so a percent sign in a
        // finding stays as it is.
        out.file.error = QStringLiteral("File non creato: il modello n. %1 non rispetta le tabelle ufficiali dei codici F24 "
                                        "(%2; %3):\n%4\n%5")
                             .arg(id)
                             .arg(officialcodes::describe(codes.get(dm).codesSource),
                                  officialcodes::describe(codes.get(dm).inpsSource), f24rules::listed(findings),
                                  f24rules::newerTableHint());
        return out;
    }
    out.file = f24online::build([&](const QString &c) { return form.text(c); }, ente, layout);
    return out;
}

bool saveTelematicFile(DataModule &dm, Model model, int id, f24online::Layout layout)
{
    Dialogs &d = Dialogs::get();
    StoredFile stored;
    // The paying body is read inside the step too, so a database error there is handled like one
    // from the form.
    if (!dbStep([&] { stored = telematicFile(dm, model, id, EnteArchive(dm).row(), layout); }))
        return false;
    if (!stored.found) {
        const QString number = QString::number(id);
        d.warning(model == Model::F24Ep ? F24EpArchive::goneMessage(number) : F24Archive::goneMessage(number));
        return false;
    }
    const f24online::Result &file = stored.file;
    // Checked before the file dialog: the user isn't asked for a name for a file that can't be
    // made.
    if (!file.ok()) {
        d.error(file.error);
        return false;
    }
    const QString proposed = filefolders::start(dm.drive, filefolders::Kind::Telematic) + stored.proposedName;
    const QString path = d.saveFileName(QStringLiteral("Salva file F24"), proposed, QStringLiteral("File di F24 (*.f24)"));
    if (path.isEmpty())
        return false;
    // The chosen path is tested against the program's drive and database before anything is
    // written, and a refused path isn't remembered as the folder to start from.
    if (const QString why = outputguard::refusal(path, dm.drive, dm.db.databaseName()); !why.isEmpty()) {
        d.warning(why);
        return false;
    }
    filefolders::remember(dm.drive, filefolders::Kind::Telematic, path);
    QString error;
    bool written;
    {
        // The scope ends before the outcome is told, so the busy state doesn't last while a
        // message waits for the user.
        BusyScope busy;
        written = f24online::writeFile(path, file.bytes, &error);
    }
    if (!written) {
        d.error(error);
        return false;
    }
    d.information(QStringLiteral("File creato correttamente!\nFile: %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace production
