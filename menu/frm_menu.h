#pragma once

#include <functional>

#include "frm_gestione.h"
#include "menuconfig.h"

#include <QDialog>

class DataModule;
class QAction;
class QMenu;
class QMenuBar;
class frm_tabelle;

// The home screen: a maximised window whose only surface is its menu. Every
// entry shows another window modally, so the program lives as long as this one.
class frm_menu : public QDialog
{
    Q_OBJECT
public:
    explicit frm_menu(DataModule &dm, QWidget *parent = nullptr);
    void setWindows(frm_tabelle *tabelle, frm_gestione *gestione);

    QAction *entry(const QString &name) const;
    QMenu *submenu(const QString &name) const;

    void hideFetchEntries();
    // Model menus as given; the fetch entries of the source shown (entries shown before stay).
    void setModelMenus(menuconfig::ModelMenus models);
    void showSourceEntries(menuconfig::Source source);

    int runModal();

    // The tray tool "Aggiorna ed attiva icona..." starts; tests name a harmless one.
    void setTrayProgram(const QString &path) { m_trayProgram = path; }
    // The user guide "Help (formato PDF)" opens, installed beside the program.
    void setHelpFile(const QString &path) { m_helpFile = path; }
    // How a document is opened (the desktop's default program); false when it can't be.
    void setOpener(std::function<bool(const QString &file)> open) { m_open = std::move(open); }

public slots:
    void v_dasissi_iciClick();
    void v_daargo_iciClick();
    void v_dasidi_iciClick();
    void v_dasissi_epClick();
    void v_daargo_epClick();
    void v_dasidi_epClick();
    void v_autonClick();
    void F24EditabileEP1Click();
    void v_enteClick();
    void Comuni1Click();
    void v_modClick();
    // The authority's tables of F24 codes, from a newer file the office downloaded.
    void v_codici_ufficialiClick();
    void VERSIAVersione511Click();
    void eleAssistenza1Click();
    void IndirizzoIPeNomePC1Click();
    void v_iconaClick();
    void v_CopiaClick();
    void v_RipristinoClick();
    void HelpformatoPDF1Click();
    void ModificaconnessionealSERVER1Click();
    void notYetAvailable();

protected:
    void reject() override;

private:
    QAction *addEntry(QMenu *menu, const char *name, const QString &caption, void (frm_menu::*slot)());
    QMenu *addSubmenu(const char *name, const QString &caption);
    void showImport(frm_gestione::WorkMode::Page page, bool ep);
    void showArchive(frm_gestione::WorkMode::Page page);
    void reopenModalita();

    QMenuBar *m_bar = nullptr;
    DataModule &m_dm;
    frm_tabelle *m_tabelle = nullptr;
    frm_gestione *m_gestione = nullptr;
    QString m_trayProgram; // Vozorod, beside this program
    QString m_helpFile;    // Help.pdf, beside this program
    std::function<bool(const QString &file)> m_open;
};
