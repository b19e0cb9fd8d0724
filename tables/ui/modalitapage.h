#pragma once

#include "modalitaarchive.h"
#include "officialtables.h"

#include <QWidget>

class DataModule;
class DatasetGrid;
class PickList;
class QLabel;
class QLineEdit;
class QPushButton;

// Page "Codici tributo": the tax codes, with a row lock while one is being
// edited, a search, the printed list and the reset to the F24 EP defaults.
class ModalitaPage : public QWidget
{
    Q_OBJECT
public:
    explicit ModalitaPage(DataModule &dm, QWidget *parent = nullptr);

    QLabel *lbl_id_mod = nullptr;
    QLineEdit *edt_cotrib = nullptr;
    QLineEdit *edt_detrib = nullptr;
    PickList *cmb_sez = nullptr;
    PickList *cmb_sez2 = nullptr;
    QPushButton *BitBtn3 = nullptr; // Inserisci
    QPushButton *BitBtn2 = nullptr; // Modifica
    QPushButton *BitBtn1 = nullptr; // Elimina
    QPushButton *bbt_pul_mod = nullptr;
    QPushButton *BitBtn6 = nullptr; // Esci
    QLineEdit *edt_cerca_mod = nullptr;
    QPushButton *bbt_cmod = nullptr;
    QPushButton *bbt_pul_filtri_mod = nullptr;
    QPushButton *bbt_staf24ep = nullptr; // "Stampa elenco codici tributo"
    QPushButton *BitBtn8 = nullptr;      // "Inserisci modalità F24 EP"
    DatasetGrid *dbg_mod = nullptr;
    // What the authority's tables say of the code for the ordinary F24.
    QLabel *lbl_ufficiale = nullptr;
    QLabel *lbl_elenco = nullptr; // how many tax codes the list shows

    void refresh();

    // The edit panel differs from the row as loaded or cleared.
    bool isChanged() const { return panelTexts() != m_loaded; }

signals:
    void closeRequested();

public slots:
    void dbg_modCellClick();
    void bbt_pul_modClick();
    void cmb_sezChange();
    void bbt_cmodClick();
    void bbt_pul_filtri_modClick();
    void BitBtn3Click();
    void BitBtn2Click();
    void BitBtn1Click();
    void BitBtn8Click();
    void bbt_staf24epClick();

private:
    QStringList panelTexts() const;
    void showOfficial();
    officialtables::Cache m_official;
    QStringList m_loaded;
    ModalitaArchive::Row typedRow() const;

    DataModule &m_dm;
};
