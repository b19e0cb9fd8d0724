#pragma once

#include "comuniarchive.h"

#include <QWidget>

class DataModule;
class DatasetGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Page "Comuni": the municipalities with a row lock while one is being edited,
// a search by name and a choice of ordering.
class ComuniPage : public QWidget
{
    Q_OBJECT
public:
    explicit ComuniPage(DataModule &dm, QWidget *parent = nullptr);

    QLineEdit *edt_id_com = nullptr;
    QLineEdit *edt_comune = nullptr;
    QLineEdit *edt_pr = nullptr;
    QLineEdit *edt_reg = nullptr;
    QLineEdit *edt_coreg = nullptr;
    QLineEdit *edt_cap = nullptr;
    QLineEdit *edt_prefisso = nullptr;
    QLineEdit *edt_zona = nullptr;
    QPushButton *bbt_ins_com = nullptr;
    QPushButton *bbt_mod_com = nullptr;
    QPushButton *bbt_del_com = nullptr;
    QPushButton *bbt_pul_com = nullptr;
    QPushButton *bbt_esci_com = nullptr;
    QLineEdit *edt_cerca_com = nullptr;
    QComboBox *cmb_ordine_com = nullptr;
    QPushButton *bbt_ccom = nullptr;
    QPushButton *bbt_pul_filtri_com = nullptr;
    DatasetGrid *dbg_com = nullptr;
    QLabel *lbl_elenco = nullptr; // how many municipalities the list shows

    // The dataset was reopened outside the page (the menu): show its rows.
    void refresh();

    // The edit panel differs from the row as loaded or cleared.
    bool isChanged() const { return panelTexts() != m_loaded; }

signals:
    void closeRequested();

public slots:
    void dbg_comCellClick();
    void bbt_pul_comClick();
    void bbt_ccomClick();
    void bbt_pul_filtri_comClick();
    void bbt_ins_comClick();
    void bbt_mod_comClick();
    void bbt_del_comClick();

private:
    QStringList panelTexts() const;
    QStringList m_loaded;
    QList<QLineEdit *> edits() const;
    QString currentId() const;
    ComuniArchive::Row typedRow() const;

    DataModule &m_dm;
    QString m_loadedId; // the municipality loaded into the panel and locked

};
