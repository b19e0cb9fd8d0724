#pragma once

#include "formarchive.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class DataModule;
class StoredForm;

// What an editor page shows around the form it edits: the list of stored forms and
// the print. The page implements it; the editor below tells it when to act.
class ArchiveView
{
public:
    virtual ~ArchiveView() = default;
    // The list read again and set on the row of form id (no row for 0 or a form gone).
    virtual void showInList(int id) = 0;
    // The row of form id selected again, the list not read (no row for 0).
    virtual void selectInList(int id) = 0;
    // The page's own part of a clear: pick pages closed, the list's tab in front.
    virtual void cleared() = 0;
    // A stored form is on screen, loaded from the list.
    virtual void loaded() {}
    // What the editor holds changed: "Modello n. 2 del 16/03/2026" or "Nuovo modello".
    virtual void showHeading(const QString &heading) { Q_UNUSED(heading) }
    // After a store (not during production): the print is offered. True when the
    // editor is to be cleared afterwards.
    virtual bool offerPrint() = 0;
};

// The archive editor both form pages share: the working copy on screen, its stored
// archive, and what loading, inserting, updating, deleting and clearing do, with
// their questions and messages (through the dialogs seam). Each form adds its own
// checks and questions before a store.
class ArchiveEditor
{
public:
    virtual ~ArchiveEditor();

    // The window's flags of the editor.
    bool rowLoaded = false; // the form on screen was loaded by a click on the list
    bool inserting = false; // an insert runs its update
    bool producing = false; // production stores: nothing is asked

    StoredForm &form() { return m_form; }
    const StoredForm &form() const { return m_form; }
    FormArchive &archive() { return *m_archive; }

    // The form on screen differs from the one last loaded, stored or cleared.
    bool isChanged() const;
    // Which stored form the editor holds, as its caption says it: "Modello n. 2 del
    // 16/03/2026", or "Nuovo modello" for one not stored yet.
    QString heading() const;
    // How questions name it: "il modello F24 n. 2 del 16/03/2026".
    QString formName() const;
    // What is on screen is now the stored form.
    void markStored();

    // A click on the list's row of form id: a changed form is not replaced unasked;
    // the form is read afresh, since the list may be older than another workstation's change.
    void load(int id);
    // "Inserisci": the form stored as a new one; false when it was not stored.
    bool insert();
    // "Modifica": the loaded form stored again; false when it was not stored.
    bool update();
    // The store under "Modifica" and between printed copies, asking nothing; false on failure.
    bool store();
    // Before a telematic file, which comes from the stored form: a form changed on
    // screen is stored first if the user agrees. False when no file is to be made.
    bool storeForFile();
    // "Elimina" and "Elimina tutti".
    void remove();
    void removeAll();
    // "Pulisci": a new form dated today.
    void clear();

protected:
    ArchiveEditor(DataModule &dm, std::unique_ptr<FormArchive> archive, StoredForm &form, ArchiveView &view);

    // Why the form's balance can't be inserted ("Verificare importi!"), or an empty text.
    virtual QString balanceProblem() const = 0;
    virtual QString insertQuestion() const = 0;
    virtual QString updateQuestion() const = 0;
    // What the user should know before a store that still goes on (a form the authority's
    // tables find fault with), or an empty text; never asked during production.
    virtual QString storeWarning() const { return QString(); }
    // Whether "Modifica" asks its question: not within an insert nor during production.
    virtual bool asksUpdate() const { return !inserting && !producing; }
    // The flags of the form's own ways, dropped by a clear and a load.
    virtual void resetFlags() {}
    // What of a row counts as a change the user would miss.
    virtual QVariantMap meaningful(const QVariantMap &row) const { return row; }

    const QString &noun() const;

private:
    QString dateProblem() const;
    bool storable();
    void afterStore();

    DataModule &m_dm;
    std::unique_ptr<FormArchive> m_archive;
    StoredForm &m_form;
    ArchiveView &m_view;
    QVariantMap m_stored; // the form as last loaded, stored or cleared
};
