// The management window's two production buttons: the checks before a run, the run
// itself (library logic, one unit of work per form) and what the end of a run shows.

#include "frm_gestione.h"

#include "busy.h"
#include "datamodule.h"
#include "datasetgrid.h"
#include "datemaskedit.h"
#include "dbstep.h"
#include "dialogs.h"
#include "entearchive.h"
#include "f24archive.h"
#include "f24editorpage.h"
#include "f24epeditorpage.h"
#include "f24eparchive.h"
#include "f24epform.h"
#include "f24epproduction.h"
#include "f24form.h"
#include "f24copies.h"
#include "f24print.h"
#include "f24production.h"
#include "f24report.h"
#include "formats.h"
#include "productionservice.h"
#include "paymentordermodel.h"
#include "picklist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>

// produce() wraps this in the callback it hands to service.run(), so the run itself knows nothing
// of dialogs. The switch has no default: a kind added later would show nothing until it gets a
// case here.
void frm_gestione::tell(const production::Message &m)
{
    Dialogs &d = Dialogs::get();
    switch (m.kind) {
    case production::Message::Kind::Information:
        d.information(m.text);
        break;
    case production::Message::Kind::Warning:
        d.warning(m.text);
        break;
    case production::Message::Kind::Error:
        d.error(m.text);
        break;
    }
}

// The numbers are row positions in m_orders->list(), the list that produce() passes to prepare(),
// so that list must stay the same from here until the run has ended.
QSet<int> frm_gestione::excludedRows() const
{
    // Rows ticked for exclusion and not confirmed yet are left out of the run.
    return m_orders->isSelecting() ? m_orders->ticked() : QSet<int>();
}

// Clears the ticks and the grid's selection but leaves selection mode as it was, so the user can
// tick rows for the next run straight away.
void frm_gestione::endProductionMarks()
{
    m_orders->tickAll(false);
    dbg_op->clearSelection();
}

// The checks and the run both buttons share; false when the run did not start.
bool frm_gestione::produce(production::Request &request, production::Outcome *outcome)
{
    Dialogs &d = Dialogs::get();
    production::Service service(m_dm);
    production::StartProblem problem;
    // prepare() comes before the other service calls because they work on what it has read. A
    // failed database step leaves the marks in place for another try.
    if (!dbStep([&] { problem = service.prepare(m_orders->list(), request); }))
        return false;
    // Ticks are dropped when they excluded the whole list. With another problem they stay, so the
    // user can correct it and press the button again without ticking anew.
    if (!problem.message.isEmpty()) {
        d.warning(problem.message);
        if (problem.allExcluded)
            endProductionMarks();
        return false;
    }
    // What an earlier run, or another workstation, produced stays out unless asked again.
    if (const QString already = service.alreadyProducedText(); !already.isEmpty()) {
        // A No does not stop the run by itself: it goes on with rerun false, for the orders not
        // yet produced. It ends here when none would be left.
        request.rerun = d.questionDefaultNo(already + QStringLiteral("\nProdurli di nuovo?"));
        if (!request.rerun && service.alreadyProduced().size() + request.excluded.size() >= m_orders->list().rowCount()) {
            d.information(QStringLiteral("Nessun modello nuovo: i mandati dell'elenco sono già stati prodotti."));
            endProductionMarks();
            return false;
        }
    }
    const auto say = [this](const production::Message &m) { tell(m); };
    m_dm.sblocca();
    {
        BusyScope busy;
        // The guard is set up before the flags go up and lowers both of them even if run() throws.
        // The inner block ends the busy state and the flags before the marks are cleared below.
        const QScopeGuard producing = qScopeGuard([this] { p_f24->producing = p_editep->producing_ep = false; });
        p_f24->producing = p_editep->producing_ep = true;
        *outcome = service.run(request, say);
    }
    endProductionMarks();
    // The numbers of this run replace those of the one before. The true that follows says that the
    // run took place, not that it stored forms, so the callers must cope with an empty list.
    m_lastRun = outcome->stored;
    return true;
}

// Takes the window's fields as they stand at the click. The rerun answer is not among them:
// produce() asks for it later and writes it into the same request.
production::Request frm_gestione::productionRequest(production::Model model) const
{
    production::Request r;
    r.model = model;
    r.paymentDate = mke_data_f24->maskText();
    r.cumulate = rdb_cumsi->isChecked();
    r.referenceMonth = cmb_mese->text();
    r.referenceYear = cmb_anno->text();
    r.notes = edt_note->text();
    r.excluded = excludedRows();
    r.source = m_last.sourceName;
    r.year = m_last.choice.year;
    return r;
}

void frm_gestione::bbt_f24sissiClick()
{
    Dialogs &d = Dialogs::get();
    if (const QString p = production::Service::listProblem(m_orders->list(), m_tagCheck, production::Model::F24);
        !p.isEmpty()) {
        d.warning(p);
        return;
    }
    // Month and year are asked for when their panel is on show. With the panel hidden, whatever
    // the two fields hold goes into the request unchecked at this point.
    if (pnl_mese->isVisible() && (cmb_mese->text().isEmpty() || cmb_anno->text().isEmpty())) {
        d.warning(QStringLiteral("Prima di produrre il modulo F24 indicare mese e anno di riferimento"));
        return;
    }
    production::Request request = productionRequest(production::Model::F24);
    if (const QString p = production::Service::requestProblem(request); !p.isEmpty()) {
        d.warning(p);
        return;
    }
    production::Outcome outcome;
    if (produce(request, &outcome))
        endF24Production(outcome.stored);
}

void frm_gestione::endF24Production(const QList<int> &stored)
{
    Dialogs &d = Dialogs::get();
    // However the end goes, the archive list is whole again afterwards, reloaded once.
    const auto reload = qScopeGuard([this] {
        dbStep([this] { F24Archive(m_dm).openList(); });
        p_f24->dbg_f24->refresh();
    });
    // This run's forms, by their numbers: another workstation's forms stored meanwhile are not this run's.
    QList<QVariantMap> rows;
    QVariantMap ente;
    // Forms and institution row are read in one step, so a failure in either leaves before a
    // report is built from half the data.
    if (!dbStep([&] {
            production::Service service(m_dm);
            rows = service.printSet(production::Model::F24, stored);
            ente = EnteArchive(m_dm).row();
        }))
        return;
    if (rows.isEmpty())
        return;
    // Ticked copies go straight to the printer without a question. Otherwise a No here also skips
    // the offer of the online file further down.
    if (!ckb_copie->isChecked() && !d.question(QStringLiteral("Visualizzare anteprima F24?")))
        return;
    F24Report report(rows, ente, {ckb_ds_sta->isChecked(), ckb_data_sta->isChecked()});
    if (ckb_copie->isChecked()) {
        QString error;
        std::unique_ptr<QPagedPaintDevice> device = p_f24->printDevice(&error);
        // The device is tested first, so printThreeCopies() is not reached without one, and the
        // same error string serves both failures.
        if (!device || !f24copies::printThreeCopies(report, *device, {}, &error))
            d.error(error);
    } else {
        report.setCopy(F24Report::Copy::Preview);
        p_f24->preview(report);
    }
    // The online file is offered for a single form, since the steps below work on one current row.
    // With two or more forms nothing is asked.
    if (rows.size() == 1 && ente.value(QStringLiteral("online")).toString() == QLatin1String("S")) {
        const QString id = rows.first().value(QStringLiteral("id")).toString();
        const QString date = rows.first().value(QStringLiteral("data")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (d.question(QStringLiteral("Produrre il file telematico per F24 del %1 (ID: %2)?").arg(date, id))) {
            // The list is opened again so that the form just stored can be found in it. Then come
            // the two clicks in the user's own order: choose the row, then press the online
            // button.
            dbStep([this] { F24Archive(m_dm).openList(); });
            if (m_dm.t_f24.locate(QStringLiteral("id"), id)) {
                p_f24->dbg_f24CellClick();
                p_f24->bbt_online_iciClick();
            }
        }
    }
}

void frm_gestione::bbt_f24epClick()
{
    Dialogs &d = Dialogs::get();
    if (const QString p = production::Service::listProblem(m_orders->list(), m_tagCheck, production::Model::F24Ep);
        !p.isEmpty()) {
        d.warning(p);
        return;
    }
    // Unlike the other button, this one checks month and year whether or not their panel is
    // visible, and then wants them confirmed with the tick box.
    if (const QString problem = F24EpProduction::periodProblem(cmb_mese->text(), cmb_anno->text()); !problem.isEmpty()) {
        d.warning(problem);
        return;
    }
    if (!ckb_mese_anno->isChecked()) {
        d.information(QStringLiteral("Prima di produrre il modulo F24 confermare il mese e l'anno di riferimento!"));
        return;
    }
    production::Request request = productionRequest(production::Model::F24Ep);
    if (const QString p = production::Service::requestProblem(request); !p.isEmpty()) {
        d.warning(p);
        return;
    }
    production::Outcome outcome;
    if (!produce(request, &outcome))
        return;
    // The request went through produce() by reference, so its notes may differ from what was
    // typed. The field takes over the text the run ended with.
    edt_note->setText(request.notes);
    endF24EpProduction(outcome.stored);
}

void frm_gestione::endF24EpProduction(const QList<int> &stored)
{
    Dialogs &d = Dialogs::get();
    QList<QVariantMap> rows;
    QVariantMap ente;
    if (!dbStep([&] {
            production::Service service(m_dm);
            rows = service.printSet(production::Model::F24Ep, stored);
            ente = EnteArchive(m_dm).row();
            // Loaded in the same step as the forms, so the archive grid is already up to date if
            // the user declines the preview and the function returns early.
            F24EpArchive(m_dm).openList();
        }))
        return;
    p_editep->dbg_f24ep->refresh();
    if (rows.isEmpty() || !d.question(QStringLiteral("Visualizzare anteprima F24 EP?")))
        return;
    p_editep->previewForms(rows, ente);
    const bool online = ente.value(QStringLiteral("online")).toString() == QLatin1String("S");
    // With one form the file can be made here; with three, say, the message gives the number 3 and
    // sends the user to the archive. When the institution is not online, neither happens.
    if (rows.size() == 1 && online) {
        const QString date = rows.first().value(QStringLiteral("data")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        const QString id = rows.first().value(QStringLiteral("id")).toString();
        if (d.question(QStringLiteral("Produrre il file telematico per l'F24 del %1 (ID: %2)?").arg(date, id))) {
            if (m_dm.t_f24ep.locate(QStringLiteral("id"), id)) {
                p_editep->dbg_f24epCellClick();
                p_editep->bbt_onlineClick();
            }
        }
    } else if (rows.size() > 1 && online) {
        d.information(QStringLiteral("Gli F24 elaborati sono %1...\nLa creazione del file telematico deve essere "
                                     "effettuata dalla sezione \"Archivio\"!")
                          .arg(rows.size()));
    }
    // Loaded a second time because the online step above may have changed the form's row. The
    // early returns do without it, as nothing has happened since the first load.
    dbStep([&] { F24EpArchive(m_dm).openList(); });
    p_editep->dbg_f24ep->refresh();
}
