/*
 * Shows a tray icon whose window lists tax codes and copies the chosen one to the clipboard.
 * Opening the window reads the list file again through showEvent(), and both the button and a pick
 * in the list end in copy(). The closing flag decides what closing means: while it is false and a
 * notification area exists, the window just hides; otherwise the program quits. Showing the window
 * resets the flag, so it has to be set right before the close it is meant for. Texts, list format
 * and autostart live in other modules, and this class passes their errors to Dialogs.
 */
#include "frm_tributi.h"

#include "autostart.h"
#include "copyroutine.h"
#include "dialogs.h"
#include "picklist.h"
#include "vozorodlist.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

// The icon: the program's own drawing, a small form with "F24" on it.
QIcon trayIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x6f, 0xb4));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(1, 1, 30, 30, 5, 5);
    // The pen was switched off so the rectangle has no outline; text is drawn with the pen, so it
    // has to be set again.
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("F24"));
    return QIcon(pm);
}

} // namespace

// Builds the whole window in code and shows the icon, but neither the window nor the list: the
// file is first read when the window opens. The parent given to each widget, menu and icon makes
// Qt delete it with the window.
frm_tributi::frm_tributi(QString listFile, QString program, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_listFile(std::move(listFile)), m_program(std::move(program))
{
    setObjectName(QStringLiteral("frm_tributi"));
    setWindowTitle(QStringLiteral("Software VERSIA: Elenco tributi"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("ELENCO CODICI TRIBUTI"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto *help = new QWidget(this);
    // A plain child widget doesn't paint its own background, so without this the tooltip colour
    // set below would not appear.
    help->setAutoFillBackground(true);
    QPalette tip = help->palette();
    tip.setColor(QPalette::Window, palette().color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, palette().color(QPalette::ToolTipText));
    help->setPalette(tip);
    auto *helpLayout = new QVBoxLayout(help);
    helpLayout->setSpacing(0);
    const char *const lines[] = {"Come utilizzare questa funzione:",
                                 "1) selezionare dall'elenco a tendina il codice tributo interessato",
                                 "2) cliccare sul bottone \"COPIA\"",
                                 "3) incollare il codice nella descrizione/causale del mandato con",
                                 "tasto destro del mouse e poi incolla oppure con Ctrl +V"};
    // The title is Label1, so the five help lines become Label2 to Label6.
    int n = 2;
    for (const char *l : lines) {
        auto *label = new QLabel(QString::fromUtf8(l), help);
        label->setObjectName(QStringLiteral("Label%1").arg(n++));
        helpLayout->addWidget(label);
    }
    layout->addWidget(help);
    auto *row = new QHBoxLayout;
    cmb_trib = new PickList(this);
    cmb_trib->setObjectName(QStringLiteral("cmb_trib"));
    cmb_trib->setMaxVisibleItems(30);
    cmb_trib->setMinimumContentsLength(40);
    row->addWidget(cmb_trib, 1);
    SpeedButton1 = new QPushButton(QStringLiteral("COPIA"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    row->addWidget(SpeedButton1);
    layout->addLayout(row);
    // Keeps the window at the size its contents ask for, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    pop_trib = new QMenu(this);
    pop_trib->setObjectName(QStringLiteral("pop_trib"));
    // Adds a menu entry, gives it its object name and connects it to a member function. The slot
    // takes no arguments, so the checked state sent by triggered is dropped.
    auto action = [this](QMenu *menu, const char *name, const QString &caption, void (frm_tributi::*slot)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action(pop_trib, "Aprielencocodicitributi1", QStringLiteral("Apri elenco codici tributi"),
           &frm_tributi::Aprielencocodicitributi1Click);
    pop_trib->addSeparator();
    QMenu *params = pop_trib->addMenu(QStringLiteral("Parametri"));
    params->setObjectName(QStringLiteral("Parametri1"));
    action(params, "AttivaiconaallavviodiWindows1", QStringLiteral("Attiva icona all'avvio di Windows"),
           &frm_tributi::AttivaiconaallavviodiWindows1Click);
    action(params, "Disattivaiconaalla1", QStringLiteral("Disattiva icona all'avvio di Windows"),
           &frm_tributi::Disattivaiconaalla1Click);
    pop_trib->addSeparator();
    action(pop_trib, "Chiudiapplicazione1", QStringLiteral("Chiudi applicazione"), &frm_tributi::Chiudiapplicazione1Click);

    icona_trib = new QSystemTrayIcon(trayIcon(), this);
    icona_trib->setObjectName(QStringLiteral("icona_trib"));
    icona_trib->setToolTip(QStringLiteral("VERSIA: Elenco codici tributi"));
    icona_trib->setContextMenu(pop_trib);
    setWindowIcon(trayIcon());
    connect(icona_trib, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Trigger is the plain click. The other reasons are ignored here, and the context menu is
        // opened by the icon itself.
        if (r == QSystemTrayIcon::Trigger)
            Aprielencocodicitributi1Click();
    });
    connect(SpeedButton1, &QPushButton::clicked, this, &frm_tributi::SpeedButton1Click);
    // activated comes from the user's choice, even of the row already chosen, and not from changes
    // made in code. Refilling the list in loadList() therefore doesn't touch the clipboard.
    connect(cmb_trib, &QComboBox::activated, this, &frm_tributi::cmb_tribClick);
    // The end of the session ends the program: nothing to save.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { closing = true; });
    icona_trib->show();
}

void frm_tributi::loadList()
{
    QStringList lines;
    QString error;
    // Reads into a local list first, so a failure returns before the box is cleared and the old
    // entries stay usable.
    if (!vozorodlist::read(m_listFile, &lines, &error)) {
        Dialogs::get().error(error);
        return;
    }
    cmb_trib->clear();
    cmb_trib->addItems(lines);
    // Filling an empty combo box can make its first entry current. Blanking the text afterwards
    // makes the user choose before copying.
    cmb_trib->setText(QString());
}

// Runs each time the window is shown, so every opening starts with a fresh list and nothing
// chosen.
void frm_tributi::showEvent(QShowEvent *e)
{
    closing = false;
    // Also needed before loadList(), which returns early when the file can't be read and would
    // leave the previous choice in the box.
    cmb_trib->setText(QString());
    loadList();
    QWidget::showEvent(e);
}

void frm_tributi::Aprielencocodicitributi1Click()
{
    // show() on a window already visible sends no show event, so the list is reloaded here. For a
    // hidden one showEvent() does it, and loading here too would report a read error twice.
    if (isVisible())
        loadList();
    show();
    raise();
    activateWindow();
}

// Shared by the button, which confirms with a message (tell is true), and by the pick in the list,
// which is silent when it succeeds. A refusal is shown in both cases.
void frm_tributi::copy(bool tell)
{
    // Text in the box without a chosen row counts as no choice. A chosen line with fewer than two
    // "$" gives no tag either and gets the same message.
    const std::optional<QString> tag = cmb_trib->currentIndex() < 0 ? std::nullopt
                                                                    : copyroutine::tagOfLine(cmb_trib->text());
    if (!tag) {
        Dialogs::get().information(QStringLiteral("Selezionare il codice tributo interessato!"));
        return;
    }
    QGuiApplication::clipboard()->setText(copyroutine::clipboardText(*tag));
    if (tell)
        Dialogs::get().information(copyroutine::message(*tag));
}

void frm_tributi::SpeedButton1Click()
{
    copy(true);
}

void frm_tributi::cmb_tribClick()
{
    copy(false);
}

void frm_tributi::AttivaiconaallavviodiWindows1Click()
{
    if (!Dialogs::get().question(QStringLiteral("Confermi ATTIVAZIONE?")))
        return;
    QString error;
    if (!autostart::enable(m_program, &error))
        Dialogs::get().error(error);
}

void frm_tributi::Disattivaiconaalla1Click()
{
    if (!Dialogs::get().question(QStringLiteral("Confermi DISATTIVAZIONE?")))
        return;
    QString error;
    if (!autostart::disable(m_program, &error))
        Dialogs::get().error(error);
}

void frm_tributi::Chiudiapplicazione1Click()
{
    // Must come before close(), because closeEvent() reads the flag and would otherwise hide the
    // window and keep the program running.
    closing = true;
    close();
}

void frm_tributi::closeEvent(QCloseEvent *e)
{
    // Without a notification area there is no icon to come back from: closing ends.
    if (!closing && QSystemTrayIcon::isSystemTrayAvailable()) {
        // Ignoring the event makes close() return false and keeps the window object alive, so the
        // icon can show it again.
        e->ignore();
        hide();
        return;
    }
    e->accept();
    icona_trib->hide();
    // Asked for explicitly, so the program ends even when the application is set not to quit with
    // its last window.
    QCoreApplication::quit();
}
