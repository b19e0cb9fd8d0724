#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QWidget;

// The management window: import page, the two archive editors and the print
// layouts. The menu writes the work mode into the three hidden labels before
// each show; every show configures the window from them.
class frm_gestione : public QDialog
{
    Q_OBJECT
public:
    explicit frm_gestione(QWidget *parent = nullptr);

    QLabel *lbl_chi = nullptr;       // "SISSI", "ARGO", "SIDI", "EDIT", "EDIT_EP"
    QLabel *lbl_cosa = nullptr;      // "ICI" or "EP"
    QLabel *lbl_chilavora = nullptr; // caption above the source column

    QTabWidget *pgc_f24 = nullptr;
    QWidget *p_f24 = nullptr;
    QWidget *p_editep = nullptr;
    QWidget *p_sissi = nullptr;
    QWidget *p_stampe = nullptr;

    QCheckBox *ckb_bil = nullptr;        // "Bilancio Emilia Romagna"
    QComboBox *cmb_cerca_trib = nullptr; // tax codes offered by the F24 EP archive search

    int runModal();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void configurePages();
};
