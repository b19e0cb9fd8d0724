#pragma once

#include "f24eparchiveeditor.h"

#include <QMap>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class DataModule;
class DatasetGrid;
class DateMaskEdit;
class F24EpForm;
class PickList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class ReportLayout;
struct F24EpFilter;

// Page "F24EP  EDITABILE": the archive of the F24 EP forms and the editor of one.
// The controls show the form object, the working copy that production, printing
// and the telematic file use too; the list below loads stored forms into it.
class F24EpEditorPage : public QWidget, private ArchiveView
{
    Q_OBJECT
    // First: the window's flags below are the editor's.
    F24EpForm *m_form;
    std::unique_ptr<F24EpArchiveEditor> m_editor;

public:
    explicit F24EpEditorPage(DataModule &dm, QWidget *parent = nullptr);

    F24EpForm *form() const { return m_form; }
    // The control that shows a column of the form; field() finds it by its own name.
    QWidget *control(const QString &column) const;
    QWidget *field(const QString &controlName) const;
    QToolButton *lookupButton(const QString &name) const { return m_lookups.value(name); }

    QScrollArea *ScrollBox2 = nullptr;
    DateMaskEdit *mke_dataep = nullptr;
    QLabel *lbl_idf24ep = nullptr;
    QLabel *lbl_modello = nullptr; // which stored form the fields hold
    QLabel *lbl_elenco = nullptr;  // how many forms the list holds, and their total
    QLineEdit *edt_tot_imp = nullptr;
    QComboBox *cmb_altri = nullptr;
    QLabel *Label119 = nullptr; // "(vedi elenco)"
    QPushButton *bbt_delep = nullptr;
    QPushButton *bbt_modep = nullptr;
    QPushButton *bbt_insep = nullptr;
    QPushButton *bbt_pulep = nullptr;
    QPushButton *bbt_staf24ep = nullptr;
    QPushButton *BitBtn10 = nullptr;
    QPushButton *BitBtn11 = nullptr;
    QPushButton *bbt_online = nullptr;
    QCheckBox *ckb_data_sta3 = nullptr;

    QTabWidget *pgc_editep = nullptr;
    QWidget *p_elef24ep = nullptr;
    QWidget *p_tribep = nullptr;
    QWidget *p_comep = nullptr;
    QWidget *p_reg = nullptr;
    DatasetGrid *dbg_f24ep = nullptr;
    QLabel *lbl_ricalcolo = nullptr; // totals recomputed on loading, until stored
    DatasetGrid *SMDBGrid2 = nullptr;
    DatasetGrid *SMDBGrid3 = nullptr;
    DatasetGrid *dbg_reg = nullptr;
    QLineEdit *edt_ccom_ep = nullptr;
    QPushButton *sbt_ccom_ep = nullptr;

    DateMaskEdit *mke_dal = nullptr;
    DateMaskEdit *mke_al = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QLineEdit *edt_cerca_note = nullptr;
    QPushButton *BitBtn6 = nullptr;
    QComboBox *cmb_cerca_trib = nullptr;
    QCheckBox *ckb_doppi = nullptr;
    QPushButton *sbt_filtri_f24ep = nullptr;
    QLabel *lbl_anno_prec = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn8 = nullptr;

    // Window flags of the editor.
    bool &row_loaded = m_editor->rowLoaded;
    bool &inserting_ep = m_editor->inserting;
    bool &producing_ep = m_editor->producing;

    // The preview of a report; tests replace it to look at it without a window.
    using Preview =
        std::function<void(ReportLayout &report, const QString &title, const QString &pdfName, bool wholePage)>;
    void setPreview(Preview preview) { m_preview = std::move(preview); }
    // The forms of a production run, one page each, as the print of one form shows them.
    void previewForms(const QList<QVariantMap> &rows, const QVariantMap &ente);

    // What the window's show sequence does to this page: the filter dates, the lookup
    // pages hidden, the full municipality list for the next pick.
    void prepareShow(const QDate &today);
    // The page was shown and the archive is open: the list shows its last rows, the
    // form the editor holds highlighted (none for a new one).
    void showArchiveEnd();
    // The controls differ from the form as last loaded, stored or cleared.
    bool isChanged() const;
    // Hides an open pick page and shows the archive list again; false when none was open.
    bool closeLookup();
    // The archive filters as typed.
    F24EpFilter filter() const;

signals:
    void closeRequested();

public slots:
    void dbg_f24epCellClick();
    void bbt_pulepClick();
    void bbt_insepClick();
    void bbt_modepClick();
    void bbt_delepClick();
    void BitBtn11Click();
    void bbt_staf24epClick();
    void bbt_onlineClick();
    void Label119Click();
    bool sbt_filtri_f24epClick();
    void BitBtn5Click();
    void BitBtn6Click();
    void lbl_anno_precClick();
    void BitBtn4Click();
    void BitBtn8Click();
    void taxCodeLookup();    // sbt_t1Click ... sbt_t22Click
    void entityCodeLookup(); // sbt_e1Click ... sbt_e22Click
    void SMDBGrid2CellClick();
    void SMDBGrid3CellClick();
    void dbg_regCellClick();
    void sbt_ccom_epClick();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void build();
    QWidget *buildEditor();
    QWidget *buildArchive();
    QWidget *makeLineControl(const QString &name, int kind, int limit, QWidget *parent);
    void bind(QWidget *w, const QString &name);
    void showColumn(const QString &column, const QString &text);
    QToolButton *lookup(const QString &name, bool taxCode, QWidget *parent);
    void ShowTaxCodesForSection(const QString &section);
    void LookupEntityCode(const QString &section);
    void mark(const QString &button);
    void unmarkAll(QChar kind);
    int markedLine(QChar kind) const;
    void showPick(QWidget *page);
    void hidePick(QWidget *page);
    bool reopenArchive();
    void enterDefault(const QString &column);
    // What the archive editor asks of the page.
    void showInList(int id) override;
    void selectInList(int id) override;
    void cleared() override;
    void loaded() override;
    void showHeading(const QString &heading) override;
    bool offerPrint() override;

    DataModule &m_dm;
    QMap<QString, QWidget *> m_controls; // by column
    QMap<QString, QToolButton *> m_lookups;
    Preview m_preview;
    bool m_municipalitiesSearched = false;
};
