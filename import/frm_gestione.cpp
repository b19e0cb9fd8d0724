/*
 * Builds the four-tab dialog in code and, at each show, leaves visible only the tab that fits the
 * text of lbl_chi. The two mode labels are hidden widgets used as storage: the caller writes them
 * first, then calls runModal, whose show event runs configurePages. The constructor gives the
 * pages only their first widgets. Minimizing the dialog minimizes its parent window too.
 */
#include "frm_gestione.h"

#include "modalwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

frm_gestione::frm_gestione(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_gestione"));
    setWindowTitle(QStringLiteral("Gestione F24"));
    auto *layout = new QVBoxLayout(this);

    pgc_f24 = new QTabWidget(this);
    pgc_f24->setObjectName(QStringLiteral("pgc_f24"));
    auto page = [this](const char *name, const QString &caption) {
        auto *w = new QWidget(pgc_f24);
        w->setObjectName(QString::fromLatin1(name));
        pgc_f24->addTab(w, caption);
        return w;
    };
    p_f24 = page("p_f24", QStringLiteral("F24  EDITABILE"));
    p_editep = page("p_editep", QStringLiteral("F24EP  EDITABILE"));
    p_sissi = page("p_sissi", QStringLiteral("Importa dati "));
    p_stampe = page("p_stampe", QStringLiteral("Struttura stampe"));
    layout->addWidget(pgc_f24);

    auto label = [](QWidget *parent, const char *name) {
        auto *l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lbl_chi = label(this, "lbl_chi");
    lbl_cosa = label(this, "lbl_cosa");
    // Neither label is in a layout, so without hide they would be drawn over the tabs at the top
    // left corner.
    lbl_chi->hide();
    lbl_cosa->hide();

    auto *sissiLayout = new QVBoxLayout(p_sissi);
    lbl_chilavora = label(p_sissi, "lbl_chilavora");
    lbl_chilavora->setAlignment(Qt::AlignCenter);
    sissiLayout->addWidget(lbl_chilavora);
    ckb_bil = new QCheckBox(QStringLiteral("Bilancio Emilia Romagna"), p_sissi);
    ckb_bil->setObjectName(QStringLiteral("ckb_bil"));
    sissiLayout->addWidget(ckb_bil);
    sissiLayout->addStretch();

    auto *epLayout = new QVBoxLayout(p_editep);
    cmb_cerca_trib = new QComboBox(p_editep);
    cmb_cerca_trib->setObjectName(QStringLiteral("cmb_cerca_trib"));
    epLayout->addWidget(cmb_cerca_trib);
    epLayout->addStretch();
}

int frm_gestione::runModal()
{
    return execMaximized(this);
}

void frm_gestione::configurePages()
{
    // Any text other than the two editor modes, an empty one included, leads to the import page.
    const QString chi = lbl_chi->text();
    QWidget *shown = p_sissi;
    if (chi == QLatin1String("EDIT"))
        shown = p_f24;
    else if (chi == QLatin1String("EDIT_EP"))
        shown = p_editep;
    // Visibility is set for each page at every show, so a tab left by an earlier mode goes away.
    // p_stampe is never the chosen page, so its tab stays hidden here.
    for (QWidget *p : {p_f24, p_editep, p_sissi, p_stampe})
        pgc_f24->setTabVisible(pgc_f24->indexOf(p), p == shown);
    pgc_f24->setCurrentWidget(shown);
}

void frm_gestione::showEvent(QShowEvent *e)
{
    // Runs before the base handler, so the right page is in place as the show proceeds.
    configurePages();
    QDialog::showEvent(e);
}

void frm_gestione::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && parentWidget())
        parentWidget()->showMinimized();
    QDialog::changeEvent(e);
}
