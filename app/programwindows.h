#pragma once

#include "datamodule.h"
#include "frm_avvia.h"
#include "frm_gestione.h"
#include "frm_menu.h"
#include "frm_tabelle.h"

// The program's data module and windows, created once for the whole run and
// wired together: the entry and the tests build the program the same way.
struct ProgramWindows {
    DataModule data;
    frm_avvia avvia{data};
    frm_menu menu{data};
    frm_tabelle tabelle{data, &menu};
    frm_gestione gestione{data, &menu};

    ProgramWindows();
    // Connected to an installation, as "AVVIA" leaves the data module.
    void connectTo(const QString &drive, const QString &databaseFile);
};
