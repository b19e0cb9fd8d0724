/*
 * Hosts the three working pages and a spare one in a single tab widget, inside a scroll area above
 * a status bar. A caller picks the page with showOnly and then starts the window with runModal;
 * showEvent readies the three working pages again at each show. The pages' closeRequested signals
 * lead to reject, which asks before dropping unsaved text and then goes through QDialog::reject to
 * done. There the shared DataModule is unlocked and its three table datasets are closed.
 */
#include "frm_tabelle.h"

#include "comunipage.h"
#include "datamodule.h"
#include "dialogs.h"
#include "entepage.h"
#include "modalitapage.h"
#include "modalwindow.h"

#include <QComboBox>
#include <QEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

frm_tabelle::frm_tabelle(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frm_tabelle"));
    setWindowTitle(QStringLiteral("Tabelle"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto *layout = new QVBoxLayout(this);
    pgc_tab = new QTabWidget(this);
    pgc_tab->setObjectName(QStringLiteral("pgc_tab"));
    p_ente = new EntePage(dm, pgc_tab);
    p_comuni = new ComuniPage(dm, pgc_tab);
    p_mod = new ModalitaPage(dm, pgc_tab);
    p_stampa = new QWidget(pgc_tab);
    p_stampa->setObjectName(QStringLiteral("p_stampa"));
    pgc_tab->addTab(p_ente, QStringLiteral("Ente gestore"));
    pgc_tab->addTab(p_comuni, QStringLiteral("Comuni"));
    pgc_tab->addTab(p_mod, QStringLiteral("Codici tributo"));
    pgc_tab->addTab(p_stampa, QString());
    cmb_ordine_com = p_comuni->cmb_ordine_com;
    // On a small screen the pages scroll instead of running off its edge.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(pgc_tab);
    layout->addWidget(scroll);
    status = new QStatusBar(this);
    layout->addWidget(status);

    connect(p_ente, &EntePage::closeRequested, this, &QDialog::reject);
    connect(p_comuni, &ComuniPage::closeRequested, this, &QDialog::reject);
    connect(p_mod, &ModalitaPage::closeRequested, this, &QDialog::reject);
}

void frm_tabelle::showOnly(QWidget *page)
{
    for (QWidget *p : {static_cast<QWidget *>(p_ente), static_cast<QWidget *>(p_comuni), static_cast<QWidget *>(p_mod)})
        pgc_tab->setTabVisible(pgc_tab->indexOf(p), p == page);
    // Made current after the visibility loop, because hiding the current tab lets QTabWidget move
    // to another one by itself.
    pgc_tab->setCurrentWidget(page);
}

int frm_tabelle::runModal()
{
    return execMaximized(this);
}

void frm_tabelle::showEvent(QShowEvent *e)
{
    // showOnly leaves the p_stampa tab alone, so its untitled tab is hidden here at each show.
    pgc_tab->setTabVisible(pgc_tab->indexOf(p_stampa), false);
    p_ente->configureOnShow();
    p_comuni->refresh();
    p_mod->refresh();
    QDialog::showEvent(e);
}

void frm_tabelle::changeEvent(QEvent *e)
{
    // Minimising the tables minimises the menu behind them too.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && parentWidget())
        parentWidget()->showMinimized();
    QDialog::changeEvent(e);
}

void frm_tabelle::reject()
{
    // Esc, "Esci" and the window's close: what was typed and not stored is not thrown away unasked.
    QWidget *page = pgc_tab->currentWidget();
    // Only the page in front is asked, since showOnly hides the other two.
    const bool changed = (page == p_ente && p_ente->isChanged()) || (page == p_comuni && p_comuni->isChanged())
                         || (page == p_mod && p_mod->isChanged());
    if (changed
        && !Dialogs::get().questionDefaultNo(
            QStringLiteral("Le modifiche non memorizzate andranno perse.\nUscire comunque?")))
        return;
    QDialog::reject();
}

void frm_tabelle::done(int r)
{
    // accept and reject both end in done, so the clean-up sits here and not in reject.
    m_dm.sblocca();
    m_dm.t_com.close();
    m_dm.t_ente.close();
    m_dm.t_mod.close();
    QDialog::done(r);
}
