#pragma once

#include "datamodule.h"
#include "frm_avvia.h"
#include "frm_gestione.h"
#include "frm_menu.h"
#include "frm_tabelle.h"
#include "scopeddatamodule.h"

// The program's windows and data module, created and wired as the entry does.
struct ProgramWindows {
    frm_avvia avvia;
    frm_menu menu;
    DataModule data;
    ScopedDataModule installed{data};
    frm_tabelle tabelle{&menu};
    frm_gestione gestione{&menu};
    ProgramWindows()
    {
        avvia.setMenu(&menu);
        menu.setWindows(&avvia, &tabelle, &gestione);
        tabelle.setMenu(&menu);
    }
    // Connected to a test installation, as "AVVIA" leaves the data module.
    void connectTo(const QString &drive, const QString &databaseFile)
    {
        data.drive = drive;
        data.db.setDatabaseName(databaseFile);
        data.db.connect();
    }
};
