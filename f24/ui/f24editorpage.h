#pragma once

#include "officialtables.h"

#include "archiveeditor.h"
#include "f24archiveeditor.h"
#include "f24sections.h"

#include <QMap>
#include <QPagedPaintDevice>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class DataModule;
class DatasetGrid;
class DateMaskEdit;
class F24Form;
class PickList;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;

// Page "F24  EDITABILE": the archive of ordinary F24 forms. The fields show the
// form object (the working copy everybody uses); the list loads stored forms
// into it; the buttons store, delete, clear, print and write the telematic file.
class F24EditorPage : public QWidget, private ArchiveView
{
    Q_OBJECT
    // First: the window's flags below are the editor's.
    F24Form *m_form;
    std::unique_ptr<F24ArchiveEditor> m_editor;

public:
    explicit F24EditorPage(DataModule &dm, QWidget *parent = nullptr);

    F24Form *form() const { return m_form; }
    // The control that shows a column of the form; field() finds it by its own name.
    QWidget *control(const QString &column) const;
    QWidget *field(const QString &controlName) const;
    QToolButton *lookupButton(const QString &name) const { return m_lookups.value(name); }

    QScrollArea *ScrollBox1 = nullptr;
    QTabWidget *pgc_tabf24 = nullptr;
    QWidget *p_elef24 = nullptr;
    QWidget *p_trib = nullptr;
    QWidget *p_com = nullptr;
    DatasetGrid *dbg_f24 = nullptr;
    DatasetGrid *dbg_mod = nullptr;
    DatasetGrid *dbg_com = nullptr;
    QWidget *pnl_ccom = nullptr;
    QLineEdit *edt_ccom = nullptr;
    QPushButton *sbt_ccom = nullptr;
    DateMaskEdit *mke_data = nullptr;
    QLineEdit *edt_saldo = nullptr;
    QLabel *lbl_idf24 = nullptr;
    QLabel *lbl_modello = nullptr; // which stored form the fields hold
    QLabel *lbl_elenco = nullptr;  // how many forms the list holds, and their total
    QWidget *pnl_saldi = nullptr;  // every section's balance, always in sight
    QLabel *lbl_mandati = nullptr; // the payment orders of the loaded form
    QLabel *lbl_ricalcolo = nullptr; // totals recomputed on loading, until stored
    PickList *cmb_mese_edit = nullptr;
    QCheckBox *ckb_data_sta2 = nullptr;
    QCheckBox *ckb_ds_sta2 = nullptr;
    QPushButton *bbt_staf24 = nullptr;
    QPushButton *bbt_ins = nullptr;
    QPushButton *bbt_mod = nullptr;
    QPushButton *bbt_del = nullptr;
    QPushButton *bbt_pul = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *bbt_esci_com = nullptr;
    QPushButton *bbt_online_ici = nullptr;

    // Window flags of the editor.
    bool &row_loaded = m_editor->rowLoaded;
    bool &inserting = m_editor->inserting;
    bool &direct_print = m_editor->directPrint;
    bool &producing = m_editor->producing;
    // Which copy the next three-copy print starts from (1 to 3).
    int copyCounter = 1;

    // Where a three-copy print goes: the default printer, unless a test or the
    // command line asks for a file. Returns the device, or null with a reason.
    using PrintTarget = std::function<std::unique_ptr<QPagedPaintDevice>(QString *error)>;
    void setPrintTarget(PrintTarget target) { m_printTarget = std::move(target); }

    // The preview of a report; tests replace it to look at it without a window.
    using Preview = std::function<void(class ReportLayout &report)>;
    void setPreview(Preview preview) { m_preview = std::move(preview); }
    // What production prints on: the preview, and the device of a three-copy print.
    void preview(ReportLayout &report) { m_preview(report); }
    std::unique_ptr<QPagedPaintDevice> printDevice(QString *error) { return m_printTarget(error); }

    // The paying body as the window read it at show: the source of the fields' defaults.
    void setPayingBody(const QVariantMap &ente) { m_payingBody = ente; }

    // The page was shown and the archive is open: the list shows its last rows, the
    // form the editor holds highlighted (none for a new one).
    void showArchiveEnd();
    // The fields differ from the form as last loaded, stored or cleared.
    bool isChanged() const;
    // Hides an open lookup page and shows the archive list again; false when none was open.
    bool closeLookup();

signals:
    void closeRequested();

public slots:
    void dbg_f24CellClick();
    void bbt_insClick();
    void bbt_modClick();
    void bbt_delClick();
    void BitBtn2Click();
    void bbt_pulClick();
    void bbt_staf24Click();
    void bbt_online_iciClick();
    void dbg_modCellClick();
    void dbg_comCellClick();
    void sbt_ccomClick();
    void taxCodeLookup();      // sbt_111Click ... sbt_632Click
    void municipalityLookup(); // sbt_411Click ... sbt_414Click

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void build();
    QWidget *buildField(const QString &column, f24::Kind kind, int limit, QWidget *parent);
    QWidget *withLookup(QWidget *field, const QString &button, bool taxCode, QWidget *parent);
    int addSectionBlock(const f24::Section &s, QGridLayout *grid, int firstRow, QWidget *box);
    void bind(QWidget *w, const QString &column);
    void showColumn(const QString &column, const QString &text);
    bool reopenArchive();
    // What the archive editor asks of the page.
    void showInList(int id) override;
    void selectInList(int id) override;
    void cleared() override;
    void loaded() override;
    void showHeading(const QString &heading) override;
    bool offerPrint() override;
    void printStored(bool threeCopies);
    void unmark(const QStringList &buttons);

    DataModule &m_dm;
    officialtables::Cache m_officialCodes;
    QMap<QString, QWidget *> m_controls; // by column
    QMap<QString, QToolButton *> m_lookups;
    QMap<QString, QLabel *> m_balances; // by the sections' balance columns
    PrintTarget m_printTarget;
    Preview m_preview;
    QVariantMap m_payingBody;
};
