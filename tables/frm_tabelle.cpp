/*
 * Builds the tables dialog, a set of tabs with a status bar, and ties its closing to the data
 * module. A caller can narrow it to one tab with showOnly and then open it with runModal.
 * Whichever way the dialog finishes, done releases the lock and closes the tables before the
 * window goes.
 */
#include "frm_tabelle.h"

#include "modalwindow.h"

#include "datamodule.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

frm_tabelle::frm_tabelle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_tabelle"));
    setWindowTitle(QStringLiteral("Tabelle"));
    auto *layout = new QVBoxLayout(this);
    pgc_tab = new QTabWidget(this);
    pgc_tab->setObjectName(QStringLiteral("pgc_tab"));
    auto page = [this](const char *name, const QString &caption) {
        auto *w = new QWidget(pgc_tab);
        w->setObjectName(QString::fromLatin1(name));
        pgc_tab->addTab(w, caption);
        return w;
    };
    p_ente = page("p_ente", QStringLiteral("Ente gestore"));
    p_comuni = page("p_comuni", QStringLiteral("Comuni"));
    p_mod = page("p_mod", QStringLiteral("Codici Vozorod"));
    p_stampa = page("p_stampa", QString());

    auto *comLayout = new QVBoxLayout(p_comuni);
    comLayout->addWidget(new QLabel(QStringLiteral("Ordina tabella per:"), p_comuni));
    cmb_ordine_com = new QComboBox(p_comuni);
    cmb_ordine_com->setObjectName(QStringLiteral("cmb_ordine_com"));
    cmb_ordine_com->addItems({QStringLiteral("id"), QStringLiteral("comune"), QStringLiteral("pr,comune"),
                              QStringLiteral("reg,pr,comune"), QStringLiteral("zona")});
    comLayout->addWidget(cmb_ordine_com);
    comLayout->addStretch();

    layout->addWidget(pgc_tab);
    status = new QStatusBar(this);
    layout->addWidget(status);
}

void frm_tabelle::showOnly(QWidget *page)
{
    // p_stampa is not in this list because showEvent hides it. Passing a page outside the three
    // hides all of them.
    for (QWidget *p : {p_ente, p_comuni, p_mod})
        pgc_tab->setTabVisible(pgc_tab->indexOf(p), p == page);
    pgc_tab->setCurrentWidget(page);
}

int frm_tabelle::runModal()
{
    return execMaximized(this);
}

void frm_tabelle::showEvent(QShowEvent *e)
{
    // Repeated at each show, before the base class handles it, so the tab without a caption is
    // hidden by the time the dialog appears.
    pgc_tab->setTabVisible(pgc_tab->indexOf(p_stampa), false);
    QDialog::showEvent(e);
}

void frm_tabelle::changeEvent(QEvent *e)
{
    // Minimising the tables minimises the menu behind them too.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && parentWidget())
        parentWidget()->showMinimized();
    QDialog::changeEvent(e);
}

// Accepting, rejecting and closing a visible QDialog all pass through done, which makes it the one
// place for this cleanup.
void frm_tabelle::done(int r)
{
    // Without a data module there is nothing to release, and the dialog still closes.
    if (dm) {
        dm->sblocca(QStringLiteral("1"));
        dm->t_com.close();
        dm->t_ente.close();
        dm->t_mod.close();
    }
    QDialog::done(r);
}
