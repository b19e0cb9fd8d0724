#pragma once

#include <QDialog>

#include "paymentordersource.h"
#include "production.h"
#include "productionservice.h"
#include "tagcheck.h"

#include <functional>
#include <memory>

class DataModule;
class ImportService;
class PaymentOrderModel;
class DateMaskEdit;
class F24EditorPage;
class F24EpEditorPage;
class PickList;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTabWidget;
class QWidget;

// The management window: import page, the two archive editors and the print
// layouts. The menu sets the work mode before each show; every show configures
// the window from it.
class frm_gestione : public QDialog
{
    Q_OBJECT
public:
    explicit frm_gestione(DataModule &dm, QWidget *parent = nullptr);

    // What the window is opened for: the import page of a source or one of the two
    // archives, the model production makes, the caption over the source column.
    struct WorkMode {
        enum class Page { Sissi, Argo, Sidi, F24Archive, F24EpArchive };
        Page page = Page::Sissi;
        bool ep = false;
        QString caption;
    };
    void setWorkMode(const WorkMode &mode);
    // An archive keeps the model and caption of the import before it.
    void setWorkMode(WorkMode::Page page);
    const WorkMode &workMode() const { return m_mode; }

    QLabel *lbl_chilavora = nullptr; // the mode's caption above the source column

    QTabWidget *pgc_f24 = nullptr;
    F24EditorPage *p_f24 = nullptr;
    F24EpEditorPage *p_editep = nullptr;
    QWidget *p_sissi = nullptr;
    QWidget *p_stampe = nullptr;

    // Import page
    QWidget *Panel6 = nullptr;
    QTabWidget *pgc_sa = nullptr;
    QWidget *p_dist_sissi = nullptr;
    QWidget *p_dist_argo = nullptr;
    QWidget *p_sidi = nullptr;
    QLineEdit *edt_anno_axios = nullptr;
    QLineEdit *edt_anno_argo = nullptr;
    QLineEdit *edt_anno2_argo = nullptr;
    QComboBox *cmb_dist = nullptr;
    QComboBox *cmb_dist2 = nullptr;
    QLabel *lbl_file_argo = nullptr;
    QWidget *pnl_mand_argo = nullptr;
    QWidget *pnl_excel_argo = nullptr;
    QLabel *lbl_err_argo = nullptr;
    QPushButton *sbt_anno_argo = nullptr;
    QPushButton *sbt_mand_argo = nullptr;
    QPushButton *BitBtn3 = nullptr; // "Importa file ARGO"
    QPushButton *sbt_anno2_argo = nullptr;
    QPushButton *sbt_mand2_argo = nullptr;
    // SISSI sheet
    QWidget *pnl_sissi_ok = nullptr;
    QLineEdit *edt_anno = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QTableView *dbg_dist = nullptr;
    QWidget *pnl_excel_axios = nullptr;
    QPushButton *BitBtn7 = nullptr; // "Importa file AXIOS"
    QLabel *lbl_file_axios = nullptr;
    QLineEdit *edt_mand_da = nullptr;
    QLineEdit *edt_mand_a = nullptr;
    QRadioButton *rdb_mand_axs = nullptr;
    QRadioButton *rdb_imp_axs = nullptr;
    QPushButton *sbt_mand_axios = nullptr;
    QLabel *lbl_err_axios = nullptr;
    QCheckBox *ckb_bil = nullptr; // "Bilancio Emilia Romagna"
    // SIDI sheet
    QPushButton *bbt_imp_sidi = nullptr;
    QLabel *lbl_file_sidi = nullptr;
    QRadioButton *rdb_mand = nullptr;
    QRadioButton *rdb_imp = nullptr;
    QWidget *pnl_imp_sidi = nullptr;
    QLineEdit *edt_dal_sidi = nullptr;
    QLineEdit *edt_al_sidi = nullptr;
    QComboBox *cmb_tipo_impegni = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPushButton *btn_mand_sidi = nullptr;
    QPushButton *btn_mand_bil = nullptr;
    QLineEdit *edt_path = nullptr;
    QGroupBox *Panel9 = nullptr;
    QGroupBox *GroupBox8 = nullptr;
    QTableView *dbg_op = nullptr;
    QLabel *lbl_periodo = nullptr;   // the reference period the forms will carry
    QLabel *lbl_totale_op = nullptr; // how many orders the list holds, and their total
    QPushButton *sbt_menu = nullptr;
    QMenu *pop_menu = nullptr;
    QWidget *pnl_cumulo = nullptr;
    QRadioButton *rdb_cumno = nullptr;
    QRadioButton *rdb_cumsi = nullptr;
    QPushButton *bbt_salvacum = nullptr;
    QWidget *pnl_prod_f24ici = nullptr;
    QCheckBox *ckb_copie = nullptr;
    QPushButton *bbt_f24sissi = nullptr;
    QPushButton *bbt_f24ep = nullptr;
    QGroupBox *pnl_mese = nullptr;
    PickList *cmb_mese = nullptr;
    PickList *cmb_anno = nullptr;
    DateMaskEdit *mke_data_f24 = nullptr;
    QCheckBox *ckb_data_sta = nullptr;
    QCheckBox *ckb_mese_anno = nullptr;
    QCheckBox *ckb_ds_sta = nullptr;
    QWidget *pnl_note = nullptr;
    QLineEdit *edt_note = nullptr;
    QPushButton *BitBtn1 = nullptr; // "Stampa riepilogo"
    QPushButton *bbt_esci_imp = nullptr; // "Esci"
    QLabel *lbl_selez = nullptr;
    QLabel *lbl_attdis = nullptr;

    // F24 EP archive search list (its editor comes with the F24 EP page).
    QComboBox *cmb_cerca_trib = nullptr; // the F24 EP archive's tax-code filter

    // Spreadsheet kind for the file imports: "1" Excel 97-2003, else Excel 2007.
    QString spreadsheetKind;

    int runModal();

    // The numbers of the forms the last production run stored, in order.
    const QList<int> &lastRun() const { return m_lastRun; }

    // The loaded list and what its tag check found (production reads both).
    PaymentOrderModel *orders() const { return m_orders; }
    const TagCheckResult &tagCheck() const { return m_tagCheck; }

    // The preview of a report; tests replace it to look at it without a window.
    using Preview = std::function<void(class ReportLayout &report)>;
    void setPreview(Preview preview) { m_preview = std::move(preview); }

public slots:
    void bbt_salvacumClick();
    void bbt_imp_sissiClick();
    void SpeedButton1Click();
    void dbg_distCellClick();
    void BitBtn7Click();
    void sbt_mand_axiosClick();
    void sbt_anno_argoClick();
    void sbt_mand_argoClick();
    void BitBtn3Click();
    void sbt_anno2_argoClick();
    void sbt_mand2_argoClick();
    void bbt_imp_sidiClick();
    void SpeedButton2Click();
    void btn_mand_sidiClick();
    void btn_mand_bilClick();
    // The exclusion menu (pop_menu): selection on, tick all, tick none, confirm, switch off.
    void v_attClick();
    void v_selClick();
    void v_desClick();
    void v_confClick();
    void v_disClick();
    void sbt_menuClick();
    void BitBtn1Click(); // "Stampa riepilogo"
    void bbt_f24sissiClick(); // "Produci F24"
    void bbt_f24epClick();    // "PRODUCI  F24  EP"

    // Esc, "Esci" and the window's close.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void buildImportPage();
    void configure();
    void readPayingBody(QString *cumulo);
    void showPeriod();
    void buildSissiSheet();
    void buildArgoSheet();
    void buildSidiSheet();
    ImportService importService() const;
    void connectArgo();
    void fillLists(QComboBox *box, PaymentOrderSource &source, int year);
    bool chooseFile(const QString &caption, const QString &sourceName);
    // What a load asked for: kept so the exclusion reloads the same list and the summary
    // names it, whatever the fields have been changed to since.
    struct LoadRecord {
        QString sourceName;
        QString path; // file sources
        LoadChoice choice;
        QList<int> widths;
        QString heading; // SISSI: the list's "Distinta n° ... del ..."
    };
    // A failed load leaves no list on screen, unless it reloads the list shown (an
    // exclusion), which then stays as it was.
    bool loadFromSource(PaymentOrderSource &source, const LoadRecord &record, bool reload = false);
    bool loadFile(const LoadRecord &record, bool reload = false);
    // No list, no check, no exclusion: what production would take is gone.
    void clearList();
    void disconnectSources();
    // A file source's list with the choice, into the grid with its column widths, then the tag check.
    bool loadFromFile(const QString &sourceName, LoadChoice choice, const QList<int> &widths);
    void endExclusion();
    void showList(PaymentOrderList list, const QList<int> &widths);
    QStringList keptOrders() const;
    bool selectionActive() const;
    // The current source's list again, now with (or without) the exclusion clause.
    bool reloadList(); // false when the list could not be loaded (the load said why)

    DataModule &m_dm;
    WorkMode m_mode;
    QVariantMap m_payingBody;
    PaymentOrderModel *m_orders = nullptr;
    PaymentOrderModel *m_lists = nullptr; // SISSI remittance lists
    std::unique_ptr<PaymentOrderSource> m_sissi; // connected at the show in SISSI mode, until the window closes
    std::unique_ptr<PaymentOrderSource> m_argo;
    TagCheckResult m_tagCheck;
    Preview m_preview;
    LoadRecord m_last; // the list on screen
    QStringList m_kept; // an exclusion's kept orders (memo_noesc)
    LoadRecord m_excludedFrom; // the list the exclusion was made on: it applies to that list alone
    static bool sameList(const LoadRecord &a, const LoadRecord &b);

    // Production's common steps: the request from the page, the run, what its end shows.
    production::Request productionRequest(production::Model model) const;
    bool produce(production::Request &request, production::Outcome *outcome);
    QSet<int> excludedRows() const;
    void endProductionMarks();
    void tell(const production::Message &m);
    void endF24Production(const QList<int> &stored);
    void endF24EpProduction(const QList<int> &stored);
    QList<int> m_lastRun; // the forms the last production run stored
};
