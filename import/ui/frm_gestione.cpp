/*
 * Runs the F24 window: two editor pages, and an import page that loads payment orders from a
 * database or a spreadsheet, checks their tags and lets the user leave some out. Each load is
 * described by a LoadRecord and goes through loadFromSource, which keeps the record in m_last so
 * that the same list can be fetched again, whole or reduced. The hidden label lbl_attdis is the
 * shared switch of the exclusion: "A" while selections are active, and then m_kept limits every
 * load of that list. setWorkMode has to come before the window is shown, because showEvent calls
 * configure, which sets up the pages from m_mode and starts without a list. Closing goes through
 * reject, which ends the exclusion and drops the connections.
 */
#include "frm_gestione.h"

#include "datamodule.h"
#include "datemaskedit.h"
#include "dbstep.h"
#include "dialogs.h"
#include "f24editorpage.h"
#include "f24eparchive.h"
#include "f24epeditorpage.h"
#include "f24epform.h"
#include "f24form.h"
#include "modalwindow.h"
#include "picklist.h"
#include "entearchive.h"
#include "importservice.h"
#include "f24archive.h"
#include "busy.h"
#include "fieldstyle.h"
#include "modalitaarchive.h"
#include "paymentordermodel.h"
#include "paymentordersource.h"
#include "production.h"
#include "filefolders.h"
#include "reportlayout.h"
#include "tagcheck.h"
#include "reportpreview.h"
#include "summaryreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QEvent>
#include <QShowEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Names a widget or action and hands back the same pointer, so that creation, naming and
// assignment fit in one expression. The name must be Latin-1 text.
template<typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

// Builds the widgets and their connections once; what depends on the work mode or the day is left
// to configure at each showing. The editor pages come first because the import page's boxes are
// then tied to theirs.
frm_gestione::frm_gestione(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frm_gestione"));
    setWindowTitle(QStringLiteral("Gestione F24"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto *layout = new QVBoxLayout(this);

    pgc_f24 = named(new QTabWidget(this), "pgc_f24");
    p_f24 = new F24EditorPage(dm, pgc_f24);
    pgc_f24->addTab(p_f24, QStringLiteral("F24  EDITABILE"));
    p_editep = new F24EpEditorPage(dm, pgc_f24);
    pgc_f24->addTab(p_editep, QStringLiteral("F24EP  EDITABILE"));
    p_sissi = named(new QWidget(pgc_f24), "p_sissi");
    pgc_f24->addTab(p_sissi, QStringLiteral("Importa dati "));
    p_stampe = named(new QWidget(pgc_f24), "p_stampe");
    pgc_f24->addTab(p_stampe, QStringLiteral("Struttura stampe"));
    layout->addWidget(pgc_f24);

    // The box belongs to the F24 EP editor; this is a second pointer to it, not a second widget.
    cmb_cerca_trib = p_editep->cmb_cerca_trib;
    buildImportPage();

    // The three "print the date" boxes, and the two "print the head's name" boxes, are one choice.
    auto mirror = [](QCheckBox *a, QCheckBox *b) {
        // The two connections don't chase each other: toggled is emitted on a change of state, so
        // the echo finds the box already set and stops. ckb_data_sta is the hub of its group: a
        // tick in ckb_data_sta2 reaches ckb_data_sta3 through it.
        QObject::connect(a, &QCheckBox::toggled, b, &QCheckBox::setChecked);
        QObject::connect(b, &QCheckBox::toggled, a, &QCheckBox::setChecked);
    };
    mirror(ckb_data_sta, p_f24->ckb_data_sta2);
    mirror(ckb_data_sta, p_editep->ckb_data_sta3);
    // The F24 EP editor's box starts ticked, and so do its mirrors.
    ckb_data_sta->setChecked(p_editep->ckb_data_sta3->isChecked());
    mirror(ckb_ds_sta, p_f24->ckb_ds_sta2);
    // "Esci" closes the window, an open lookup list with it; Esc closes the list first.
    connect(p_f24, &F24EditorPage::closeRequested, this, [this] {
        // The list is closed beforehand because reject returns early when it has to close one
        // itself, and "Esci" would then need a second click.
        p_f24->closeLookup();
        reject();
    });
    connect(p_editep, &F24EpEditorPage::closeRequested, this, [this] {
        p_editep->closeLookup();
        reject();
    });
    connect(bbt_salvacum, &QPushButton::clicked, this, &frm_gestione::bbt_salvacumClick);
    // clicked comes from the user and not from setChecked, so ticking the box by code leaves the
    // counter alone.
    connect(ckb_copie, &QCheckBox::clicked, this, [this] { p_f24->copyCounter = 1; });
}

// Lays out the import page: the source sheets on the left; on the right the exclusion menu, the
// order grid and the production controls. The three sheets are built here as well, and they share
// edt_path, which buildSidiSheet creates.
void frm_gestione::buildImportPage()
{
    auto *page = new QHBoxLayout(p_sissi);

    Panel6 = named(new QWidget(p_sissi), "Panel6");
    auto *left = new QVBoxLayout(Panel6);
    lbl_chilavora = named(new QLabel(Panel6), "lbl_chilavora");
    lbl_chilavora->setAlignment(Qt::AlignCenter);
    left->addWidget(lbl_chilavora);
    pgc_sa = named(new QTabWidget(Panel6), "pgc_sa");
    p_dist_sissi = named(new QWidget(pgc_sa), "p_dist_sissi");
    pgc_sa->addTab(p_dist_sissi, QStringLiteral("Distinte"));
    p_dist_argo = named(new QWidget(pgc_sa), "p_dist_argo");
    pgc_sa->addTab(p_dist_argo, QStringLiteral("Distinte"));
    p_sidi = named(new QWidget(pgc_sa), "p_sidi");
    pgc_sa->addTab(p_sidi, QStringLiteral("Mandati SIDI"));
    left->addWidget(pgc_sa);
    buildSissiSheet();
    buildArgoSheet();
    buildSidiSheet();
    page->addWidget(Panel6);

    auto *right = new QVBoxLayout;
    auto *panel3 = named(new QWidget(p_sissi), "Panel3");
    auto *p3 = new QHBoxLayout(panel3);
    sbt_menu = named(new QPushButton(QStringLiteral("Esclusione record"), panel3), "sbt_menu");
    p3->addWidget(sbt_menu);
    pop_menu = named(new QMenu(this), "pop_menu");
    named(pop_menu->addAction(QStringLiteral("Attiva selezioni"), this, &frm_gestione::v_attClick), "v_att");
    pop_menu->addSeparator();
    named(pop_menu->addAction(QStringLiteral("Seleziona tutti"), this, &frm_gestione::v_selClick), "v_sel");
    named(pop_menu->addAction(QStringLiteral("Deseleziona tutti"), this, &frm_gestione::v_desClick), "v_des");
    pop_menu->addSeparator();
    named(pop_menu->addAction(QStringLiteral("Conferma esclusione"), this, &frm_gestione::v_confClick), "v_conf");
    pop_menu->addSeparator();
    named(pop_menu->addAction(QStringLiteral("Disattiva selezioni"), this, &frm_gestione::v_disClick), "v_dis");
    // The button and a right click on the grid open the same menu, whose entries test the
    // selection state themselves instead of being greyed out.
    connect(sbt_menu, &QPushButton::clicked, this, &frm_gestione::sbt_menuClick);
    auto *hint = new QLabel(QStringLiteral("È possibile escludere alcuni record se non si vogliono far confluire "
                                           "nell'F24"),
                            panel3);
    hint->setWordWrap(true);
    p3->addWidget(hint, 1);
    pnl_cumulo = named(new QWidget(panel3), "pnl_cumulo");
    auto *cum = new QHBoxLayout(pnl_cumulo);
    cum->addWidget(new QLabel(QStringLiteral("Cumulare gli importi se i codici tributo sono uguali:"), pnl_cumulo));
    rdb_cumno = named(new QRadioButton(QStringLiteral("NO"), pnl_cumulo), "rdb_cumno");
    rdb_cumsi = named(new QRadioButton(QStringLiteral("SI"), pnl_cumulo), "rdb_cumsi");
    bbt_salvacum = named(new QPushButton(QStringLiteral("Memorizza preferenza"), pnl_cumulo), "bbt_salvacum");
    cum->addWidget(rdb_cumno);
    cum->addWidget(rdb_cumsi);
    cum->addWidget(bbt_salvacum);
    p3->addWidget(pnl_cumulo);
    right->addWidget(panel3);

    GroupBox8 = named(new QGroupBox(QStringLiteral("ELENCO  MANDATI  F24  DELLA  DISTINTA  SELEZIONATA"), p_sissi), "GroupBox8");
    dbg_op = named(new QTableView(GroupBox8), "dbg_op");
    m_orders = new PaymentOrderModel(this);
    // Sorted by a click on a heading, for the eye only: production and the ticks of an
    // exclusion go by the list itself.
    auto *sorted = new QSortFilterProxyModel(this);
    // Row numbers of the view are those of the proxy and change with the sorting. Code that needs
    // an order must go by the rows of m_orders, as v_confClick does; an index taken from dbg_op
    // has to be mapped to the source first.
    sorted->setSourceModel(m_orders);
    sorted->setSortRole(PaymentOrderModel::SortRole);
    dbg_op->setModel(sorted);
    dbg_op->setSortingEnabled(true);
    // Enabling sorting sorts at once by the current heading, so column -1 is set afterwards: the
    // list then shows in its own order until a heading is clicked.
    dbg_op->sortByColumn(-1, Qt::AscendingOrder);
    fieldstyle::dataGrid(dbg_op);
    // One row at a time: the orders to leave out are ticked, in exclusion mode only.
    dbg_op->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg_op->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbg_op->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbg_op, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pop_menu->popup(dbg_op->viewport()->mapToGlobal(at)); });
    auto *ordersLayout = new QVBoxLayout(GroupBox8);
    ordersLayout->addWidget(dbg_op);
    lbl_totale_op = named(new QLabel(GroupBox8), "lbl_totale_op");
    ordersLayout->addWidget(lbl_totale_op);
    // The total follows the model's reset, so each place that replaces the list gets the label
    // updated without asking for it.
    connect(m_orders, &QAbstractItemModel::modelReset, this, [this] { lbl_totale_op->setText(m_orders->summary()); });
    right->addWidget(GroupBox8, 1);

    auto *panel1 = named(new QWidget(p_sissi), "Panel1");
    auto *p1 = new QGridLayout(panel1);
    pnl_prod_f24ici = named(new QWidget(panel1), "pnl_prod_f24ici");
    auto *prod = new QVBoxLayout(pnl_prod_f24ici);
    ckb_copie = named(new QCheckBox(QStringLiteral("Stampare direttamente 3 copie"), pnl_prod_f24ici), "ckb_copie");
    bbt_f24sissi = named(new QPushButton(QStringLiteral("Produci F24"), pnl_prod_f24ici), "bbt_f24sissi");
    prod->addWidget(ckb_copie);
    prod->addWidget(bbt_f24sissi);
    p1->addWidget(pnl_prod_f24ici, 0, 0);
    bbt_f24ep = named(new QPushButton(QStringLiteral("PRODUCI  F24  EP"), panel1), "bbt_f24ep");
    p1->addWidget(bbt_f24ep, 0, 1);
    pnl_mese = named(new QGroupBox(QStringLiteral("Come periodo di riferimento riportare:"), panel1), "pnl_mese");
    auto *mese = new QGridLayout(pnl_mese);
    cmb_mese = named(new PickList(pnl_mese), "cmb_mese");
    for (int m = 1; m <= 12; ++m)
        cmb_mese->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cmb_anno = named(new PickList(pnl_mese), "cmb_anno");
    mke_data_f24 = named(new DateMaskEdit(pnl_mese), "mke_data_f24");
    ckb_data_sta = named(new QCheckBox(QStringLiteral("Stampare la data sul modello F24"), pnl_mese), "ckb_data_sta");
    ckb_mese_anno = named(new QCheckBox(QStringLiteral("Conferma Mese/Anno riferimento"), pnl_mese), "ckb_mese_anno");
    mese->addWidget(cmb_mese, 0, 0);
    mese->addWidget(cmb_anno, 0, 1);
    mese->addWidget(new QLabel(QStringLiteral("Data di versamento F24"), pnl_mese), 1, 0);
    mese->addWidget(mke_data_f24, 1, 1);
    mese->addWidget(ckb_data_sta, 2, 0, 1, 2);
    mese->addWidget(ckb_mese_anno, 3, 0, 1, 2);
    lbl_periodo = named(new QLabel(pnl_mese), "lbl_periodo");
    lbl_periodo->setWordWrap(true);
    mese->addWidget(lbl_periodo, 4, 0, 1, 2);
    // Connected after the twelve months are in and after lbl_periodo exists, since showPeriod
    // writes to that label.
    connect(cmb_mese, &QComboBox::currentTextChanged, this, &frm_gestione::showPeriod);
    connect(cmb_anno, &QComboBox::currentTextChanged, this, &frm_gestione::showPeriod);
    p1->addWidget(pnl_mese, 0, 2, 2, 1);
    ckb_ds_sta = named(new QCheckBox(QStringLiteral("Stampare nome Dir.Scol. su F24"), panel1), "ckb_ds_sta");
    p1->addWidget(ckb_ds_sta, 1, 0);
    pnl_note = named(new QWidget(panel1), "pnl_note");
    auto *note = new QVBoxLayout(pnl_note);
    note->addWidget(new QLabel(QStringLiteral("NOTE  (è possibile memorizzare delle note come promemoria su F24)"), pnl_note));
    edt_note = named(new QLineEdit(pnl_note), "edt_note");
    note->addWidget(edt_note);
    p1->addWidget(pnl_note, 2, 0, 1, 3);
    BitBtn1 = named(new QPushButton(QStringLiteral("Stampa riepilogo"), panel1), "BitBtn1");
    p1->addWidget(BitBtn1, 1, 1);
    connect(BitBtn1, &QPushButton::clicked, this, &frm_gestione::BitBtn1Click);
    // The way out is a button here too, as on every other page.
    bbt_esci_imp = named(new QPushButton(QStringLiteral("Esci"), panel1), "bbt_esci_imp");
    p1->addWidget(bbt_esci_imp, 3, 2, Qt::AlignRight);
    // Goes through the overridden reject, so this button gets the same questions and clean-up as
    // Esc.
    connect(bbt_esci_imp, &QPushButton::clicked, this, &frm_gestione::reject);
    connect(bbt_f24sissi, &QPushButton::clicked, this, &frm_gestione::bbt_f24sissiClick);
    connect(bbt_f24ep, &QPushButton::clicked, this, &frm_gestione::bbt_f24epClick);
    edt_note->setMaxLength(1200);
    lbl_selez = named(new QLabel(QStringLiteral("ESCLUSIONE ATTIVA"), panel1), "lbl_selez");
    lbl_selez->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    {
        // Its place stays kept: the grid doesn't jump when it appears.
        QSizePolicy keep = lbl_selez->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        lbl_selez->setSizePolicy(keep);
    }
    lbl_selez->hide();
    p1->addWidget(lbl_selez, 3, 0);
    // Holds state rather than text to read: "A" means selections are active, "D" that they are
    // not. It is still empty until the first endExclusion, and the tests compare with "A", so
    // empty counts as off.
    lbl_attdis = named(new QLabel(panel1), "lbl_attdis");
    lbl_attdis->hide();
    right->addWidget(panel1);
    page->addLayout(right, 1);
}

namespace {

// A four-character digit field, used for years and also for the Axios order numbers, which
// therefore stop at 9999. An empty field reads as 0 through toInt.
QLineEdit *yearField(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(4);
    fieldstyle::digitsOnly(e);
    fieldstyle::fitWidth(e, 5);
    return e;
}

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Opens the text of the file panels; the caller adds the reason why the direct connection failed.
const QString kAlternative = QStringLiteral("N.B.  È stata attivata questa procedura di importazione dati, "
                                            "alternativa all'accesso diretto, per il seguente motivo: \n");

} // namespace

// Builds two panels for the same sheet: the database lists, and the Axios file steps that replace
// them when the connection fails. bbt_imp_sissiClick decides which one shows.
void frm_gestione::buildSissiSheet()
{
    auto *sheet = new QVBoxLayout(p_dist_sissi);
    pnl_sissi_ok = named(new QWidget(p_dist_sissi), "pnl_sissi_ok");
    auto *ok = new QVBoxLayout(pnl_sissi_ok);
    ok->setContentsMargins(0, 0, 0, 0);
    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("ELENCO DISTINTE ANNO"), pnl_sissi_ok));
    edt_anno = yearField(pnl_sissi_ok, "edt_anno");
    yearRow->addWidget(edt_anno);
    SpeedButton1 = named(new QPushButton(QStringLiteral("Visualizza"), pnl_sissi_ok), "SpeedButton1");
    SpeedButton1->setToolTip(QStringLiteral("Visualizza anno digitato"));
    yearRow->addWidget(SpeedButton1);
    yearRow->addStretch();
    ok->addLayout(yearRow);
    dbg_dist = named(new QTableView(pnl_sissi_ok), "dbg_dist");
    m_lists = new PaymentOrderModel(this);
    // Set without a sorting proxy: the row clicked is passed on as listRow, so view rows and
    // source rows must stay the same.
    dbg_dist->setModel(m_lists);
    fieldstyle::dataGrid(dbg_dist);
    ok->addWidget(dbg_dist, 1);
    sheet->addWidget(pnl_sissi_ok, 1);

    pnl_excel_axios = named(new QGroupBox(QStringLiteral("EFFETTUARE QUANTO SEGUE:"), p_dist_sissi), "pnl_excel_axios");
    auto *axios = new QGridLayout(pnl_excel_axios);
    BitBtn7 = named(new QPushButton(QStringLiteral("Importa file AXIOS"), pnl_excel_axios), "BitBtn7");
    lbl_file_axios = named(new QLabel(QStringLiteral("..."), pnl_excel_axios), "lbl_file_axios");
    edt_anno_axios = yearField(pnl_excel_axios, "edt_anno_axios");
    edt_mand_da = yearField(pnl_excel_axios, "edt_mand_da");
    edt_mand_a = yearField(pnl_excel_axios, "edt_mand_a");
    rdb_mand_axs = named(new QRadioButton(QStringLiteral("Mandato"), pnl_excel_axios), "rdb_mand_axs");
    rdb_imp_axs = named(new QRadioButton(QStringLiteral("Impegno"), pnl_excel_axios), "rdb_imp_axs");
    // Set before any load, as sbt_mand_axiosClick reads anything but a checked "Mandato" as a
    // request for commitments.
    rdb_mand_axs->setChecked(true);
    sbt_mand_axios = named(new QPushButton(QStringLiteral("Visualizza record"), pnl_excel_axios), "sbt_mand_axios");
    lbl_err_axios = named(wrapped(QString(), pnl_excel_axios), "lbl_err_axios");
    axios->addWidget(new QLabel(QStringLiteral("1)"), pnl_excel_axios), 0, 0);
    axios->addWidget(BitBtn7, 0, 1, 1, 4);
    axios->addWidget(new QLabel(QStringLiteral("File selezionato:"), pnl_excel_axios), 1, 1);
    axios->addWidget(lbl_file_axios, 1, 2, 1, 3);
    axios->addWidget(new QLabel(QStringLiteral("2)"), pnl_excel_axios), 2, 0);
    axios->addWidget(new QLabel(QStringLiteral("Anno"), pnl_excel_axios), 2, 1);
    axios->addWidget(edt_anno_axios, 2, 2);
    axios->addWidget(new QLabel(QStringLiteral("dal"), pnl_excel_axios), 3, 1);
    axios->addWidget(edt_mand_da, 3, 2);
    axios->addWidget(new QLabel(QStringLiteral("al"), pnl_excel_axios), 3, 3);
    axios->addWidget(edt_mand_a, 3, 4);
    axios->addWidget(rdb_mand_axs, 4, 1, 1, 2);
    axios->addWidget(rdb_imp_axs, 4, 3, 1, 2);
    axios->addWidget(new QLabel(QStringLiteral("3)"), pnl_excel_axios), 5, 0);
    axios->addWidget(sbt_mand_axios, 5, 1, 1, 4);
    axios->addWidget(lbl_err_axios, 6, 0, 1, 5);
    axios->setRowStretch(7, 1);
    pnl_excel_axios->hide();
    sheet->addWidget(pnl_excel_axios, 1);

    connect(SpeedButton1, &QPushButton::clicked, this, &frm_gestione::SpeedButton1Click);
    connect(dbg_dist, &QTableView::clicked, this, &frm_gestione::dbg_distCellClick);
    // The selection model is the one setModel created, so this has to follow that call; another
    // setModel would leave the connection on the old one. The focus test also leaves out changes
    // made by code, such as the first row selected by SpeedButton1Click while the focus is
    // elsewhere.
    connect(dbg_dist->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // A mouse click loads on its release (clicked): only the keys load here.
                if (current.isValid() && dbg_dist->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton)
                    dbg_distCellClick();
            });
    connect(BitBtn7, &QPushButton::clicked, this, &frm_gestione::BitBtn7Click);
    connect(sbt_mand_axios, &QPushButton::clicked, this, &frm_gestione::sbt_mand_axiosClick);
}

// Builds the Argo sheet in two forms, the connected database and the exported file, each with its
// own year, list box and buttons. connectArgo shows one and hides the other.
void frm_gestione::buildArgoSheet()
{
    auto *argo = new QVBoxLayout(p_dist_argo);
    pnl_mand_argo = named(new QWidget(p_dist_argo), "pnl_mand_argo");
    auto *mand = new QGridLayout(pnl_mand_argo);
    edt_anno_argo = yearField(pnl_mand_argo, "edt_anno_argo");
    sbt_anno_argo = named(new QPushButton(QStringLiteral("Visualizza"), pnl_mand_argo), "sbt_anno_argo");
    sbt_anno_argo->setToolTip(QStringLiteral("Visualizza nel campo sottostante tutte e distinte dell'anno digitato"));
    cmb_dist = named(new QComboBox(pnl_mand_argo), "cmb_dist");
    sbt_mand_argo = named(new QPushButton(QStringLiteral("Visualizza mandati"), pnl_mand_argo), "sbt_mand_argo");
    mand->addWidget(new QLabel(QStringLiteral("ELENCO DISTINTE ANNO"), pnl_mand_argo), 0, 0);
    mand->addWidget(edt_anno_argo, 0, 1);
    mand->addWidget(sbt_anno_argo, 0, 2);
    mand->addWidget(new QLabel(QStringLiteral("DISTINTA"), pnl_mand_argo), 1, 0);
    mand->addWidget(cmb_dist, 1, 1, 1, 2);
    mand->addWidget(sbt_mand_argo, 2, 0, 1, 3);
    mand->addWidget(wrapped(QStringLiteral("N.B.  Se non viene selezionata alcuna distinta           verranno   "
                                           "visualizzatti   tutti   i   mandati            dell'anno indicato."),
                            pnl_mand_argo),
                    3, 0, 1, 3);
    argo->addWidget(pnl_mand_argo);
    pnl_excel_argo = named(new QGroupBox(QStringLiteral("EFFETTUARE QUANTO SEGUE:"), p_dist_argo), "pnl_excel_argo");
    auto *excel = new QGridLayout(pnl_excel_argo);
    BitBtn3 = named(new QPushButton(QStringLiteral("Importa file ARGO"), pnl_excel_argo), "BitBtn3");
    lbl_file_argo = named(new QLabel(QStringLiteral("..."), pnl_excel_argo), "lbl_file_argo");
    edt_anno2_argo = yearField(pnl_excel_argo, "edt_anno2_argo");
    cmb_dist2 = named(new QComboBox(pnl_excel_argo), "cmb_dist2");
    sbt_anno2_argo = named(new QPushButton(QStringLiteral("Visualizza"), pnl_excel_argo), "sbt_anno2_argo");
    sbt_anno2_argo->setToolTip(sbt_anno_argo->toolTip());
    sbt_mand2_argo = named(new QPushButton(QStringLiteral("Visualizza mandati"), pnl_excel_argo), "sbt_mand2_argo");
    lbl_err_argo = named(wrapped(QString(), pnl_excel_argo), "lbl_err_argo");
    excel->addWidget(new QLabel(QStringLiteral("1)"), pnl_excel_argo), 0, 0);
    excel->addWidget(BitBtn3, 0, 1, 1, 3);
    excel->addWidget(new QLabel(QStringLiteral("File selezionato:"), pnl_excel_argo), 1, 1);
    excel->addWidget(lbl_file_argo, 1, 2, 1, 2);
    excel->addWidget(new QLabel(QStringLiteral("2)"), pnl_excel_argo), 2, 0);
    excel->addWidget(new QLabel(QStringLiteral("Anno"), pnl_excel_argo), 2, 1);
    excel->addWidget(edt_anno2_argo, 2, 2);
    excel->addWidget(sbt_anno2_argo, 2, 3);
    excel->addWidget(new QLabel(QStringLiteral("e Distinta"), pnl_excel_argo), 3, 1);
    excel->addWidget(cmb_dist2, 3, 2, 1, 2);
    excel->addWidget(sbt_mand2_argo, 4, 1, 1, 3);
    excel->addWidget(lbl_err_argo, 5, 0, 1, 4);
    pnl_excel_argo->hide();
    argo->addWidget(pnl_excel_argo);
    argo->addStretch();

    connect(sbt_anno_argo, &QPushButton::clicked, this, &frm_gestione::sbt_anno_argoClick);
    // activated is emitted when the user picks an entry, even the current one again, but not by
    // setCurrentIndex. Filling the box therefore loads nothing, and BitBtn3Click has to call the
    // load itself.
    connect(cmb_dist, &QComboBox::activated, this, &frm_gestione::sbt_mand_argoClick);
    connect(sbt_mand_argo, &QPushButton::clicked, this, &frm_gestione::sbt_mand_argoClick);
    connect(BitBtn3, &QPushButton::clicked, this, &frm_gestione::BitBtn3Click);
    connect(sbt_anno2_argo, &QPushButton::clicked, this, &frm_gestione::sbt_anno2_argoClick);
    connect(cmb_dist2, &QComboBox::activated, this, &frm_gestione::sbt_mand2_argoClick);
    connect(sbt_mand2_argo, &QPushButton::clicked, this, &frm_gestione::sbt_mand2_argoClick);
}

// Makes a new service for each use, with the paying body as it was last read. The service is gone
// after the statement, while sources opened by it live on in m_sissi and m_argo, so a source must
// not lean on the service that made it.
ImportService frm_gestione::importService() const
{
    return ImportService(m_dm, m_payingBody);
}

// Opens the SISSI page's database if it isn't open yet and shows the lists of its default year.
// When no source comes back, the Axios file panel takes the place of the lists, with the reason,
// and nothing else is loaded.
void frm_gestione::bbt_imp_sissiClick()
{
    pnl_excel_axios->hide();
    pnl_sissi_ok->show();
    if (!m_sissi) {
        QString why;
        try {
            BusyScope busy;
            m_sissi = importService().open(QStringLiteral("sissi"));
        } catch (const SourceError &e) {
            why = e.text();
        }
        // Tests the pointer rather than the exception, so a source that came back empty is handled
        // the same way, just without a reason.
        if (!m_sissi) {
            pnl_excel_axios->show();
            pnl_sissi_ok->hide();
            lbl_err_axios->setText(kAlternative + why);
            return;
        }
    }
    // The current year is the fallback: if defaultYear throws, the assignment never happens and
    // the lists of this year are asked for.
    int year = QDate::currentDate().year();
    dbStep([&] {
        try {
            year = m_sissi->defaultYear();
        } catch (const SourceError &e) {
            // Passed on as a DbError, so that dbStep gets the same type of error as from a step on
            // the local database.
            throw DbError(e.text());
        }
    });
    edt_anno->setText(QString::number(year));
    SpeedButton1Click();
    pgc_f24->setCurrentWidget(p_sissi);
}

// Fills the grid with the lists of the year typed. The source is read into a local list first, and
// the grid changes once the outcome is known.
void frm_gestione::SpeedButton1Click()
{
    if (!m_sissi)
        return;
    PaymentOrderList lists;
    try {
        lists = m_sissi->remittanceListRows(edt_anno->text().toInt());
    } catch (const SourceError &e) {
        // The grid's rows must be the source's: a click would load another list.
        m_lists->setList(PaymentOrderList());
        Dialogs::get().error(e.text());
        return;
    }
    m_lists->setList(std::move(lists));
    dbg_dist->resizeColumnsToContents();
    // Marks the first list so the arrow keys have a place to start from; its orders are not meant
    // to load until the user clicks or moves.
    if (m_lists->rowCount() > 0)
        dbg_dist->selectRow(0);
}

// Loads the orders of the list on the current row, for a mouse click and for the keys alike.
void frm_gestione::dbg_distCellClick()
{
    if (!m_sissi || m_lists->rowCount() == 0 || !dbg_dist->currentIndex().isValid())
        return;
    p_f24->copyCounter = 1;
    LoadChoice choice;
    choice.year = edt_anno->text().toInt();
    choice.listRow = dbg_dist->currentIndex().row();
    // The empty path marks a record read from an open connection, which is how reloadList tells it
    // from a file. Widths go by column: 50 is a minimum, -1 leaves the column to its content.
    LoadRecord record{QStringLiteral("sissi"), QString(), choice, {50, -1, 70, 160, 160, 400}, QString()};
    const PaymentOrderList &lists = m_lists->list();
    // Written down now because the summary may be printed later, when the grid could stand on
    // another list or year.
    record.heading = QStringLiteral("Distinta n° ") + lists.value(choice.listRow, QStringLiteral("NumeroDistinta")).toString()
                     + QStringLiteral(" del ")
                     + lists.value(choice.listRow, QStringLiteral("DataDistinta")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    loadFromSource(*m_sissi, record);
}

void frm_gestione::BitBtn7Click()
{
    if (!chooseFile(QStringLiteral("Importa file AXIOS"), QStringLiteral("axios")))
        return;
    // The path itself is in edt_path, stored by chooseFile; the label shows the worksheet and, by
    // no longer reading "...", tells that a file was chosen.
    lbl_file_axios->setText(filesources::worksheetOfFile(edt_path->text()));
}

// Checks the fields and then loads Axios orders or commitments from the file. Both ends of the
// range are required here, unlike the SIDI commitments, where both may be left out.
void frm_gestione::sbt_mand_axiosClick()
{
    Dialogs &d = Dialogs::get();
    if (lbl_file_axios->text() == QLatin1String("...")) {
        d.information(QStringLiteral("Selezionare prima il file da importare!"));
        return;
    }
    if (edt_mand_da->text().isEmpty() || edt_mand_a->text().isEmpty()) {
        d.information(QStringLiteral("Indicare DA quale A quale numero considerare!"));
        return;
    }
    // Refuses an end below the start: 8 to 5 is turned away, while 5 to 5 passes.
    if (edt_mand_a->text().toInt() < edt_mand_da->text().toInt()) {
        d.information(QStringLiteral("Il campo \"DA\" deve essere inferiore al campo \"A\"!"));
        return;
    }
    LoadChoice choice;
    choice.year = edt_anno_axios->text().toInt();
    choice.range = filesources::Range{edt_mand_da->text().toInt(), edt_mand_a->text().toInt()};
    const bool orders = rdb_mand_axs->isChecked();
    // Commitments come with no widths at all, so each of their columns takes the width of its
    // content.
    loadFromFile(orders ? QStringLiteral("axios") : QStringLiteral("axios-impegni"), choice,
                 orders ? QList<int>{50, -1, 70, 160, -1, 400} : QList<int>{});
}

// Shows the database panel and connects if there is no connection yet; a failure swaps in the file
// panel with the reason. configure looks at which panel was left hidden to know whether lists can
// be asked for.
void frm_gestione::connectArgo()
{
    pnl_mand_argo->show();
    pnl_excel_argo->hide();
    if (m_argo)
        return;
    QString why;
    try {
        BusyScope busy;
        m_argo = importService().open(QStringLiteral("argo"));
        return;
    } catch (const SourceError &e) {
        why = e.text();
    }
    pnl_excel_argo->show();
    pnl_mand_argo->hide();
    lbl_err_argo->setText(kAlternative + why);
}

void frm_gestione::sbt_anno_argoClick()
{
    if (!m_argo)
        return;
    fillLists(cmb_dist, *m_argo, edt_anno_argo->text().toInt());
}

// Loads the orders of the chosen list from the open connection. With the blank first entry,
// distinta is empty and no single list is named.
void frm_gestione::sbt_mand_argoClick()
{
    if (!m_argo)
        return;
    p_f24->copyCounter = 1;
    LoadChoice choice;
    choice.year = edt_anno_argo->text().toInt();
    choice.distinta = cmb_dist->currentText();
    loadFromSource(*m_argo, LoadRecord{QStringLiteral("argo"), QString(), choice, {50, -1, 70, 160, 160, 400}, QString()});
}

void frm_gestione::BitBtn3Click()
{
    if (!chooseFile(QStringLiteral("Importa file ARGO"), QStringLiteral("argo-file")))
        return;
    lbl_file_argo->setText(filesources::worksheetOfFile(edt_path->text()));
    // Fills the list box from the new file before the test below, which counts its entries.
    sbt_anno2_argoClick();
    // The highest list of the year, loaded at once when there is one.
    if (cmb_dist2->count() > 1) {
        // Entry 0 is the blank one that fillLists puts first, so a count above 1 means at least
        // one real list, and that list is entry 1.
        cmb_dist2->setCurrentIndex(1);
        sbt_mand2_argoClick();
    }
}

// Reads the lists of the year from the chosen file. The file is opened for this one question and
// released on return, where the Argo database stays connected in m_argo.
void frm_gestione::sbt_anno2_argoClick()
{
    if (lbl_file_argo->text() == QLatin1String("..."))
        return;
    std::unique_ptr<PaymentOrderSource> source;
    try {
        source = importService().open(QStringLiteral("argo-file"), edt_path->text());
    } catch (const SourceError &e) {
        Dialogs::get().error(e.text());
        return;
    }
    fillLists(cmb_dist2, *source, edt_anno2_argo->text().toInt());
}

void frm_gestione::sbt_mand2_argoClick()
{
    if (lbl_file_argo->text() == QLatin1String("...")) {
        Dialogs::get().information(QStringLiteral("Selezionare prima il file da importare!"));
        return;
    }
    LoadChoice choice;
    choice.year = edt_anno2_argo->text().toInt();
    choice.distinta = cmb_dist2->currentText();
    loadFromFile(QStringLiteral("argo-file"), choice, {50, -1, 70, 160, -1, 400});
}

// Replaces the entries of a list box with those of one year. The source is asked before the box is
// touched, so a failed read leaves the old entries in place.
void frm_gestione::fillLists(QComboBox *box, PaymentOrderSource &source, int year)
{
    QStringList lists;
    try {
        lists = source.remittanceLists(year);
    } catch (const SourceError &e) {
        Dialogs::get().error(e.text());
        return;
    }
    box->clear();
    box->addItem(QString()); // every list of the year
    box->addItems(lists);
}

// Lets the user pick a file and proves it by opening it as the given source. Returns false on
// cancel or when the file can't be opened, with the error already shown, and edt_path then keeps
// its earlier value.
bool frm_gestione::chooseFile(const QString &caption, const QString &sourceName)
{
    Dialogs &d = Dialogs::get();
    const QString path = d.openFileName(caption, filefolders::start(m_dm.drive, filefolders::Kind::Import),
                                        QStringLiteral("File Excel (*.xls *.xlsx *.ods);;Tutti i tipi (*)"));
    if (path.isEmpty())
        return false;
    // The folder is remembered before the file is tried, so the next choice starts there even if
    // this file is refused.
    filefolders::remember(m_dm.drive, filefolders::Kind::Import, path);
    try {
        BusyScope busy;
        // The opened source is dropped at once: this call is here for the error it may throw, and
        // the load opens the file again.
        importService().open(sourceName, path);
    } catch (const SourceError &e) {
        d.error(e.text());
        return false;
    }
    // Only a file that opened replaces the one the page works on.
    edt_path->setText(path);
    return true;
}

// Tells whether two records ask for the same orders. Widths and heading are left out because they
// affect the display, not which orders come.
bool frm_gestione::sameList(const LoadRecord &a, const LoadRecord &b)
{
    const LoadChoice &x = a.choice, &y = b.choice;
    const auto range = [](const LoadChoice &c) {
        // A missing range is turned into (-1, -1), so it equals another missing one but differs
        // from a range of 0 to 0.
        return c.range ? std::make_pair(c.range->from, c.range->to) : std::make_pair(-1, -1);
    };
    return a.sourceName == b.sourceName && a.path == b.path && x.year == y.year && range(x) == range(y)
           && x.distinta == y.distinta && x.sheet == y.sheet && x.listRow == y.listRow;
}

// The common end of every load: fetches the orders, remembers the record and shows the list.
// reload means the list on screen is asked for again: a failure then leaves it as it is, where a
// failed new load clears it. Returns false after showing the error, so that callers can keep their
// own state.
bool frm_gestione::loadFromSource(PaymentOrderSource &source, const LoadRecord &record, bool reload)
{
    // The kept orders go into this copy. The record stored in m_last stays without them, so a
    // later reload takes the exclusion in force at that moment.
    LoadChoice choice = record.choice;
    PaymentOrderList list;
    // An exclusion belongs to the list it was made on: another list comes whole, and ends it.
    const bool otherList = !reload && !keptOrders().isEmpty() && !sameList(record, m_excludedFrom);
    try {
        BusyScope busy;
        // An empty list of kept orders stands for no exclusion, so another list is asked for in
        // full. With 10 orders and 2 excluded, a reload passes the 8 numbers in m_kept.
        choice.kept = otherList ? QStringList() : keptOrders();
        list = importService().load(source, choice);
    } catch (const SourceError &e) {
        // The list asked for is not there: the one before must not pass for it.
        if (!reload)
            clearList();
        Dialogs::get().error(e.text());
        return false;
    }
    // Stored before showList, whose tag check reads the source name and the year from m_last.
    m_last = record;
    if (otherList)
        endExclusion();
    showList(std::move(list), record.widths);
    // Told last, when the whole list is already on screen and the messages of its check have been
    // shown.
    if (otherList)
        Dialogs::get().information(QStringLiteral("L'esclusione dei mandati valeva per l'elenco di prima: "
                                                  "il nuovo elenco è mostrato per intero, senza esclusioni."));
    return true;
}

// Drops both direct connections. The pointers become null, which is what bbt_imp_sissiClick and
// connectArgo test before connecting again.
void frm_gestione::disconnectSources()
{
    m_sissi.reset();
    m_argo.reset();
}

// Builds the SIDI sheet as three numbered steps: file, kind and display. Some controls are created
// but hidden, since other methods still read or call them.
void frm_gestione::buildSidiSheet()
{
    auto *sidi = new QVBoxLayout(p_sidi);
    auto step = [this](const QString &number, QWidget *w) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(number, p_sidi));
        row->addWidget(w, 1);
        return row;
    };
    bbt_imp_sidi = named(new QPushButton(QStringLiteral("Importa file SIDI"), p_sidi), "bbt_imp_sidi");
    sidi->addLayout(step(QStringLiteral("1)"), bbt_imp_sidi));
    lbl_file_sidi = named(new QLabel(QStringLiteral("..."), p_sidi), "lbl_file_sidi");
    lbl_file_sidi->setWordWrap(true);
    sidi->addWidget(lbl_file_sidi);
    auto *kind = new QWidget(p_sidi);
    auto *kindLayout = new QHBoxLayout(kind);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    rdb_mand = named(new QRadioButton(QStringLiteral("Mandato"), kind), "rdb_mand");
    rdb_imp = named(new QRadioButton(QStringLiteral("Impegno"), kind), "rdb_imp");
    rdb_mand->setChecked(true);
    kindLayout->addWidget(rdb_mand);
    kindLayout->addWidget(rdb_imp);
    sidi->addLayout(step(QStringLiteral("2)"), kind));
    pnl_imp_sidi = named(new QWidget(p_sidi), "pnl_imp_sidi");
    auto *imp = new QGridLayout(pnl_imp_sidi);
    edt_dal_sidi = named(new QLineEdit(pnl_imp_sidi), "edt_dal_sidi");
    edt_al_sidi = named(new QLineEdit(pnl_imp_sidi), "edt_al_sidi");
    for (QLineEdit *e : {edt_dal_sidi, edt_al_sidi}) {
        e->setMaxLength(4);
        fieldstyle::digitsOnly(e);
        fieldstyle::fitWidth(e, 5);
    }
    cmb_tipo_impegni = named(new QComboBox(pnl_imp_sidi), "cmb_tipo_impegni");
    cmb_tipo_impegni->addItems(filesources::sidiCommitmentSheets());
    imp->addWidget(new QLabel(QStringLiteral("dal"), pnl_imp_sidi), 0, 0);
    imp->addWidget(edt_dal_sidi, 0, 1);
    imp->addWidget(new QLabel(QStringLiteral("al"), pnl_imp_sidi), 0, 2);
    imp->addWidget(edt_al_sidi, 0, 3);
    imp->addWidget(cmb_tipo_impegni, 1, 0, 1, 4);
    // Hidden by hand: "Mandato" was checked before the connection below exists, so its toggled
    // signal can't do it the first time.
    pnl_imp_sidi->hide();
    sidi->addWidget(pnl_imp_sidi);
    SpeedButton2 = named(new QPushButton(QStringLiteral("Visualizza record"), p_sidi), "SpeedButton2");
    sidi->addLayout(step(QStringLiteral("3)"), SpeedButton2));
    ckb_bil = named(new QCheckBox(QStringLiteral("Bilancio Emilia Romagna"), p_sidi), "ckb_bil");
    ckb_bil->hide();
    btn_mand_sidi = named(new QPushButton(QStringLiteral("Elabora"), p_sidi), "btn_mand_sidi");
    btn_mand_bil = named(new QPushButton(QStringLiteral("Elabora x bil Emilia Romagna"), p_sidi), "btn_mand_bil");
    // Holds the path of the last file chosen, for the Axios and Argo sheets too. It is never
    // shown, but chooseFile writes it and loadFromFile reads it.
    edt_path = named(new QLineEdit(p_sidi), "edt_path");
    for (QWidget *hidden : {static_cast<QWidget *>(btn_mand_sidi), static_cast<QWidget *>(btn_mand_bil),
                            static_cast<QWidget *>(edt_path)})
        hidden->hide();
    Panel9 = named(new QGroupBox(QStringLiteral("AVVISO"), p_sidi), "Panel9");
    auto *notice = new QLabel(
        QStringLiteral("Dopo aver importato il file Sidi controllare se l'ULTIMA RIGA è presente nell'elenco, "
                       "altrimenti procedere come segue:\n1) uscire dal software VERSIA;\n2) aprire e poi salvare il "
                       "file excel esportato da Sidi senza apportare modifiche;\n3) a questo punto è possibile "
                       "elaborare l'F24 importando il file appena salvato."),
        Panel9);
    notice->setWordWrap(true);
    (new QVBoxLayout(Panel9))->addWidget(notice);
    sidi->addWidget(Panel9);
    sidi->addStretch();

    connect(bbt_imp_sidi, &QPushButton::clicked, this, &frm_gestione::bbt_imp_sidiClick);
    // The range and the worksheet concern commitments, so their panel shows when "Mandato" is off.
    connect(rdb_mand, &QRadioButton::toggled, pnl_imp_sidi, [this](bool mandato) { pnl_imp_sidi->setVisible(!mandato); });
    connect(SpeedButton2, &QPushButton::clicked, this, &frm_gestione::SpeedButton2Click);
    connect(btn_mand_sidi, &QPushButton::clicked, this, &frm_gestione::btn_mand_sidiClick);
    connect(btn_mand_bil, &QPushButton::clicked, this, &frm_gestione::btn_mand_bilClick);
}

void frm_gestione::bbt_imp_sidiClick()
{
    if (!chooseFile(QStringLiteral("Importa file SIDI"), QStringLiteral("sidi")))
        return;
    lbl_file_sidi->setText(QStringLiteral("File: ") + QFileInfo(edt_path->text()).fileName());
}

void frm_gestione::SpeedButton2Click()
{
    // The two tests differ when exactly one field is filled: "5" and nothing is refused, while
    // both empty go on.
    if (edt_dal_sidi->text().isEmpty() != edt_al_sidi->text().isEmpty()) {
        Dialogs::get().warning(QStringLiteral("I campi Dal / Al devono essere presenti entrambi o nessuno!"));
        return;
    }
    if (ckb_bil->isChecked())
        btn_mand_bilClick();
    else
        btn_mand_sidiClick();
}

// Loads SIDI orders or commitments. The worksheet and the optional range are set for commitments;
// for orders the choice stays at its defaults, whatever the hidden panel still holds.
void frm_gestione::btn_mand_sidiClick()
{
    const bool commitments = rdb_imp->isChecked();
    LoadChoice choice;
    if (commitments) {
        choice.sheet = cmb_tipo_impegni->currentText();
        if (!edt_dal_sidi->text().isEmpty())
            choice.range = filesources::Range{edt_dal_sidi->text().toInt(), edt_al_sidi->text().toInt()};
    }
    loadFromFile(commitments ? QStringLiteral("sidi-impegni") : QStringLiteral("sidi"), choice, {50, -1, 70, 160, 400});
}

void frm_gestione::btn_mand_bilClick()
{
    loadFromFile(QStringLiteral("emilia-romagna"), LoadChoice(), {50, -1, 70, 160, 400});
}

// Turns the chosen file and the fields into a LoadRecord and loads it. The path is copied into the
// record, so a later reload reads the same file even if another has been chosen meanwhile.
bool frm_gestione::loadFromFile(const QString &sourceName, LoadChoice choice, const QList<int> &widths)
{
    const QString path = edt_path->text();
    if (path.isEmpty()) {
        Dialogs::get().information(QStringLiteral("Selezionare prima il file da importare!"));
        return false;
    }
    return loadFile(LoadRecord{sourceName, path, choice, widths, QString()});
}

// Opens the file of a record and loads from it. The source lives for this call alone, so a reload
// reads the file anew and fails if it has been moved or can't be opened.
bool frm_gestione::loadFile(const LoadRecord &record, bool reload)
{
    std::unique_ptr<PaymentOrderSource> source;
    try {
        BusyScope busy;
        source = importService().open(record.sourceName, record.path);
    } catch (const SourceError &e) {
        if (!reload)
            clearList();
        Dialogs::get().error(e.text());
        return false;
    }
    return loadFromSource(*source, record, reload);
}

// Takes the window back to having no list: exclusion, orders, check result and record go together,
// so that nothing of the old list is left beside an empty grid. With an empty source name in
// m_last, reloadList has nothing to fetch.
void frm_gestione::clearList()
{
    endExclusion();
    m_orders->setList(PaymentOrderList());
    m_tagCheck = TagCheckResult();
    m_last = LoadRecord();
}

// The orders that a load must be limited to, or an empty list for no limit. m_kept counts while
// the label reads "A".
QStringList frm_gestione::keptOrders() const
{
    return lbl_attdis->text() == QLatin1String("A") ? m_kept : QStringList();
}

// Guards the menu entries that need selection mode. When it is off the user is told here, so
// callers just return.
bool frm_gestione::selectionActive() const
{
    if (lbl_attdis->text() == QLatin1String("A"))
        return true;
    Dialogs::get().information(QStringLiteral("Attivare prima le selezioni!"));
    return false;
}

void frm_gestione::sbt_menuClick()
{
    // Under the button, where the menu is looked for.
    pop_menu->popup(sbt_menu->mapToGlobal(QPoint(0, sbt_menu->height())));
}

// Enters selection mode, where rows can be ticked for exclusion. It is also the way to narrow a
// list further after an exclusion was confirmed.
void frm_gestione::v_attClick()
{
    if (m_orders->rowCount() == 0) {
        Dialogs::get().warning(QStringLiteral("Visualizzare prima i record!"));
        return;
    }
    // The lists can't change under a selection: SISSI's year goes with its list grid.
    for (QWidget *w : {static_cast<QWidget *>(dbg_dist), static_cast<QWidget *>(edt_anno),
                       static_cast<QWidget *>(SpeedButton1)})
        w->setEnabled(false);
    m_orders->setSelecting(true);
    lbl_attdis->setText(QStringLiteral("A"));
}

void frm_gestione::v_selClick()
{
    if (selectionActive())
        m_orders->tickAll(true);
}

void frm_gestione::v_desClick()
{
    if (selectionActive())
        m_orders->tickAll(false);
}

// Turns the ticks into an exclusion. Ticked rows are the ones to leave out, the numbers of the
// others become m_kept, and the list is loaded again with them. The rows are those of m_orders, so
// the sorting on screen doesn't matter.
void frm_gestione::v_confClick()
{
    if (!selectionActive())
        return;
    QStringList kept;
    bool excluded = false;
    for (int r = 0; r < m_orders->rowCount(); ++r) {
        if (m_orders->isTicked(r))
            excluded = true;
        else
            kept << m_orders->list().orderNumber(r);
    }
    Dialogs &d = Dialogs::get();
    // Besides leaving nothing to produce, an empty m_kept would read as no exclusion, and the
    // whole list would come back.
    if (kept.isEmpty()) {
        d.warning(QStringLiteral("Impossibile escludere tutti i record!"));
        return;
    }
    if (!excluded) {
        d.warning(QStringLiteral("Nessun mandato da escludere selezionato!"));
        return;
    }
    // Both are set before the reload, since loadFromSource takes the limit from m_kept;
    // m_excludedFrom lets later loads see whether they ask for the same list.
    m_kept = kept;
    m_excludedFrom = m_last;
    // A list that didn't reload still holds the excluded orders: the selection stays open.
    if (!reloadList()) {
        m_kept.clear();
        return;
    }
    // Ticking ends, but the label stays at "A": keptOrders needs it for the exclusion to last, and
    // "Disattiva selezioni" needs it to undo the exclusion.
    m_orders->setSelecting(false);
    lbl_selez->show();
    m_orders->setExcluding(true);
}

// Leaves selection mode and brings the whole list back. It reloads even when no exclusion was
// confirmed, which also drops ticks not yet confirmed.
void frm_gestione::v_disClick()
{
    if (!selectionActive())
        return;
    const QStringList kept = m_kept;
    // Emptied before the reload, or loadFromSource would ask for the reduced list again.
    m_kept.clear();
    // The reduced list stays marked as such until the whole one is back on screen.
    if (!reloadList()) {
        m_kept = kept;
        return;
    }
    endExclusion();
}

// Resets everything that belongs to an exclusion, and does no harm when there is none. It doesn't
// reload: the caller has to bring the whole list or empty the grid, as otherwise a reduced list
// would lose its mark.
void frm_gestione::endExclusion()
{
    m_kept.clear();
    m_orders->setSelecting(false);
    for (QWidget *w : {static_cast<QWidget *>(dbg_dist), static_cast<QWidget *>(edt_anno),
                       static_cast<QWidget *>(SpeedButton1)})
        w->setEnabled(true);
    lbl_attdis->setText(QStringLiteral("D"));
    lbl_selez->hide();
    m_orders->setExcluding(false);
}

// Prints the summary of the list on screen, in the order of the list and not of the sorted view.
// Heading and creditor column depend on the source it was loaded from.
void frm_gestione::BitBtn1Click()
{
    if (m_orders->rowCount() == 0) {
        Dialogs::get().information(QStringLiteral("Visualizzare prima i record!"));
        return;
    }
    // The list on screen names itself, whatever the fields read now.
    QString heading;
    bool withCreditor = true;
    const QString &source = m_last.sourceName;
    if (source == QLatin1String("sissi")) {
        heading = m_last.heading;
    } else if (source.startsWith(QLatin1String("axios"))) {
        // The prefix covers both the orders and the commitments of Axios, which get no heading.
        withCreditor = false;
    } else if (source.startsWith(QLatin1String("argo"))) {
        withCreditor = false;
        bool number = false;
        // The conversion is used as a test. A list named "12" gives "Distinta n° 12" followed by
        // the year, while the blank entry is no number and gives the other text.
        m_last.choice.distinta.trimmed().toLongLong(&number);
        heading = number ? QStringLiteral("Distinta n° ") + m_last.choice.distinta.trimmed() + QStringLiteral("  del  ")
                               + QString::number(m_last.choice.year)
                         : QStringLiteral("Nessuna distinta selezionata");
    }
    SummaryReport report(m_orders->list(), heading, withCreditor);
    // A function in m_preview takes the report in place of the preview window.
    if (m_preview)
        m_preview(report);
    else
        ReportPreview::run(report, QStringLiteral("Elenco scadenze annuali"), ReportLayout::summaryPdfName(), m_dm.drive);
}

// Fetches the list of m_last again, from its file or its open connection. Returns false when there
// is no list, without a message, or when the fetch fails, after an error; the list on screen is
// then unchanged.
bool frm_gestione::reloadList()
{
    if (m_last.sourceName.isEmpty())
        return false;
    if (!m_last.path.isEmpty())
        return loadFile(m_last, true);
    // Records without a path come from the two direct sources, so any name but "sissi" means the
    // Argo connection.
    PaymentOrderSource *direct = m_last.sourceName == QLatin1String("sissi") ? m_sissi.get() : m_argo.get();
    if (!direct) {
        Dialogs::get().error(QStringLiteral("La connessione alla fonte dei mandati non è più aperta."));
        return false;
    }
    return loadFromSource(*direct, m_last, true);
}

// Puts a loaded list on screen, checks its tags and shows the messages one after the other. The
// check runs on every load, reloads included, so its result speaks of the orders shown and not of
// those left out.
void frm_gestione::showList(PaymentOrderList list, const QList<int> &widths)
{
    m_orders->setList(std::move(list));
    // The widths the list asks for, never narrower than what the column holds: a date is read whole.
    dbg_op->resizeColumnsToContents();
    for (int c = 0; c < widths.size(); ++c)
        if (widths.at(c) > 0)
            dbg_op->setColumnWidth(c, qMax(widths.at(c), dbg_op->columnWidth(c)));
    // The check of the tags, with the window's model; what it finds stays for production.
    if (!dbStep([&] {
            // Reads the model from m_mode and the source and year from m_last, which must
            // therefore belong to this list already.
            m_tagCheck = importService().check(m_orders->list(), m_mode.ep, m_last.sourceName, m_last.choice.year);
        }))
        return;
    Dialogs &d = Dialogs::get();
    for (const TagCheckResult::Message &m : m_tagCheck.messages) {
        switch (m.kind) {
        case TagCheckResult::Message::Kind::Information:
            d.information(m.text);
            break;
        case TagCheckResult::Message::Kind::Error:
            d.error(m.text);
            break;
        case TagCheckResult::Message::Kind::Warning:
            d.warning(m.text);
            break;
        }
    }
}

int frm_gestione::runModal()
{
    return execMaximized(this);
}

// Prepares the window each time the program shows it. A spontaneous event comes from the window
// system, and running configure then would clear the list and both editors under the user's hands.
void frm_gestione::showEvent(QShowEvent *e)
{
    // A window restored from the task bar shows again too: what is on screen stays.
    if (!e->spontaneous())
        configure();
    QDialog::showEvent(e);
}

// Sets model, page and caption for the next showing. Controls and pages don't follow at once:
// configure applies them when the window is shown.
void frm_gestione::setWorkMode(const WorkMode &mode)
{
    // A list checked for one model is not produced as the other.
    if (mode.ep != m_mode.ep || mode.page != m_mode.page)
        clearList();
    m_mode = mode;
    lbl_chilavora->setText(mode.caption);
}

// Changes the page alone; model, caption and list stay as they are.
void frm_gestione::setWorkMode(WorkMode::Page page)
{
    m_mode.page = page;
}

// Puts the window in its starting state for m_mode. The steps depend on each other: the paying
// body is read before any source is opened, the pages are chosen before their lists are loaded,
// and the controls of the model come last because they override the stored preference.
void frm_gestione::configure()
{
    m_lastRun.clear();
    // Every visit starts without a list: one checked for another model or another
    // month is never produced by mistake.
    clearList();
    const QDate today = QDate::currentDate();
    const QString month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    const QString year = QString::number(today.year());

    // 1. print layouts hidden; the Argo file choice emptied
    pgc_f24->setTabVisible(pgc_f24->indexOf(p_stampe), false);
    lbl_file_argo->setText(QStringLiteral("..."));
    cmb_dist2->clear();
    cmb_dist2->setEditText(QString());

    // 2. dates: the F24 EP filter's period, five reference years ending with this one, this month
    p_editep->prepareShow(today);
    cmb_anno->clear();
    // Five entries, from four years back up to this one.
    for (int y = today.year() - 4; y <= today.year(); ++y)
        cmb_anno->addItem(QString::number(y));
    cmb_anno->setText(year);
    cmb_mese->setText(month);
    p_f24->cmb_mese_edit->setText(month);

    // 3. the paying body and its spreadsheet kind
    QString cumulo;
    // Read before step 4, since importService hands this row to the sources. If the read fails,
    // cumulo stays empty and step 6 chooses "NO".
    dbStep([&] { readPayingBody(&cumulo); });

    // 4. the Argo database, or its file panel with the reason
    using Page = WorkMode::Page;
    if (m_mode.page == Page::Argo)
        connectArgo();

    // 5. the archives, each on its last row
    dbStep([&] {
        F24Archive(m_dm).openList();
        F24EpArchive(m_dm).openList();
    });

    // 6. cumulation preference
    (cumulo == QLatin1String("S") ? rdb_cumsi : rdb_cumno)->setChecked(true);

    // 7. lookup tables
    dbStep([this] {
        // Closed and opened at each visit, so the rows are read afresh. The three share one step:
        // an error in one leaves those after it unopened.
        m_dm.t_com.close();
        m_dm.t_com.setSelectText(QStringLiteral("select * from comuni"));
        m_dm.t_com.open();
        m_dm.t_reg.close();
        m_dm.t_reg.setSelectText(QStringLiteral("select * from regioni order by id"));
        m_dm.t_reg.open();
        m_dm.t_mod.close();
        m_dm.t_mod.setSelectText(ModalitaArchive::listSelect());
        m_dm.t_mod.open();
    });

    // 8. the editors' lookup pages hidden
    p_f24->pgc_tabf24->setTabVisible(p_f24->pgc_tabf24->indexOf(p_f24->p_trib), false);
    p_f24->pgc_tabf24->setTabVisible(p_f24->pgc_tabf24->indexOf(p_f24->p_com), false);
    p_editep->closeLookup();

    // 9. payment date
    const QString todayText = today.toString(QStringLiteral("dd/MM/yyyy"));
    mke_data_f24->setMaskText(todayText);

    // 10. copy counter and clear editors
    p_f24->copyCounter = 1;
    // Each editor is cleared first and dated afterwards, so that the clearing can't take the date
    // away.
    p_f24->bbt_pulClick();
    p_f24->form()->setText(QStringLiteral("data"), todayText);
    p_editep->bbt_pulepClick();
    p_editep->form()->setText(QStringLiteral("data"), todayText);

    // 11. pages by the source or archive
    const Page chi = m_mode.page;
    QWidget *shown = p_sissi;
    if (chi == Page::F24Archive)
        shown = p_f24;
    else if (chi == Page::F24EpArchive)
        shown = p_editep;
    // One page is left visible. p_stampe is never the one shown, so it stays hidden in every mode.
    for (QWidget *p : {static_cast<QWidget *>(p_f24), static_cast<QWidget *>(p_editep), p_sissi, p_stampe})
        pgc_f24->setTabVisible(pgc_f24->indexOf(p), p == shown);
    pgc_f24->setCurrentWidget(shown);
    // For the two archive pages this falls to the SISSI sheet, which isn't seen because the whole
    // import page is hidden.
    QWidget *sheet = chi == Page::Argo ? p_dist_argo : chi == Page::Sidi ? p_sidi : p_dist_sissi;
    for (QWidget *s : {p_dist_sissi, p_dist_argo, p_sidi})
        pgc_sa->setTabVisible(pgc_sa->indexOf(s), s == sheet);
    if (chi == Page::Sissi) {
        edt_anno_axios->setText(year);
        bbt_imp_sissiClick();
    }
    if (chi == Page::Argo) {
        cmb_dist->clear();
        edt_anno_argo->setText(year);
        edt_anno2_argo->setText(year);
        // isHidden tells whether connectArgo hid the panel. isVisible would be false here in any
        // case, as the window itself isn't on screen yet.
        if (!pnl_mand_argo->isHidden())
            sbt_anno_argoClick();
    }
    if (shown == p_f24)
        p_f24->showArchiveEnd();
    if (shown == p_editep)
        p_editep->showArchiveEnd();

    // 12. production controls by the model
    const bool ep = m_mode.ep;
    pnl_prod_f24ici->setVisible(!ep);
    ckb_ds_sta->setVisible(!ep);
    pnl_cumulo->setVisible(!ep);
    bbt_f24ep->setVisible(ep);
    pnl_note->setVisible(ep);
    if (ep)
        rdb_cumno->setChecked(true);
    // Called once more at the end: filling the month and year boxes already ran it, but before
    // this visit's paying body was read.
    showPeriod();
}

// Rewrites the reference period caption from the two boxes, the model and the paying body's
// mese_rif, which counts as 0 when absent.
void frm_gestione::showPeriod()
{
    lbl_periodo->setText(production::periodCaption(m_mode.ep, cmb_mese->text(), cmb_anno->text(),
                                                   m_payingBody.value(QStringLiteral("mese_rif")).toInt()));
}

// Reads the paying body's row and passes it to those who use it: m_payingBody for the sources,
// spreadsheetKind, and the F24 editor. cumulo may be null when the caller doesn't want the
// preference.
void frm_gestione::readPayingBody(QString *cumulo)
{
    const QVariantMap ente = EnteArchive(m_dm).row();
    m_payingBody = ente;
    const QString kind = ente.value(QStringLiteral("tipo_xls")).toString();
    // An empty tipo_xls counts as "2".
    spreadsheetKind = kind.isEmpty() ? QStringLiteral("2") : kind;
    if (cumulo)
        *cumulo = ente.value(QStringLiteral("cumulo")).toString();
    p_f24->setPayingBody(ente);
}

// Stores the cumulation preference after a confirmation. The success message comes last, so a
// failed write or read doesn't reach it.
void frm_gestione::bbt_salvacumClick()
{
    Dialogs &d = Dialogs::get();
    if (!d.question(QStringLiteral("Confermi memorizzazione?")))
        return;
    const QString value = rdb_cumsi->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    if (!dbStep([&] {
            EnteArchive(m_dm).setCumulo(value);
            // Read back so that m_payingBody matches the stored row; null is passed because the
            // radio buttons already show the choice.
            readPayingBody(nullptr);
        }))
        return;
    d.information(QStringLiteral("Memorizzazione effettuata correttamente!"));
}

// The one way out for Esc and the "Esci" buttons. The steps that can keep the window open come
// first, so a user who stays loses neither the list nor the connections.
void frm_gestione::reject()
{
    // Esc first closes an open lookup list; the window never throws a changed form away unasked.
    if (pgc_f24->currentWidget() == p_f24) {
        if (p_f24->closeLookup())
            return;
        if (p_f24->isChanged()
            && !Dialogs::get().questionDefaultNo(
                QStringLiteral("Il modello F24 sullo schermo non è stato memorizzato: le modifiche andranno perse.\n"
                               "Uscire comunque?")))
            return;
    }
    if (pgc_f24->currentWidget() == p_editep) {
        if (p_editep->closeLookup())
            return;
        if (p_editep->isChanged()
            && !Dialogs::get().questionDefaultNo(
                QStringLiteral("Il modello F24 EP sullo schermo non è stato memorizzato: le modifiche andranno "
                               "perse.\nUscire comunque?")))
            return;
    }
    // An exclusion ends with the window: the next visit starts from the whole list.
    if (lbl_attdis->text() == QLatin1String("A")) {
        // Has to run before disconnectSources, because bringing back a list of SISSI or Argo needs
        // the open connection. Success sets the label to "D"; a label still at "A" means the
        // reload failed.
        v_disClick();
        // Not reloaded: the reduced list goes rather than stay unmarked.
        if (lbl_attdis->text() == QLatin1String("A"))
            clearList();
    }
    // The accounting databases are let go; the next visit reconnects with the paying body's account.
    disconnectSources();
    QDialog::reject();
}

// Minimizes the parent along with this window. As the window runs modally, the parent would
// otherwise stay on screen without answering to clicks.
void frm_gestione::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && parentWidget())
        parentWidget()->showMinimized();
    QDialog::changeEvent(e);
}
