/*
 * Keeps the one form on screen in step with its row in the archive. m_stored is the baseline:
 * markStored() takes it from the form after a load, a store or a clear, and isChanged() compares
 * the form with it. insert() and update() check first, ask next and write last, then pass through
 * afterStore(), which refreshes the list and may clear the editor. store() is the bare write,
 * without checks or questions. A failed read or write ends the method early, with the form left on
 * screen.
 */
#include "archiveeditor.h"

#include "datamodule.h"
#include "dbstep.h"
#include "dialogs.h"
#include "emptytable.h"
#include "fb/dberror.h"
#include "formarchive.h"
#include "storedform.h"

#include <QDate>

#include <optional>

// The archive is owned; dm, form and view are references and must outlive the editor. m_stored
// starts empty, so isChanged() has no real baseline until the first clear(), load() or
// markStored(). clear() can't run from here: resetFlags() is virtual and would not yet reach the
// derived class.
ArchiveEditor::ArchiveEditor(DataModule &dm, std::unique_ptr<FormArchive> archive, StoredForm &form,
                             ArchiveView &view)
    : m_dm(dm), m_archive(std::move(archive)), m_form(form), m_view(view)
{
}

ArchiveEditor::~ArchiveEditor() = default;

const QString &ArchiveEditor::noun() const
{
    return m_archive->table().noun;
}

// Both sides come from toRow(), so a value the form merely rewrites on loading is no change by
// itself.
bool ArchiveEditor::isChanged() const
{
    // Totals recomputed on loading are a change only storing keeps.
    return !m_form.recomputedTotals().isEmpty() || meaningful(m_form.toRow()) != meaningful(m_stored);
}

void ArchiveEditor::markStored()
{
    m_stored = m_form.toRow();
    // The caption is built from m_stored and the form's id, so both must be up to date by now.
    m_view.showHeading(heading());
}

namespace {

// The stored date, not the one being typed: the caption names what the archive holds.
QString storedDate(const QVariantMap &stored)
{
    const QVariant date = stored.value(QStringLiteral("data"));
    if (date.userType() == QMetaType::QDate)
        return date.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A missing column gives an empty text, and the callers then leave out the "del ..." part.
    return date.toString().trimmed();
}

} // namespace

QString ArchiveEditor::heading() const
{
    if (!m_form.id())
        return QStringLiteral("Nuovo modello");
    const QString date = storedDate(m_stored);
    return date.isEmpty() ? QStringLiteral("Modello n. %1").arg(m_form.id())
                          : QStringLiteral("Modello n. %1 del %2").arg(m_form.id()).arg(date);
}

QString ArchiveEditor::formName() const
{
    const QString date = storedDate(m_stored);
    QString name = QStringLiteral("il modello %1 n. %2").arg(noun()).arg(m_form.id());
    if (!date.isEmpty())
        name += QStringLiteral(" del ") + date;
    return name;
}

void ArchiveEditor::load(int id)
{
    // Clicking the form already on screen costs no read. If it was changed, the click goes on to
    // the question, and a Yes brings the stored values back.
    if (id == m_form.id() && !isChanged())
        return;
    Dialogs &d = Dialogs::get();
    // Kept, the form on screen stays the one the list shows.
    if (isChanged()
        && !d.questionDefaultNo(QStringLiteral("Il modello %1 sullo schermo non è stato memorizzato: caricando "
                                               "quello scelto nell'elenco le modifiche andranno perse.\nContinuare?")
                                    .arg(noun()))) {
        m_view.selectInList(m_form.id());
        return;
    }
    // Read before anything is cleared, so a failed read leaves the screen as it was.
    std::optional<QVariantMap> row;
    if (!dbStep([&] { row = m_archive->row(id); }))
        return;
    if (!row) {
        d.warning(QStringLiteral("Il modello %1 numero %2 non è più nell'archivio (eliminato da un'altra "
                                 "postazione?): l'elenco viene aggiornato.")
                      .arg(noun())
                      .arg(id));
        m_view.showInList(m_form.id());
        return;
    }
    // Whatever a failed store or print left set belongs to the form that was on screen.
    clear();
    // Set after clear(), which would drop it again.
    rowLoaded = true;
    m_form.load(*row);
    m_form.setRowVersion(row->value(QLatin1String(FormArchive::kRowVersion)).toLongLong());
    markStored();
    m_view.loaded();
}

// An empty date would store a payment without its day.
QString ArchiveEditor::dateProblem() const
{
    const QString date = m_form.text(QStringLiteral("data")).trimmed();
    // An untouched mask such as "  /  /    " trims to "/  /". A half-typed "16/  /" passes here
    // and meets storable() next.
    if (date.isEmpty() || date == QLatin1String("/  /"))
        return QStringLiteral("Data %1 mancante!").arg(noun());
    return QString();
}

// What the store would refuse (a date that does not exist, an amount that is no
// number, a text too long) is said before the confirmation, not after a Yes.
bool ArchiveEditor::storable()
{
    QString problem;
    if (!dbStep([&] { problem = m_archive->storeProblem(m_form); }))
        return false;
    if (problem.isEmpty())
        return true;
    Dialogs::get().warning(problem);
    return false;
}

bool ArchiveEditor::insert()
{
    Dialogs &d = Dialogs::get();
    for (const QString &problem : {balanceProblem(), dateProblem()}) {
        if (!problem.isEmpty()) {
            d.warning(problem);
            return false;
        }
    }
    if (!storable())
        return false;
    // Production skips the warning and the question, but the checks above still stop it with their
    // message.
    if (!producing) {
        if (const QString warning = storeWarning(); !warning.isEmpty())
            d.warning(warning);
        if (!d.question(insertQuestion()))
            return false;
    }
    m_dm.sblocca();
    int id = 0;
    qint64 version = 0;
    // The insert and the write of the fields are one: a failure stores nothing at all.
    if (!storeStep([&] { id = m_archive->insert(m_form, &version); },
                   [&](const DbError &e) { d.information(QStringLiteral("Inserimento non effettuabile!\n") + e.text()); }))
        return false;
    // Set only once the row exists, and kept until clear(). While it is set, the default
    // asksUpdate() keeps update() from asking.
    inserting = true;
    // Left in place, the recomputed totals would make isChanged() stay true after the insert. The
    // id must be set before afterStore(), as the heading and the list both use it.
    m_form.setRecomputedTotals(QString());
    m_form.setId(id);
    m_form.setRowVersion(version);
    afterStore();
    return true;
}

bool ArchiveEditor::store()
{
    // The version returned by the write replaces the old one, so a further store between printed
    // copies starts from the current row. If the write throws, version, recomputed totals and
    // baseline all stay as they were.
    if (!storeStep([&] { m_form.setRowVersion(m_archive->update(m_form)); }, [](const DbError &e) {
            Dialogs::get().warning(QStringLiteral("ATTENZIONE, operazione non effettuabile... Comunicare al servizio "
                                                  "assistenza la seguente dicitura: \n")
                                   + e.text());
        }))
        return false;
    m_form.setRecomputedTotals(QString());
    markStored();
    return true;
}

bool ArchiveEditor::update()
{
    Dialogs &d = Dialogs::get();
    if (!m_form.id()) {
        d.warning(QStringLiteral("Selezionare prima il modello %1 da modificare!").arg(noun()));
        return false;
    }
    if (const QString problem = dateProblem(); !problem.isEmpty()) {
        d.warning(problem);
        return false;
    }
    if (!storable())
        return false;
    if (!producing) {
        if (const QString warning = storeWarning(); !warning.isEmpty())
            d.warning(warning);
    }
    if (asksUpdate() && !d.question(updateQuestion()))
        return false;
    rowLoaded = false;
    m_dm.sblocca();
    if (!store())
        return false;
    afterStore();
    return true;
}

bool ArchiveEditor::storeForFile()
{
    if (!isChanged())
        return true;
    Dialogs &d = Dialogs::get();
    if (!d.question(QStringLiteral("Il modello %1 sullo schermo è stato modificato: memorizzare le modifiche prima di "
                                   "creare il file?\nIl file si crea dal modello memorizzato.")
                        .arg(noun()))) {
        d.information(QStringLiteral("File non creato: le modifiche sullo schermo non sono memorizzate."));
        return false;
    }
    // Unlike update(), this offers no print and clears nothing, so the form stays on screen for
    // the file.
    if (!store())
        return false;
    m_view.showInList(m_form.id());
    return true;
}

// The end of an insert or an update: the list shows the stored form, the print is
// offered, the editor is cleared.
void ArchiveEditor::afterStore()
{
    rowLoaded = false;
    // Comes before the list is touched: should selecting the row lead to load() with this id, it
    // finds an unchanged form and returns at once.
    markStored();
    m_view.showInList(m_form.id());
    // During production offerPrint() is not even called, and the editor is cleared directly.
    if (producing || m_view.offerPrint())
        clear();
}

void ArchiveEditor::remove()
{
    Dialogs &d = Dialogs::get();
    if (!m_form.id()) {
        d.warning(QStringLiteral("Selezionare prima il modello %1 da eliminare!").arg(noun()));
        return;
    }
    if (!d.questionDefaultNo(QStringLiteral("Confermi ELIMINAZIONE?\nSarà eliminato %1.").arg(formName())))
        return;
    m_dm.sblocca();
    try {
        m_archive->remove(m_form.id(), m_form.rowVersion());
    } catch (const StoreRefused &r) {
        d.warning(r.text()); // the form stays on screen
        return;
    } catch (const DbError &e) {
        d.information(QStringLiteral("Eliminazione non effettuabile!\n") + e.text());
        return;
    }
    // Reached only when the delete succeeded; 0 leaves no row selected, since the form's own row
    // is gone.
    m_view.showInList(0);
    clear();
}

void ArchiveEditor::removeAll()
{
    Dialogs &d = Dialogs::get();
    // The second question appears only after a Yes to the first.
    if (!d.questionDefaultNo(QStringLiteral("Confermi l'eliminazione di tutti gli %1?").arg(noun()))
        || !d.questionDefaultNo(
            QStringLiteral("Proseguendo tutti gli %1 memorizzati verranno eliminati... Confermare?").arg(noun())))
        return;
    m_dm.sblocca();
    try {
        m_archive->removeAll();
    } catch (const EmptyTableFailed &f) {
        d.information(f.text());
        // The delete may have gone through before the restart failed.
        m_view.showInList(m_form.id());
        return;
    }
    m_view.showInList(0);
    clear();
}

void ArchiveEditor::clear()
{
    inserting = false;
    rowLoaded = false;
    resetFlags();
    m_form.reset(QDate::currentDate());
    m_view.cleared();
    // Comes last, so today's date belongs to the baseline and an untouched new form does not count
    // as changed by it.
    markStored();
}
