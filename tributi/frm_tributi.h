#pragma once

#include <QWidget>

class PickList;
class QAction;
class QMenu;
class QPushButton;
class QSystemTrayIcon;

// Vozorod's window: the tax-code list, "COPIA", and the icon in the notification
// area that brings it up. Closing the window hides it; only "Chiudi applicazione"
// or the end of the session ends the program.
class frm_tributi : public QWidget
{
    Q_OBJECT
public:
    // listFile: the list VERSIA writes; program: this executable, for the start at logon.
    frm_tributi(QString listFile, QString program, QWidget *parent = nullptr);

    PickList *cmb_trib = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QSystemTrayIcon *icona_trib = nullptr;
    QMenu *pop_trib = nullptr;

    bool closing = false; // the program is really ending

public slots:
    void Aprielencocodicitributi1Click(); // show the window with the list reloaded
    void SpeedButton1Click();             // "COPIA": copy, then say what was copied
    void cmb_tribClick();                 // a pick in the list: copy silently
    void AttivaiconaallavviodiWindows1Click();
    void Disattivaiconaalla1Click();
    void Chiudiapplicazione1Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void copy(bool tell);
    void loadList();

    QString m_listFile;
    QString m_program;
};
