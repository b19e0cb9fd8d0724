/*
 * Builds the main menu and carries out its entries, the last stop before the program ends. The
 * constructor creates the bar and gives submenus and entries object names; those names are later
 * the keys by which entries are found, hidden and shown for the configured source and model.
 * Import and archive entries set a work mode on the management window and then run it, while table
 * entries load their data first and open the tables window only if that worked. The service
 * entries read settings, ask for confirmation and report through the shared dialogs. Several of
 * them end the program by closing the database connection and calling the base class's reject,
 * which skips the exit question asked elsewhere.
 */
#include "frm_menu.h"

#include "filefolders.h"

#include "officialtables.h"

#include "busy.h"
#include "connectionfile.h"
#include "databasecopy.h"
#include "entearchive.h"
#include "esegui.h"
#include "networkidentity.h"
#include "remoteassistance.h"
#include "settings.h"
#include "vozorodlist.h"

#include "modalwindow.h"

#include "datamodule.h"
#include "dbstep.h"
#include "fb/dberror.h"
#include "dialogs.h"
#include "frm_gestione.h"
#include "comunipage.h"
#include "entepage.h"
#include "frm_tabelle.h"
#include "modalitapage.h"
#include "comuniarchive.h"
#include "modalitaarchive.h"
#include "version.h"
#include "installpaths.h"

#include <QAction>
#include <QShortcut>
#include <QFileInfo>
#include <QProcess>
#include <QDate>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// These must match the names given in the constructor letter for letter: hideFetchEntries uses the
// result of entry() without a null test, so a name that is not found would crash there.
const char *kFetchEntries[] = {"v_dasissi_ep", "v_dasissi_ici", "v_daargo_ep",
                               "v_daargo_ici", "v_dasidi_ep",   "v_dasidi_ici"};
}

// Everything is created here once, including entries that start hidden; later calls change only
// visibility. In captions the & marks the letter that works with Alt, so letters should stay
// distinct within one menu.
frm_menu::frm_menu(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
#ifdef Q_OS_WIN
    // Kept as a full path beside the executable; v_iconaClick checks it and starts it as a
    // separate process.
    m_trayProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/Vozorod.exe");
#else
    m_trayProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/Vozorod");
#endif
    m_helpFile = installpaths::programFile(QCoreApplication::applicationDirPath(), QStringLiteral("Help.pdf"));
    setObjectName(QStringLiteral("frm_menu"));
    setWindowTitle(QStringLiteral("Menu generale"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto *layout = new QVBoxLayout(this);
    m_bar = new QMenuBar(this);
    // Keeps the bar inside the window on platforms that would otherwise move it to a system-wide
    // menu bar.
    m_bar->setNativeMenuBar(false);
    layout->setMenuBar(m_bar);
    layout->addStretch();

    QMenu *ep = addSubmenu("m_f24ep", QStringLiteral("Gestione F24 (&Enti Pubblici)  "));
    addEntry(ep, "v_dasissi_ep", QStringLiteral("Preleva i dati da &Sissi/Axios (EP)"), &frm_menu::v_dasissi_epClick);
    addEntry(ep, "v_daargo_ep", QStringLiteral("Preleva i dati da A&rgo (EP)"), &frm_menu::v_daargo_epClick);
    addEntry(ep, "v_dasidi_ep", QStringLiteral("Preleva dati da S&IDI (EP)"), &frm_menu::v_dasidi_epClick);
    addEntry(ep, "F24EditabileEP1", QStringLiteral("&Archivio F24 (EP)"), &frm_menu::F24EditabileEP1Click);

    QMenu *ici = addSubmenu("m_f24ici", QStringLiteral("&Gestione F24   "));
    addEntry(ici, "v_dasissi_ici", QStringLiteral("Preleva i dati da &Sissi/Axios"), &frm_menu::v_dasissi_iciClick);
    addEntry(ici, "v_daargo_ici", QStringLiteral("Preleva i dati da A&rgo"), &frm_menu::v_daargo_iciClick);
    addEntry(ici, "v_dasidi_ici", QStringLiteral("Preleva dati da S&IDI"), &frm_menu::v_dasidi_iciClick);
    addEntry(ici, "v_auton", QStringLiteral("&Editabile"), &frm_menu::v_autonClick);

    QMenu *tab = addSubmenu("to00", QStringLiteral("&Tabelle   "));
    addEntry(tab, "v_ente", QStringLiteral("&Ente gestore"), &frm_menu::v_enteClick);
    addEntry(tab, "Comuni1", QStringLiteral("&Comuni"), &frm_menu::Comuni1Click);
    addEntry(tab, "v_mod", QStringLiteral("Codici &tributo"), &frm_menu::v_modClick);
    addEntry(tab, "v_codici_ufficiali", QStringLiteral("A&ggiorna tabelle codici ufficiali"),
             &frm_menu::v_codici_ufficialiClick);

    QMenu *serv = addSubmenu("m_servizi", QStringLiteral("&Servizi   "));
    addEntry(serv, "v_Copia", QStringLiteral("&Copia"), &frm_menu::v_CopiaClick);
    addEntry(serv, "v_Ripristino", QStringLiteral("&Ripristino"), &frm_menu::v_RipristinoClick);
    serv->addSeparator();
    addEntry(serv, "v_icona", QStringLiteral("Aggiorna ed attiva &icona elenco codici tributo"),
             &frm_menu::v_iconaClick);

    QMenu *help = addSubmenu("Aiuto1", QStringLiteral("&Aiuto"));
    // Created but not shown. addEntry returns the action so that it can be hidden in the same
    // statement, and entry() still finds it by name.
    addEntry(help, "Help1", QStringLiteral("Help (solo per &Windows XP o inferiore)"), &frm_menu::notYetAvailable)
        ->setVisible(false);
    addEntry(help, "HelpformatoPDF1", QStringLiteral("&Help (formato PDF)"), &frm_menu::HelpformatoPDF1Click);
    help->addSeparator();
    addEntry(help, "IndirizzoIPeNomePC1", QStringLiteral("&Indirizzo IP e Nome PC"), &frm_menu::IndirizzoIPeNomePC1Click)
        ->setVisible(false);
    addEntry(help, "ModificaconnessionealSERVER1", QStringLiteral("&Modifica connessione al SERVER"),
             &frm_menu::ModificaconnessionealSERVER1Click)
        ->setVisible(false);
    help->addSeparator();
    addEntry(help, "VERSIAVersione511", QStringLiteral("&Versione VERSIA"), &frm_menu::VERSIAVersione511Click);
    help->addSeparator();
    addEntry(help, "eleAssistenza1", QStringLiteral("Tele-&Assistenza"), &frm_menu::eleAssistenza1Click);

    // The way out, as every window has one; it asks before closing, like Esc.
    QAction *esci = m_bar->addAction(QStringLiteral("Es&ci"));
    esci->setObjectName(QStringLiteral("v_esci"));
    connect(esci, &QAction::triggered, this, &frm_menu::reject);

    // F10 opens the first menu shown, as on the desktops clerks know; Alt and a letter each one.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        // The visibility test passes over a model's submenu that setModelMenus has hidden, and the
        // menu() test passes over "Esci", which is a plain action: opening it would have nothing
        // to drop down.
        for (QAction *a : m_bar->actions())
            if (a->isVisible() && a->menu()) {
                m_bar->setActiveAction(a);
                return;
            }
    });
}

// Must be called before an entry that opens either window is used: the handlers follow these
// pointers without testing them.
void frm_menu::setWindows(frm_tabelle *tabelle, frm_gestione *gestione)
{
    m_tabelle = tabelle;
    m_gestione = gestione;
}

QMenu *frm_menu::addSubmenu(const char *name, const QString &caption)
{
    // Qt's menu bar draws either a picture or a caption, never both: captions win.
    QMenu *m = m_bar->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    // The submenu and the action that stands for it on the bar share one name, so a lookup by name
    // has to tell them apart: entry() skips actions that own a menu, submenu() asks for the QMenu
    // type.
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

// The slot is a member taking no arguments, so the checked flag that triggered() carries is
// dropped by the connection.
QAction *frm_menu::addEntry(QMenu *menu, const char *name, const QString &caption, void (frm_menu::*slot)())
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
}

// The search goes down through the bar and its menus, since each action is a child of the menu
// that created it. Returns null when no plain entry has the name; a submenu's name alone also
// gives null.
QAction *frm_menu::entry(const QString &name) const
{
    for (QAction *a : findChildren<QAction *>(name))
        if (!a->menu())
            return a;
    return nullptr;
}

QMenu *frm_menu::submenu(const QString &name) const
{
    return findChild<QMenu *>(name);
}

// Clears the ground for showSourceEntries, which only ever makes entries visible. Called in the
// other order, the pair just shown would be hidden again.
void frm_menu::hideFetchEntries()
{
    for (const char *n : kFetchEntries)
        entry(QString::fromLatin1(n))->setVisible(false);
}

// The bar draws a submenu through its menuAction, so that is what gets hidden. The entries inside
// keep their own visible flags, which leaves this independent of hideFetchEntries and
// showSourceEntries.
void frm_menu::setModelMenus(menuconfig::ModelMenus models)
{
    submenu(QStringLiteral("m_f24ep"))->menuAction()->setVisible(models.ep);
    submenu(QStringLiteral("m_f24ici"))->menuAction()->setVisible(models.ici);
}

// Shows one source's entry in both model menus. For Argo the suffix is "argo", giving v_daargo_ep
// and v_daargo_ici; whether the clerk sees both still depends on setModelMenus.
void frm_menu::showSourceEntries(menuconfig::Source source)
{
    QString suffix;
    switch (source) {
    case menuconfig::Source::Argo: suffix = QStringLiteral("argo"); break;
    case menuconfig::Source::SissiAxios: suffix = QStringLiteral("sissi"); break;
    case menuconfig::Source::Sidi: suffix = QStringLiteral("sidi"); break;
    // With no source nothing is shown, so after hideFetchEntries all six fetch entries stay
    // hidden.
    case menuconfig::Source::None: return;
    }
    entry(QStringLiteral("v_da%1_ep").arg(suffix))->setVisible(true);
    entry(QStringLiteral("v_da%1_ici").arg(suffix))->setVisible(true);
}

int frm_menu::runModal()
{
    return execMaximized(this);
}

// The mode has to be set before the window runs, because the window configures itself from it at
// each show. The ep flag and the caption are derived from the same argument so that they cannot
// disagree.
void frm_menu::showImport(frm_gestione::WorkMode::Page page, bool ep)
{
    m_gestione->setWorkMode({page, ep, ep ? QStringLiteral("F24 ENTI PUBBLICI") : QStringLiteral("F24 ICI")});
    m_gestione->runModal();
}

// Callers reopen the tax-code table first, so the archive pages start from freshly read rows.
void frm_menu::showArchive(frm_gestione::WorkMode::Page page)
{
    m_gestione->setWorkMode(page);
    m_gestione->runModal();
}

// Closes and reopens the query so that its rows are read again. Database errors are not caught
// here: callers run this inside dbStep and stop when it returns false.
void frm_menu::reopenModalita()
{
    m_dm.t_mod.close();
    m_dm.t_mod.setSelectText(ModalitaArchive::listSelect());
    m_dm.t_mod.open();
}

void frm_menu::v_dasissi_iciClick() { showImport(frm_gestione::WorkMode::Page::Sissi, false); }
void frm_menu::v_daargo_iciClick() { showImport(frm_gestione::WorkMode::Page::Argo, false); }
void frm_menu::v_dasidi_iciClick() { showImport(frm_gestione::WorkMode::Page::Sidi, false); }
void frm_menu::v_dasissi_epClick() { showImport(frm_gestione::WorkMode::Page::Sissi, true); }
void frm_menu::v_daargo_epClick() { showImport(frm_gestione::WorkMode::Page::Argo, true); }

void frm_menu::v_dasidi_epClick()
{
    // Set at every opening from whether the file exists, so a tick left from an earlier visit does
    // not carry over. It must come before showImport, which runs the window. The ICI entry for the
    // same source leaves the box as it is.
    m_gestione->ckb_bil->setChecked(QFile::exists(installpaths::bilFile(m_dm.drive)));
    showImport(frm_gestione::WorkMode::Page::Sidi, true);
}

void frm_menu::v_autonClick()
{
    if (!dbStep([this] { reopenModalita(); }))
        return;
    showArchive(frm_gestione::WorkMode::Page::F24Archive);
}

void frm_menu::F24EditabileEP1Click()
{
    if (!dbStep([this] { reopenModalita(); }))
        return;
    // The window outlives a single visit, so without this each opening would append the codes
    // again.
    m_gestione->cmb_cerca_trib->clear();
    // Adding the first item to an empty combo box makes it the current one, which is why the
    // selection is taken away after the loop.
    for (int r = 0; r < m_dm.t_mod.recordCount(); ++r)
        m_gestione->cmb_cerca_trib->addItem(m_dm.t_mod.value(r, m_dm.t_mod.fieldIndex(QStringLiteral("codice"))).toString());
    // The list offers the codes; no code is chosen until the user picks one.
    m_gestione->cmb_cerca_trib->setCurrentIndex(-1);
    m_gestione->cmb_cerca_trib->setEditText(QString());
    showArchive(frm_gestione::WorkMode::Page::F24EpArchive);
}

void frm_menu::v_enteClick()
{
    // The page reads its own data and returns false if it could not; the window then does not open
    // at all.
    if (!m_tabelle->p_ente->load())
        return;
    m_tabelle->showOnly(m_tabelle->p_ente);
    m_tabelle->runModal();
}

void frm_menu::Comuni1Click()
{
    // The select depends on the current text of cmb_ordine_com, so it is built again at each
    // opening rather than reused. Closing, changing the text and opening form one step: an error
    // in any of them keeps the window shut.
    if (!dbStep([this] {
            m_dm.t_com.close();
            m_dm.t_com.setSelectText(ComuniArchive::listSelect(m_tabelle->cmb_ordine_com->currentText()));
            m_dm.t_com.open();
        }))
        return;
    m_tabelle->showOnly(m_tabelle->p_comuni);
    m_tabelle->runModal();
}

void frm_menu::v_modClick()
{
    if (!dbStep([this] { reopenModalita(); }))
        return;
    m_tabelle->showOnly(m_tabelle->p_mod);
    m_tabelle->runModal();
}

void frm_menu::v_codici_ufficialiClick()
{
    Dialogs &d = Dialogs::get();
    const QString file = d.openFileName(
        QStringLiteral("Aggiorna tabelle codici ufficiali"), filefolders::start(m_dm.drive, filefolders::Kind::OfficialTables),
        QStringLiteral("Tabelle dell'Agenzia delle Entrate (*.xlsx *.xls);;Tutti i file (*)"));
    if (file.isEmpty())
        return;
    // Remembered before the update runs, so the next dialog starts from this choice even if the
    // file is then refused.
    filefolders::remember(m_dm.drive, filefolders::Kind::OfficialTables, file);
    QString read;
    // The busy scope lives inside the try block, so it has ended before a handler shows its
    // message. Refused carries a text ready for the clerk and is shown as a warning; a DbError is
    // explained as a failed load.
    try {
        BusyScope busy;
        read = officialtables::update(m_dm, file);
    } catch (const officialtables::Refused &e) {
        d.warning(e.text());
        return;
    } catch (const DbError &e) {
        d.error(QStringLiteral("La tabella non si può caricare nel database: nulla è cambiato.\n") + e.explained());
        return;
    }
    d.information(read);
}

void frm_menu::VERSIAVersione511Click()
{
    Dialogs::get().information(QStringLiteral("Software VERSIA ") + versionCaption());
}

// Asks for consent, reads the settings, makes sure the client matches its configured checksum,
// downloading it if needed, and then starts it. Each failed step reports and returns before
// anything is run.
void frm_menu::eleAssistenza1Click()
{
    Dialogs &d = Dialogs::get();
    if (!d.question(QStringLiteral("Il servizio di tele-assistenza può essere avviato solo se preceduto da contatto "
                                   "telefonico...\nAvviare Tele-Assistenza ?")))
        return;
    // Reached from the start window too, before any connection: the installation is this program's own.
    const QString drive = m_dm.drive.isEmpty() ? installpaths::computeDrive(QCoreApplication::applicationDirPath())
                                               : m_dm.drive;
    Settings s;
    try {
        s = Settings::load(installpaths::settingsFile(drive));
    } catch (const Settings::Error &e) {
        d.error(e.text());
        return;
    }
    // All three are needed: the name locates the client in the system folder, the address serves
    // the download and the checksum decides whether a file may run.
    if (s.assistanceFile.isEmpty() || s.assistanceUrl.isEmpty() || s.assistanceSha256.isEmpty()) {
        d.information(QStringLiteral("Tele-Assistenza non configurata su questa postazione: indicare file, indirizzo e "
                                     "impronta sha256 del programma nella sezione [assistance] di %1.")
                          .arg(installpaths::settingsFile(drive)));
        return;
    }
    const QString client = installpaths::sysDir(drive) + s.assistanceFile;
    // Only a file that is the one the settings name by its checksum ever runs; a
    // download is checked before it takes the client's name.
    if (!remoteassistance::matches(client, s.assistanceSha256)) {
        // Asked only when the local client does not match; one that matches goes straight to the
        // start without any download.
        if (!d.question(QStringLiteral("Scaricare Teleassistenza dal sito?")))
            return;
        // The download gets its own name beside the client, so an existing client is untouched
        // until the new file has passed its check, and the final rename stays within one folder.
        const QString fetched = client + QStringLiteral(".scaricato");
        QString error;
        bool ok;
        {
            BusyScope busy;
            ok = remoteassistance::download(QUrl(s.assistanceUrl), fetched, &error);
        }
        if (!ok) {
            d.error(QStringLiteral("Scaricamento della tele-assistenza non riuscito:\n") + error);
            return;
        }
        if (!remoteassistance::matches(fetched, s.assistanceSha256)) {
            QFile::remove(fetched);
            d.error(QStringLiteral("Il programma di tele-assistenza scaricato non corrisponde all'impronta attesa: è "
                                   "stato eliminato e non viene avviato. Avvisare il servizio assistenza."));
            return;
        }
        // QFile::rename does not overwrite an existing file, so the old client has to go first.
        QFile::remove(client);
        if (!QFile::rename(fetched, client)) {
            QFile::remove(fetched);
            d.error(QStringLiteral("Il programma di tele-assistenza non si può salvare in %1.").arg(QDir::toNativeSeparators(client)));
            return;
        }
    }
    // Adds the execute bits to the permissions already there, since a freshly downloaded file on
    // Unix normally has none and could not be started.
    QFile::setPermissions(client, QFile::permissions(client) | QFile::ExeOwner | QFile::ExeUser);
    esegui(client, false);
}

namespace {

// The database account of this workstation's settings, for the services.
std::optional<fbservice::Account> serviceAccount(const QString &drive)
{
    // An empty result means the error has already been shown, so callers simply return without a
    // second message.
    try {
        const Settings s = Settings::load(installpaths::settingsFile(drive));
        return fbservice::Account{s.dbUser, s.dbPassword};
    } catch (const Settings::Error &e) {
        Dialogs::get().error(e.text());
        return std::nullopt;
    }
}

} // namespace

void frm_menu::v_CopiaClick()
{
    Dialogs &d = Dialogs::get();
    if (!d.question(QStringLiteral("Avviare la copia del database?")))
        return;
    const std::optional<fbservice::Account> account = serviceAccount(m_dm.drive);
    if (!account)
        return;
    QString written;
    try {
        BusyScope busy;
        // Returns the path of the file written, which the closing message shows; a Failed
        // exception skips that message.
        written = databasecopy::copy(m_dm.db.databaseName(), *account, QDate::currentDate(), m_dm.settings.backupKeepDays);
    } catch (const databasecopy::Failed &f) {
        d.error(f.text());
        return;
    }
    // Where it went: the clerk may need to carry it elsewhere.
    d.information(QStringLiteral("Copia effettuata!\nFile: %1").arg(QDir::toNativeSeparators(written)));
}

void frm_menu::v_RipristinoClick()
{
    Dialogs &d = Dialogs::get();
    // The archive in use is replaced: No unless the clerk means it.
    if (!d.questionDefaultNo(QStringLiteral("Avviare il ripristino del database?\nL'archivio in uso sarà sostituito "
                                            "dalla copia scelta (prima se ne fa una copia di sicurezza) e VERSIA si "
                                            "chiuderà.")))
        return;
    // Through a server the copy is read by the server, on its own machine: its path, typed.
    const QString connection = m_dm.db.databaseName();
    QString file;
    if (FbDatabase::isServerForm(connection)) {
        const std::optional<QString> typed = d.input(
            QStringLiteral("Ripristino"),
            QStringLiteral("Percorso della copia sul SERVER (il server legge la copia dai propri dischi):"),
            databasecopy::backupDir(connection) + QLatin1Char('/'));
        // A cancelled prompt and a blank answer both become an empty string, so the one test below
        // ends either case, as it does for a cancelled file dialog.
        file = typed ? typed->trimmed() : QString();
    } else {
        file = d.openFileName(QStringLiteral("Ripristino"), databasecopy::backupDir(connection),
                              QStringLiteral("File di copia (*.copia)"));
    }
    if (file.isEmpty())
        return;
    const std::optional<fbservice::Account> account = serviceAccount(m_dm.drive);
    if (!account)
        return;
    try {
        BusyScope busy;
        // The disconnection is handed over as a callback so that restore chooses when to close the
        // connection. A failure can therefore arrive with the database still open or already
        // closed, and the handler tells the two apart.
        databasecopy::restore(file, m_dm.db, *account, [this] { m_dm.disconnect(); });
    } catch (const databasecopy::Failed &f) {
        d.error(f.text());
        // Closed for the replacement, the database is not reopened here: the program starts again.
        if (m_dm.db.isConnected())
            return;
        // The base class is called directly because this class's reject would ask whether to
        // leave, and a No would keep a menu open with no database behind it.
        QDialog::reject();
        return;
    }
    d.information(QStringLiteral("Ripristino effettuato!"));
    m_dm.disconnect();
    QDialog::reject(); // the program ends; started again, it works on the restored data
}

void frm_menu::HelpformatoPDF1Click()
{
    // Said rather than nothing happening, as the original did for a missing guide.
    if (!QFile::exists(m_helpFile)) {
        Dialogs::get().warning(QStringLiteral("Guida non trovata: %1").arg(QDir::toNativeSeparators(m_helpFile)));
        return;
    }
    // m_open, when set, takes the place of the system's own opener. A false result from either
    // leads to the message giving the guide's path, so the clerk can open it by hand.
    if (!(m_open ? m_open(m_helpFile) : esegui(m_helpFile, false)))
        Dialogs::get().information(QStringLiteral("Su questo PC non c'è un programma per leggere i file PDF.\n"
                                                  "La guida di VERSIA si trova in:\n%1\n"
                                                  "Aprirla con un lettore PDF, o installarne uno.")
                                       .arg(QDir::toNativeSeparators(m_helpFile)));
}

// Reads the tax codes and the body's region, writes them to the list file, starts the tray program
// and ends this one. The file is written before the start so that the tray program finds the new
// list; if writing fails, nothing is started and the menu stays open.
void frm_menu::v_iconaClick()
{
    QList<vozorodlist::Row> rows;
    QString region;
    // Both reads share one step, so an error in either leaves the list file as it was.
    if (!dbStep([&] {
            reopenModalita();
            for (int r = 0; r < m_dm.t_mod.recordCount(); ++r) {
                auto v = [&](const char *c) { return m_dm.t_mod.value(r, m_dm.t_mod.fieldIndex(QLatin1String(c))).toString(); };
                rows.append({v("codice"), v("tributo"), v("sezione")});
            }
            region = EnteArchive(m_dm).row().value(QStringLiteral("regione")).toString();
        }))
        return;
    QString error;
    if (!vozorodlist::write(installpaths::vozorodList(m_dm.drive), vozorodlist::lines(rows, region), &error)) {
        Dialogs::get().error(error);
        return;
    }
    // A copy already running refuses the new one with its own message and reloads at its next show.
    // A tray program that is missing is passed over in silence, as before; nothing else is opened instead.
    if (QFileInfo(m_trayProgram).isExecutable())
        QProcess::startDetached(m_trayProgram, {});
    Dialogs::get().information(QStringLiteral("Icona attivata in basso a destra vicino all'orologio!"));
    m_dm.disconnect();
    QDialog::reject(); // the program ends, without the exit question
}

void frm_menu::IndirizzoIPeNomePC1Click()
{
    // Declared outside the inner block so that the busy scope ends before the message box appears.
    networkidentity::Identity id;
    {
        BusyScope busy; // a slow resolver
        id = networkidentity::read();
    }
    Dialogs::get().information(networkidentity::message(id));
}

// Two confirmations surround the typed address, and the connection file is touched only after the
// second. Cancelling, a blank or unusable address, or a failed write each leave the program
// running on its present connection.
void frm_menu::ModificaconnessionealSERVER1Click()
{
    Dialogs &d = Dialogs::get();
    if (!d.question(QStringLiteral("Proseguire per il cambio connessione?")))
        return;
    const std::optional<QString> typed = d.input(QStringLiteral("Indirizzo IP o Nome PC"),
                                                 QStringLiteral("Digitare l'indirizzo IP del SERVER e cliccare su OK"));
    if (!typed)
        return;
    if (typed->trimmed().isEmpty()) {
        d.warning(QStringLiteral("Indirizzo IP non indicato!"));
        return;
    }
    if (!d.question(QStringLiteral("Confermare indirizzo IP: ") + typed->trimmed() + QStringLiteral("?")))
        return;
    const QString line = connectionfile::serverLine(*typed, installpaths::databaseFile(m_dm.drive));
    // An empty line is how serverLine refuses an address; the test keeps it from being written as
    // the connection.
    if (line.isEmpty()) {
        d.warning(QStringLiteral("Indirizzo del server non valido: %1").arg(typed->trimmed()));
        return;
    }
    try {
        connectionfile::rewrite(installpaths::connectionFile(m_dm.drive), line);
    } catch (const connectionfile::FileError &e) {
        d.error(e.text());
        return;
    }
    d.warning(QStringLiteral("Connessione cambiata... Riavviare il programma!"));
    // The next start connects to the new server; this one ends without asking.
    m_dm.disconnect();
    QDialog::reject();
}

void frm_menu::notYetAvailable()
{
    Dialogs::get().information(QStringLiteral("Funzione non ancora disponibile in questa versione di VERSIA."));
}

// Esc, "Esci" and the window's close button all come here, as QDialog turns a close into a reject.
// Answering No returns without calling the base class, so the menu stays open and connected.
// Handlers that have already decided to end the program call QDialog::reject themselves.
void frm_menu::reject()
{
    if (!Dialogs::get().question(QStringLiteral("Uscire dal programma?"), QStringLiteral("Conferma")))
        return;
    m_dm.disconnect();
    QDialog::reject(); // the entry ends the program when the menu has finished
}
