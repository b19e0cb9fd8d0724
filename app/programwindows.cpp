#include "programwindows.h"

#include "entepage.h"

ProgramWindows::ProgramWindows()
{
    avvia.setMenu(&menu);
    menu.setWindows(&tabelle, &gestione);
    QObject::connect(tabelle.p_ente, &EntePage::sourceChosen, &menu, &frm_menu::showSourceEntries);
    QObject::connect(tabelle.p_ente, &EntePage::modelMenusChosen, &menu, &frm_menu::setModelMenus);
    QObject::connect(&avvia, &frm_avvia::teleassistanceRequested, &menu, &frm_menu::eleAssistenza1Click);
}

void ProgramWindows::connectTo(const QString &drive, const QString &databaseFile)
{
    data.drive = drive;
    data.db.setDatabaseName(databaseFile);
    data.db.connect();
}
