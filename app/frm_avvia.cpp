/*
 * Builds the start window and drives the start-up from its button. The constructor lays out the
 * widgets and wires the two buttons and the link, while the paint handler draws the background
 * behind them. A click on the start button runs the start-up steps in order; one that fails ends
 * the attempt with this window still open, and success hands the configuration to the menu and
 * gives it control. The menu pointer starts null, so setMenu has to run before the button can be
 * pressed.
 */
#include "frm_avvia.h"

#include "datamodule.h"
#include "dialogs.h"
#include "frm_menu.h"
#include "startup.h"
#include "version.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

frm_avvia::frm_avvia(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frm_avvia"));
    setWindowTitle(QStringLiteral("VERSIA"));
    setFixedSize(420, 300);

    auto *layout = new QVBoxLayout(this);
    Label5 = new QLabel(QStringLiteral("VERSIA"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setStyleSheet(QStringLiteral("color: white; font-size: 36pt; font-weight: bold;"));
    lbl_vers = new QLabel(versionCaption(), this);
    lbl_vers->setObjectName(QStringLiteral("lbl_vers"));
    lbl_vers->setAlignment(Qt::AlignCenter);
    lbl_vers->setStyleSheet(QStringLiteral("color: white;"));
    bbt_avvia = new QPushButton(QStringLiteral("AVVIA"), this);
    bbt_avvia->setObjectName(QStringLiteral("bbt_avvia"));
    bbt_esci = new QPushButton(QStringLiteral("Esci"), this);
    bbt_esci->setObjectName(QStringLiteral("bbt_esci"));
    lbl_teleass = new QLabel(QStringLiteral("<a href=\"teleassistenza\" style=\"color: white;\">Tele-Assistenza</a>"), this);
    lbl_teleass->setObjectName(QStringLiteral("lbl_teleass"));
    lbl_teleass->setCursor(Qt::PointingHandCursor);
    lbl_teleass->setStyleSheet(QStringLiteral("color: white;"));
    lbl_teleass->setAlignment(Qt::AlignCenter);
    memo_connetti = new QPlainTextEdit(this);
    memo_connetti->setObjectName(QStringLiteral("memo_connetti"));
    // Hidden and left out of the layout, so it takes no room in the window.
    memo_connetti->hide();

    layout->addStretch();
    layout->addWidget(Label5);
    layout->addWidget(lbl_vers);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbt_avvia);
    buttons->addWidget(bbt_esci);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(lbl_teleass);
    connect(bbt_avvia, &QPushButton::clicked, this, &frm_avvia::bbt_avviaClick);
    connect(bbt_esci, &QPushButton::clicked, this, &QWidget::close); // as the window's own X: the program ends
    // The signal carries the link's href, which the parameterless signal on the right drops.
    connect(lbl_teleass, &QLabel::linkActivated, this, &frm_avvia::teleassistanceRequested);
}

void frm_avvia::paintEvent(QPaintEvent *)
{
    // Blue at the top to black at the bottom, in 64 bands.
    QPainter p(this);
    const int steps = 64;
    for (int i = 0; i < steps; ++i) {
        // Each band starts where the previous one ended, so integer rounding leaves no gap: at
        // height 300 the first covers 0 to 4, the second 4 to 9, and the last ends at 300.
        const int y0 = height() * i / steps;
        const int y1 = height() * (i + 1) / steps;
        // Dividing by steps - 1 lets the last band reach pure black: blue is 255 at i = 0, 251 at
        // i = 1 and 0 at i = 63.
        p.fillRect(0, y0, width(), y1 - y0, QColor(0, 0, 255 - 255 * i / (steps - 1)));
    }
}

void frm_avvia::bbt_avviaClick()
{
    Dialogs &dialogs = Dialogs::get();
    StartupSequence start(m_dm, dialogs);
    StartupSequence::fixDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    start.locateInstallation(QCoreApplication::applicationDirPath());
    m_menu->hideFetchEntries();
    // The short circuit keeps the order: no connection is tried unless the preparation succeeded,
    // and no upgrade without a connection.
    if (!start.prepareInstallation() || !start.connect() || !start.upgrade())
        return;
    menuconfig::ModelMenus models;
    menuconfig::Source source = menuconfig::Source::None;
    if (!start.readConfiguration(&models, &source))
        return;
    m_menu->setModelMenus(models);
    m_menu->showSourceEntries(source);
    hide();
    m_menu->runModal();
}
