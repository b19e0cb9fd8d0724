#include "productionservice.h"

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

namespace production {

namespace {

bool emptyMask(const QString &t)
{
    return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("/  /");
}

// The F24 EP names each order in the notes only for a list that fits on one form.
constexpr int kLinesOfOneForm = 22;

} // namespace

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
    if (model == Model::F24 && check.blocksProduction())
        return QStringLiteral("Prima di produrre il modulo F24 modificare i record con i codici tributi mancanti o "
                              "errati!\nMandato N. ")
               + check.missingCodes;
    return QString();
}

StartProblem Service::prepare(const PaymentOrderList &list, const Request &request)
{
    const bool ep = request.model == Model::F24Ep;
    m_ente = EnteArchive(m_dm).row();
    m_codes = TagCheckTables::load(m_dm).codes;
    m_places = Places::load(m_dm);
    m_shortList = list.rowCount() <= kLinesOfOneForm;
    const QString dovePag = m_ente.value(QStringLiteral("dove_pag")).toString();
    m_orders = readOrders(list, dovePag, true, ep ? nullptr : &m_codes);
    return startProblem(m_orders, request.excluded, !ep || m_shortList);
}

Outcome Service::run(Request &request, const Tell &tell, const std::function<void(int, const Decimal &)> &stored)
{
    const auto told = [&stored](int id, const std::optional<Decimal> &balance) {
        if (stored)
            stored(id, balance.value_or(Decimal(0, 2)));
        return id;
    };
    if (request.model == Model::F24Ep) {
        const QDate reference(request.referenceYear.trimmed().toInt(), request.referenceMonth.trimmed().toInt(), 1);
        const F24EpProduction producer({m_ente, m_codes, reference, request.paymentDate, m_shortList}, m_places);
        const Passes<F24EpForm> passes = producer.passes(m_orders, request.notes, [&](const F24EpForm &f) {
            return told(F24EpArchive(m_dm).insert(f), f.amount(QStringLiteral("tot_imp")));
        });
        return production::run(m_orders, request.excluded, passes, tell);
    }
    const bool cumulate =
        request.cumulate.value_or(m_ente.value(QStringLiteral("cumulo")).toString() == QLatin1String("S"));
    const F24Production producer(m_ente, m_places, cumulate, request.paymentDate);
    const Passes<F24Form> passes = producer.passes(m_orders, [&](const F24Form &f) {
        return told(F24Archive(m_dm).insert(f), f.amount(QStringLiteral("tot_gen")));
    });
    return production::run(m_orders, request.excluded, passes, tell);
}

QList<QVariantMap> Service::printSet(Model model, const QList<int> &ids, QList<int> *missing)
{
    QList<QVariantMap> rows;
    for (int id : ids) {
        std::optional<QVariantMap> row;
        if (model == Model::F24Ep) {
            row = F24EpArchive(m_dm).row(id);
        } else {
            F24Form form;
            if (F24Archive(m_dm).load(id, form))
                row = form.toRow();
        }
        if (row)
            rows << *row;
        else if (missing)
            *missing << id;
    }
    return rows;
}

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
    out.file = f24online::build([&](const QString &c) { return form.text(c); }, ente, layout);
    out.proposedName = QStringLiteral("F24online%1.f24").arg(id);
    return out;
}

bool saveTelematicFile(DataModule &dm, Model model, int id, f24online::Layout layout)
{
    Dialogs &d = Dialogs::get();
    StoredFile stored;
    if (!dbStep([&] { stored = telematicFile(dm, model, id, EnteArchive(dm).row(), layout); }))
        return false;
    if (!stored.found) {
        const QString number = QString::number(id);
        d.warning(model == Model::F24Ep ? F24EpArchive::goneMessage(number) : F24Archive::goneMessage(number));
        return false;
    }
    const f24online::Result &file = stored.file;
    if (!file.ok()) {
        d.error(file.error);
        return false;
    }
    const QString proposed = installpaths::f24OnlineDir(dm.drive) + stored.proposedName;
    const QString path = d.saveFileName(QStringLiteral("Salva file F24"), proposed, QStringLiteral("File di F24 (*.f24)"));
    if (path.isEmpty())
        return false;
    QString error;
    bool written;
    {
        BusyScope busy;
        written = f24online::writeFile(path, file.bytes, &error);
    }
    if (!written) {
        d.error(error);
        return false;
    }
    d.information(QStringLiteral("File creato correttamente!"));
    return true;
}

} // namespace production
