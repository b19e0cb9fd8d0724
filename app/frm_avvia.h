#pragma once

#include <QDialog>

class DataModule;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class frm_menu;

// The start form: product name, version and "AVVIA", which runs the start-up
// and then shows the main menu modally until the program ends.
class frm_avvia : public QDialog
{
    Q_OBJECT
public:
    explicit frm_avvia(DataModule &dm, QWidget *parent = nullptr);
    void setMenu(frm_menu *menu) { m_menu = menu; }

    QLabel *Label5 = nullptr;
    QLabel *lbl_vers = nullptr;
    QPushButton *bbt_avvia = nullptr;
    QPushButton *bbt_esci = nullptr; // leaves without starting
    QLabel *lbl_teleass = nullptr;
    QPlainTextEdit *memo_connetti = nullptr;

signals:
    // The "Tele-Assistenza" link: the same service as the menu's entry.
    void teleassistanceRequested();

public slots:
    void bbt_avviaClick();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    DataModule &m_dm;
    frm_menu *m_menu = nullptr;
};
