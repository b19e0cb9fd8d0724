#pragma once

#include "decimal.h"
#include "f24online.h"
#include "production.h"
#include "tagcheck.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class DataModule;
class PaymentOrderList;

// Production as the window and the command line both run it: the checks before a run,
// the run itself, the run's own forms for printing and the telematic file of a stored
// form. The callers keep only their input (fields, options) and output (dialogs, lines).
namespace production {

enum class Model { F24, F24Ep };

// What a run is asked.
struct Request {
    Model model = Model::F24;
    QString paymentDate;           // dd/mm/yyyy as typed
    std::optional<bool> cumulate;  // F24: orders of one code and period on one line; unset: the paying body's choice
    QString referenceMonth;        // F24 EP: the reference period as typed
    QString referenceYear;
    QString notes;                 // F24 EP: the notes the forms copy, extended by the run
    QSet<int> excluded;            // rows of the list left out of the run
    // Where the list came from, so the orders already produced are known again: the
    // source's name (sissi, argo, sidi, axios, ...) and, for the accounting systems read
    // directly, the financial year of the list.
    QString source;
    int year = 0;
    bool rerun = false; // the orders already produced are produced again, on purpose
};


class Service
{
public:
    explicit Service(DataModule &dm) : m_dm(dm) {}

    // Why the request itself can't run, or empty: a payment date missing or impossible,
    // an F24 EP reference period missing or impossible.
    static QString requestProblem(const Request &request);
    // Why the list can't be produced, or empty: nothing loaded, or (F24) tax codes the
    // tag check found missing or wrong.
    static QString listProblem(const PaymentOrderList &list, const TagCheckResult &check, Model model);

    // Reads the paying body, the tax codes and the places afresh (throws DbError) and the
    // orders of list; then why the run can't start, or an empty message.
    StartProblem prepare(const PaymentOrderList &list, const Request &request);
    const QVariantMap &payingBody() const { return m_ente; }
    // The rows of the list prepare() found already produced (not left out by the request),
    // and what to tell of them: "12, 15 (F24 n. 3)"; empty when none.
    const QList<int> &alreadyProduced() const { return m_already; }
    QString alreadyProducedText() const;

    // Runs what prepare read: each form in its own unit of work, told to stored (its
    // number and final balance) as soon as it is stored. request.notes comes back extended.
    Outcome run(Request &request, const Tell &tell,
                const std::function<void(int id, const Decimal &balance)> &stored = {});

    // The forms numbered ids as printing reads them (an F24 loaded as the editor loads it,
    // totals recomputed), in that order; the numbers no longer in the archive go to missing.
    QList<QVariantMap> printSet(Model model, const QList<int> &ids, QList<int> *missing = nullptr);

private:
    DataModule &m_dm;
    QVariantMap m_ente;
    TaxCodeTable m_codes;
    Places m_places;
    QList<Order> m_orders;
    bool m_shortList = false;
    QList<int> m_already;
    QHash<int, QString> m_keys; // row -> what identifies the order in its source
    QString m_alreadyForms;
};

// The telematic file of stored form id, built from the form as stored: what is on paper
// is what is in the file. found is false when the form is no longer in the archive.
struct StoredFile {
    bool found = false;
    f24online::Result file;
    QString proposedName; // "F24online<id>.f24", or the F24 EP's
};
StoredFile telematicFile(DataModule &dm, Model model, int id, const QVariantMap &ente, f24online::Layout layout);

// What both editors do for "the file for the online transmission": the file of stored
// form id, saved where the user chooses in the F24 folder, each outcome told through
// the dialogs seam. False when no file was written.
bool saveTelematicFile(DataModule &dm, Model model, int id, f24online::Layout layout);

} // namespace production
