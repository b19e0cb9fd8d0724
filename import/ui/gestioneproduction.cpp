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

namespace {

bool emptyMask(const QString &t)
{
    return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("/  /");
}

} // namespace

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

QSet<int> frm_gestione::excludedRows() const
{
    // Rows ticked for exclusion and not confirmed yet are left out of the run.
    return m_orders->isSelecting() ? m_orders->ticked() : QSet<int>();
}

void frm_gestione::endProductionMarks()
{
    m_orders->tickAll(false);
    dbg_op->clearSelection();
}

bool frm_gestione::productionOrders(bool ep, QList<production::Order> *orders, QVariantMap *ente, TaxCodeTable *codes,
                                    production::Places *places)
{
    if (!dbStep([&] {
            *ente = EnteArchive(m_dm).row();
            *codes = TagCheckTables::load(m_dm).codes;
            *places = production::Places::load(m_dm);
        }))
        return false;
    const PaymentOrderList &list = m_orders->list();
    const QString dovePag = ente->value(QStringLiteral("dove_pag")).toString();
    *orders = production::readOrders(list, dovePag, true, ep ? nullptr : codes);
    const production::StartProblem problem =
        production::startProblem(*orders, excludedRows(), !ep || list.rowCount() <= 22);
    if (problem.message.isEmpty())
        return true;
    Dialogs::get().warning(problem.message);
    if (problem.allExcluded)
        endProductionMarks();
    return false;
}

bool frm_gestione::paymentDateReady()
{
    const QString date = mke_data_f24->maskText();
    if (emptyMask(date)) {
        Dialogs::get().warning(QStringLiteral("La data di versamento F24 è obbligatoria!"));
        return false;
    }
    // A date the forms can't store would have every one of them refused.
    if (!QDate::fromString(date, QStringLiteral("dd/MM/yyyy")).isValid()) {
        Dialogs::get().warning(
            QStringLiteral("La data di versamento F24 \"%1\" non è una data valida: correggerla.").arg(date));
        return false;
    }
    return true;
}

void frm_gestione::bbt_f24sissiClick()
{
    Dialogs &d = Dialogs::get();
    if (m_orders->list().isEmpty()) {
        d.warning(QStringLiteral("Visualizzare prima i record!"));
        return;
    }
    if (m_tagCheck.blocksProduction()) {
        d.warning(QStringLiteral("Prima di produrre il modulo F24 modificare i record con i codici tributi mancanti o "
                                 "errati!\nMandato N. ")
                  + m_tagCheck.missingCodes);
        return;
    }
    if (pnl_mese->isVisible() && (cmb_mese->text().isEmpty() || cmb_anno->text().isEmpty())) {
        d.warning(QStringLiteral("Prima di produrre il modulo F24 indicare mese e anno di riferimento"));
        return;
    }
    if (!paymentDateReady())
        return;
    QList<production::Order> orders;
    QVariantMap ente;
    TaxCodeTable codes;
    production::Places places;
    if (!productionOrders(false, &orders, &ente, &codes, &places))
        return;

    const F24Production producer(ente, places, rdb_cumsi->isChecked(), mke_data_f24->maskText());
    const auto say = [this](const production::Message &m) { tell(m); };
    const production::Passes<F24Form> passes = producer.passes(orders, [this](const F24Form &f) {
        m_dm.sblocca(QStringLiteral("1"));
        return F24Archive(m_dm).insert(f);
    });
    production::Outcome outcome;
    {
        BusyScope busy;
        p_f24->producing = true;
        outcome = production::run(orders, excludedRows(), passes, say);
        p_f24->producing = false;
    }
    endProductionMarks();
    endF24Production(ente);
}

void frm_gestione::endF24Production(const QVariantMap &ente)
{
    Dialogs &d = Dialogs::get();
    // However the end goes, the archive list is whole again afterwards, reloaded once.
    const auto reload = qScopeGuard([this] {
        dbStep([this] { F24Archive(m_dm).openList(); });
        p_f24->dbg_f24->refresh();
    });
    // The forms not shown yet: this run's, and those of earlier runs answered No.
    QList<QVariantMap> rows;
    if (!dbStep([&] {
            F24Archive(m_dm).openAfter(lbl_ultf24->text().toInt());
            for (int r = 0; r < m_dm.t_f24.recordCount(); ++r) {
                F24Form form;
                form.load(m_dm.t_f24.rowMap(r));
                rows << form.toRow();
            }
        }))
        return;
    if (rows.isEmpty())
        return;
    if (!ckb_copie->isChecked() && !d.question(QStringLiteral("Visualizzare anteprima F24?")))
        return;
    const QString lastId = rows.last().value(QStringLiteral("id")).toString();
    lbl_ultf24->setText(lastId);
    F24Report report(rows, ente, {ckb_ds_sta->isChecked(), ckb_data_sta->isChecked()});
    if (ckb_copie->isChecked()) {
        QString error;
        std::unique_ptr<QPagedPaintDevice> device = p_f24->printDevice(&error);
        if (!device || !f24copies::printThreeCopies(report, *device, {}, &error))
            d.error(error);
    } else {
        report.setCopy(F24Report::Copy::Preview);
        p_f24->preview(report);
    }
    if (rows.size() == 1 && ente.value(QStringLiteral("online")).toString() == QLatin1String("S")) {
        const QString date = rows.first().value(QStringLiteral("data")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (d.question(QStringLiteral("Produrre il file telematico per F24 del %1 (ID: %2)?").arg(date, lastId))) {
            m_dm.t_f24.last();
            p_f24->dbg_f24CellClick();
            p_f24->bbt_online_iciClick();
        }
    }
}

void frm_gestione::bbt_f24epClick()
{
    Dialogs &d = Dialogs::get();
    if (m_orders->list().isEmpty()) {
        d.warning(QStringLiteral("Visualizzare prima i record!"));
        return;
    }
    if (const QString problem = F24EpProduction::periodProblem(cmb_mese->text(), cmb_anno->text()); !problem.isEmpty()) {
        d.warning(problem);
        return;
    }
    if (!ckb_mese_anno->isChecked()) {
        d.information(QStringLiteral("Prima di produrre il modulo F24 confermare il mese e l'anno di riferimento!"));
        return;
    }
    if (!paymentDateReady())
        return;
    QList<production::Order> orders;
    QVariantMap ente;
    TaxCodeTable codes;
    production::Places places;
    if (!productionOrders(true, &orders, &ente, &codes, &places))
        return;

    const QDate reference(cmb_anno->text().toInt(), cmb_mese->text().toInt(), 1);
    const F24EpProduction producer({ente, codes, reference, mke_data_f24->maskText(), m_orders->list().rowCount() <= 22},
                                   places);
    QString notes = edt_note->text();
    const auto say = [this](const production::Message &m) { tell(m); };
    const production::Passes<F24EpForm> passes = producer.passes(orders, notes, [this](const F24EpForm &f) {
        m_dm.sblocca(QStringLiteral("1"));
        return F24EpArchive(m_dm).insert(f);
    });
    production::Outcome outcome;
    {
        BusyScope busy;
        p_editep->producing_ep = true;
        outcome = production::run(orders, excludedRows(), passes, say);
        p_editep->producing_ep = false;
    }
    edt_note->setText(notes);
    endProductionMarks();
    endF24EpProduction(int(outcome.stored.size()));
}

void frm_gestione::endF24EpProduction(int stored)
{
    Dialogs &d = Dialogs::get();
    QList<QVariantMap> rows;
    if (!dbStep([&] {
            F24EpArchive archive(m_dm);
            archive.openAfter(lbl_ultf24ep->text().toInt());
            for (int r = 0; r < m_dm.t_f24ep.recordCount(); ++r)
                rows << m_dm.t_f24ep.rowMap(r);
        }))
        return;
    p_editep->dbg_f24ep->refresh();
    if (!rows.isEmpty())
        lbl_ultf24ep->setText(rows.last().value(QStringLiteral("id")).toString());
    if (stored == 0 || !d.question(QStringLiteral("Visualizzare anteprima F24 EP?")))
        return;
    QVariantMap ente;
    if (!dbStep([&] { ente = EnteArchive(m_dm).row(); }))
        return;
    p_editep->previewForms(rows, ente);
    const bool online = ente.value(QStringLiteral("online")).toString() == QLatin1String("S");
    if (rows.size() == 1 && online) {
        const QString date = rows.first().value(QStringLiteral("data")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        const QString id = rows.first().value(QStringLiteral("id")).toString();
        if (d.question(QStringLiteral("Produrre il file telematico per l'F24 del %1 (ID: %2)?").arg(date, id))) {
            m_dm.t_f24ep.last();
            p_editep->dbg_f24epCellClick();
            p_editep->bbt_onlineClick();
        }
    } else if (rows.size() > 1 && online) {
        d.information(QStringLiteral("Gli F24 elaborati sono %1...\nLa creazione del file telematico deve essere "
                                     "effettuata dalla sezione \"Archivio\"!")
                          .arg(rows.size()));
    }
    dbStep([&] { F24EpArchive(m_dm).openList(); });
    p_editep->dbg_f24ep->refresh();
}
