/*
 * Connects the program's windows to each other, so that the forms need not know who listens to
 * them. Choices made on the p_ente page reach the menu as signals, while that page gets its
 * registry data through a callback that reads with the shared data module.
 */
#include "programwindows.h"

#include "entepage.h"
#include "odbcsources.h"
#include "sissiregistry.h"

#include <QShortcut>

ProgramWindows::ProgramWindows()
{
    avvia.setMenu(&menu);
    menu.setWindows(&tabelle, &gestione);
    QObject::connect(tabelle.p_ente, &EntePage::sourceChosen, &menu, &frm_menu::showSourceEntries);
    QObject::connect(tabelle.p_ente, &EntePage::modelMenusChosen, &menu, &frm_menu::setModelMenus);
    // The paying body's page copies the school's data from SISSI/Axios, connected for each read.
    tabelle.p_ente->setRegistryReader([this](bool bank, QString *error) {
        // Both error types end here: the page gets the text through error and an empty list, not
        // an exception.
        try {
            return sissiregistry::read(data, bank ? sissiregistry::What::Bank : sissiregistry::What::School);
        } catch (const SourceError &e) {
            *error = e.text();
        } catch (const DbError &e) {
            *error = e.text();
        }
        return QVector<QVariantMap>();
    });
    QObject::connect(&avvia, &frm_avvia::teleassistanceRequested, &menu, &frm_menu::eleAssistenza1Click);
    // F1 in any window opens the guide.
    for (QWidget *w : {static_cast<QWidget *>(&avvia), static_cast<QWidget *>(&menu), static_cast<QWidget *>(&tabelle),
                       static_cast<QWidget *>(&gestione)}) {
        // A QShortcut works within its parent's window by default, hence one for each window.
        auto *help = new QShortcut(QKeySequence(Qt::Key_F1), w);
        QObject::connect(help, &QShortcut::activated, &menu, &frm_menu::HelpformatoPDF1Click);
    }
}

void ProgramWindows::connectTo(const QString &drive, const QString &databaseFile)
{
    data.drive = drive;
    data.db.setDatabaseName(databaseFile);
    data.db.connect();
}
