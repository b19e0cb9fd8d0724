#pragma once

#include "menuconfig.h"

#include <QMap>
#include <QVariantMap>
#include <QVector>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class DataModule;

// Page "Ente gestore": the paying body's one row, on three working inner pages.
// "Salva" checks the values, reconfigures the menu and rewrites the whole row.
class EntePage : public QWidget
{
    Q_OBJECT
public:
    explicit EntePage(DataModule &dm, QWidget *parent = nullptr);

    QTabWidget *pgc_ente = nullptr;
    QWidget *p_dati = nullptr;
    QWidget *p_dirig = nullptr;
    QWidget *p_par = nullptr;
    QWidget *p_anas = nullptr;
    QWidget *p_banca = nullptr;
    QPushButton *bbt_mod_rap = nullptr; // "Salva"
    QPushButton *BitBtn5 = nullptr;     // "Esci"
    QPushButton *BitBtn7 = nullptr;     // "PERSONA FISICA =>"
    QPushButton *BitBtn4 = nullptr;     // "PARAMETRI VARI =>"
    QPushButton *bbt_imp_sissi = nullptr;
    QPushButton *bbt_imp_banca = nullptr;
    QTableView *dbg_anas = nullptr;
    QTableView *dbg_banca = nullptr;
    QGroupBox *pnl_mese_sissi = nullptr;
    QGroupBox *pnl_dove_pag = nullptr;
    QGroupBox *pnl_sissi = nullptr;
    QGroupBox *pnl_argo = nullptr;
    QLabel *lbl_connect = nullptr;  // "Interfaccia di connessione"
    QLabel *lbl_tipo_xls = nullptr; // "Tipo Excel"

    QWidget *control(const QString &name) const;
    QString text(const QString &name) const;
    void setText(const QString &name, const QString &value);

    // Opening from the menu: fills the source list, reads the row, fills the controls.
    // False (after the error box) when the row can't be read.
    bool load();
    // Every show of the window.
    void configureOnShow();
    // The controls differ from what was read or saved.
    bool isChanged() const { return texts() != m_loaded; }

    // Where the school's registry (bank false) or its bank accounts (bank true) are read
    // from SISSI/Axios; empty rows with the reason when they can't be.
    using RegistryReader = std::function<QVector<QVariantMap>(bool bank, QString *error)>;
    void setRegistryReader(RegistryReader reader) { m_registryReader = std::move(reader); }

signals:
    void closeRequested();
    // The menu follows what "Salva" chose: the fetch entries of the source at once,
    // the model entries once the row is stored.
    void sourceChosen(menuconfig::Source source);
    void modelMenusChosen(const menuconfig::ModelMenus &menus);

public slots:
    void bbt_mod_rapClick();
    void cmb_connectChange();
    void BitBtn7Click();
    void BitBtn4Click();
    void enableAccessGroups();
    void bbt_imp_sissiClick();
    void bbt_imp_bancaClick();
    void dbg_anasCellClick();
    void dbg_bancaCellClick();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void build();
    QMap<QString, QString> texts() const;       // by control
    QMap<QString, QString> columnTexts() const; // by column of `ente`
    QString passwordValue(const QString &control, const QString &typed) const;
    bool showRegistry(bool bank);
    void leaveRegistry();

    QStandardItemModel *m_anas = nullptr;
    QStandardItemModel *m_banca = nullptr;

    DataModule &m_dm;
    QMap<QString, QWidget *> m_controls;
    QMap<QString, QString> m_storedPasswords; // control -> protected value as stored
    QMap<QString, QString> m_unreadablePasswords; // sealed with another key: kept until retyped
    QMap<QString, QString> m_loaded;          // the controls as read or saved
    RegistryReader m_registryReader;
    QVector<QVariantMap> m_anasRows;          // what each import page lists
    QVector<QVariantMap> m_bancaRows;
};
