#pragma once

#include <QDialog>

class ComuniPage;
class EntePage;
class ModalitaPage;
class QComboBox;
class QStatusBar;
class QTabWidget;
class QWidget;
class DataModule;

// Reference tables window: the paying body, municipalities and tax codes pages.
// The menu makes exactly one of the first three pages visible before showing it.
class frm_tabelle : public QDialog
{
    Q_OBJECT
public:
    explicit frm_tabelle(DataModule &dm, QWidget *parent = nullptr);

    QTabWidget *pgc_tab = nullptr;
    EntePage *p_ente = nullptr;
    ComuniPage *p_comuni = nullptr;
    ModalitaPage *p_mod = nullptr;
    QWidget *p_stampa = nullptr;
    QComboBox *cmb_ordine_com = nullptr; // on p_comuni
    QStatusBar *status = nullptr;

    // Shows page alone among the three working pages.
    void showOnly(QWidget *page);
    int runModal();
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void done(int r) override;

private:
    DataModule &m_dm;
};
