/*
 * Shows and saves the single record of the institution, with its bank, personal and access data,
 * on a set of tabs. The controls are generated from the table enterules::fields() and kept by name
 * in m_controls, so loading, reading and saving loop over that same table. load() fills them from
 * the database and takes a snapshot in m_loaded; configureOnShow() then sets the panels for the
 * chosen source. An import only copies a picked row into the controls, and bbt_mod_rapClick()
 * validates and writes everything. Stored passwords are kept aside and are never put in the
 * fields.
 */
#include "entepage.h"

#include "datamodule.h"
#include "datemaskedit.h"
#include "dbstep.h"
#include "dialogs.h"
#include "enterules.h"
#include "fieldstyle.h"
#include "formats.h"
#include "entearchive.h"
#include "comuniarchive.h"
#include "passwordcipher.h"
#include "picklist.h"
#include "sqlliterals.h"

#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QVBoxLayout>

using enterules::Kind;

namespace {

// Marks a password field that still holds the value read from the database.
const char *kStored = "storedPassword";

// The controls keep the names of the original screen.
QString controlOf(const char *column)
{
    // Built once, on the first call. A column not listed here gives an empty name, under which its
    // control could not be found, so a new field in enterules::fields() needs an entry here too.
    // The names follow no fixed pattern: "comune" maps to edt_com_ente and "cod_cococo" to
    // edt_cococo.
    static const QHash<QString, QString> names = {
        {"denom", "edt_denom"},
        {"indir", "edt_indir"},
        {"comune", "edt_com_ente"},
        {"cap", "edt_cap_ente"},
        {"pr", "edt_pr_ente"},
        {"cf", "edt_cf_ente"},
        {"cm", "edt_cm_ente"},
        {"tel", "edt_tel_ente"},
        {"fax", "edt_fax_ente"},
        {"mail", "edt_mail_ente"},
        {"sito", "edt_sito_ente"},
        {"cid_ente", "edt_cid_ente"},
        {"banca", "edt_banca"},
        {"agenzia", "edt_agenzia"},
        {"pr_ag", "edt_pr_ag"},
        {"abi", "edt_abi"},
        {"cab", "edt_cab"},
        {"cc_banca", "edt_cc_banca"},
        {"sesso_dir", "cmb_sesso_dir"},
        {"cogn_dir", "edt_cogn_dir"},
        {"nome_dir", "edt_nome_dir"},
        {"cf_dirigente", "edt_cf_dirigente"},
        {"dnasc_dir", "mke_dnasc_dir"},
        {"cnasc_dir", "edt_cnasc_dir"},
        {"prnasc_dir", "edt_prnasc_dir"},
        {"comres", "edt_comres"},
        {"prres", "edt_prres"},
        {"capres", "edt_capres"},
        {"indres", "edt_indres"},
        {"regione", "cmb_reg"},
        {"mese_rif", "cmb_mese_rif"},
        {"sede_inps", "edt_sede_inps"},
        {"matr_inps", "edt_matr_inps"},
        {"cod_cococo", "edt_cococo"},
        {"sede_inail", "edt_sede_inail"},
        {"n_inail", "edt_n_inail"},
        {"cc_inail", "edt_cc_inail"},
        {"rif_inail", "edt_rif_inail"},
        {"caus_inail", "edt_caus_inail"},
        {"ente_inail2", "edt_ente_inail2"},
        {"sede_inail2", "edt_sede_inail2"},
        {"pos_inail2", "edt_pos_inail2"},
        {"co_uff", "edt_co_uff"},
        {"co_atto", "edt_co_atto"},
        {"ep_ici", "cmb_ep_ici"},
        {"online", "cmb_online"},
        {"interfaccia", "cmb_connect"},
        {"tipo_xls", "cmb_tipo_xls"},
        {"dove_pag", "cmb_dove_pag"},
        {"user_sissi", "edt_user_sissi"},
        {"pw_sissi", "edt_pw_sissi"},
        {"user_argo", "edt_user_argo"},
        {"pw_argo", "edt_pw_argo"}};
    return names.value(QLatin1String(column));
}

// The reverse of controlOf(), found by trying the fields one after another; empty when none has
// that control. The form helper in build() uses the field found this way without a null test, so
// the names given to it must belong to a field.
QString columnOf(const QString &control)
{
    for (const enterules::Field &f : enterules::fields())
        if (controlOf(f.column) == control)
            return QLatin1String(f.column);
    return QString();
}

QLabel *redNote(QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("N.B. i campi in giallo sono obbligatori"), parent);
    l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

} // namespace

EntePage::EntePage(DataModule &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("p_ente"));
    // Only creates and arranges the controls; they hold no data until load() is called.
    build();
}

// Works in two passes: first a control is made for each field and stored in m_controls, then the
// tabs fetch the controls by name and place them. The second pass relies on the first being
// complete. A control that no form takes still exists and still takes part in load and save.
void EntePage::build()
{
    for (const enterules::Field &f : enterules::fields()) {
        QWidget *w = nullptr;
        switch (f.kind) {
        case Kind::Text:
        case Kind::Password: {
            auto *e = new QLineEdit(this);
            e->setMaxLength(f.limit);
            // Short codes sized to what they hold; names and addresses take the width.
            if (f.limit <= 20)
                fieldstyle::fitWidth(e, f.limit + 2);
            if (f.upper)
                fieldstyle::upperCase(e);
            if (f.kind == Kind::Password) {
                e->setEchoMode(QLineEdit::Password);
                connect(e, &QLineEdit::textEdited, e, [e] { e->setProperty(kStored, false); });
            }
            w = e;
            break;
        }
        case Kind::Date: {
            auto *d = new DateMaskEdit(this);
            fieldstyle::fitWidth(d, 12);
            w = d;
            break;
        }
        case Kind::Pick:
            w = new PickList(this);
            break;
        }
        // The object name and the key in m_controls are the same string, so a control is found
        // alike through Qt and through control().
        w->setObjectName(controlOf(f.column));
        if (f.yellow)
            fieldstyle::required(w);
        m_controls.insert(controlOf(f.column), w);
    }
    // The cast is unchecked, so this helper may be used only for names whose field is of kind
    // Pick.
    auto pick = [this](const char *n) { return static_cast<PickList *>(m_controls.value(QLatin1String(n))); };
    pick("cmb_sesso_dir")->addItems({"M", "F"});
    pick("cmb_reg")->addItems(enterules::regions());
    pick("cmb_reg")->setMaxVisibleItems(30);
    pick("cmb_ep_ici")->addItems({"1 - Modello F24-EP", "2 - Modello F24", "3 - Tutti i modelli"});
    pick("cmb_online")->addItems({"S", "N"});
    pick("cmb_tipo_xls")->addItems({"1", "2"});
    pick("cmb_dove_pag")->addItems({"1", "2"});
    // These lists hold values of one character, so they are held to a width of three instead of
    // stretching with the form.
    for (const char *shortList : {"cmb_sesso_dir", "cmb_online", "cmb_tipo_xls", "cmb_dove_pag"}) {
        pick(shortList)->setMinimumContentsLength(3);
        pick(shortList)->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        pick(shortList)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // A fixed list: its value is a position, never free text.
    PickList *meseRif = pick("cmb_mese_rif");
    meseRif->setEditable(false);
    meseRif->addItems({"Il mese della data mandato", "Il mese precedente della data mandato"});
    // activated is sent for the user's own choice only. Filling the list and setting its text in
    // load() do not pass through here, which is why configureOnShow() sets the panels after a
    // load.
    connect(pick("cmb_connect"), &QComboBox::activated, this, &EntePage::cmb_connectChange);

    // Labels come from the field table, so captions are changed there. Adding a control to the
    // layout also moves it from the page into the box, and hiding the box then hides it as well.
    auto form = [this](QGroupBox *box, std::initializer_list<const char *> names) {
        auto *fl = new QFormLayout(box);
        for (const char *n : names)
            fl->addRow(QString::fromUtf8(enterules::field(columnOf(QLatin1String(n)))->label), m_controls.value(QLatin1String(n)));
        return fl;
    };
    auto page = [this](QTabWidget *tabs, const char *name, const QString &caption) {
        auto *w = new QWidget(tabs);
        w->setObjectName(QLatin1String(name));
        tabs->addTab(w, caption);
        return w;
    };

    auto *outer = new QVBoxLayout(this);
    pgc_ente = new QTabWidget(this);
    pgc_ente->setObjectName(QStringLiteral("pgc_ente"));
    outer->addWidget(pgc_ente);

    // Dati strutturali
    p_dati = page(pgc_ente, "p_dati", QStringLiteral("Dati strutturali"));
    auto *datiLayout = new QVBoxLayout(p_dati);
    auto *giuridica = new QGroupBox(QStringLiteral("PERSONA GIURIDICA"), p_dati);
    form(giuridica, {"edt_denom", "edt_indir", "edt_com_ente", "edt_cap_ente", "edt_pr_ente", "edt_cf_ente",
                     "edt_cm_ente", "edt_tel_ente", "edt_fax_ente", "edt_mail_ente", "edt_sito_ente"});
    // This control is in no form, so without an explicit parent and hide() it would show loose on
    // the page. It still carries its column's value, which is read and saved like the others.
    m_controls.value("edt_cid_ente")->setParent(giuridica);
    m_controls.value("edt_cid_ente")->hide();
    auto *bancari = new QGroupBox(QStringLiteral("DATI BANCARI"), p_dati);
    QFormLayout *bl = form(bancari, {"edt_banca", "edt_agenzia", "edt_pr_ag", "edt_abi", "edt_cab", "edt_cc_banca"});
    bl->addRow(QString(), new QLabel(QStringLiteral("inserire IBAN completo (27 caratteri)"), bancari));
    m_controls.value("edt_cc_banca")->setToolTip(
        QStringLiteral("Il codice IBAN deve essere inserito tutto unito, senza spazi bianchi e ne trattini"));
    BitBtn7 = new QPushButton(QStringLiteral("PERSONA FISICA =>"), p_dati);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    bbt_imp_sissi = new QPushButton(QStringLiteral("Importa dati scuola da Sissi/Axios"), p_dati);
    bbt_imp_sissi->setObjectName(QStringLiteral("bbt_imp_sissi"));
    bbt_imp_sissi->hide();
    bbt_imp_banca = new QPushButton(QStringLiteral("Importa dati bancari da Sissi/Axios"), p_dati);
    bbt_imp_banca->setObjectName(QStringLiteral("bbt_imp_banca"));
    bbt_imp_banca->hide();
    auto *datiRow = new QHBoxLayout;
    datiRow->addWidget(giuridica);
    datiRow->addWidget(bancari);
    datiLayout->addWidget(redNote(p_dati));
    datiLayout->addLayout(datiRow);
    datiLayout->addWidget(BitBtn7, 0, Qt::AlignRight);
    datiLayout->addStretch();

    // Dati Persona Fisica
    p_dirig = page(pgc_ente, "p_dirig", QStringLiteral("Dati Persona Fisica"));
    auto *dirigLayout = new QVBoxLayout(p_dirig);
    auto *fisica = new QGroupBox(QStringLiteral("PERSONA FISICA"), p_dirig);
    form(fisica, {"cmb_sesso_dir", "edt_cogn_dir", "edt_nome_dir", "edt_cf_dirigente", "mke_dnasc_dir",
                  "edt_cnasc_dir", "edt_prnasc_dir", "edt_comres", "edt_prres", "edt_capres", "edt_indres"});
    BitBtn4 = new QPushButton(QStringLiteral("PARAMETRI VARI =>"), p_dirig);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    dirigLayout->addWidget(redNote(p_dirig));
    dirigLayout->addWidget(fisica);
    dirigLayout->addWidget(BitBtn4, 0, Qt::AlignRight);
    dirigLayout->addStretch();

    // Parametri vari
    p_par = page(pgc_ente, "p_par", QStringLiteral("Parametri vari"));
    auto *parLayout = new QGridLayout(p_par);
    auto group = [this](const QString &title, const char *name) {
        auto *g = new QGroupBox(title, p_par);
        if (name)
            g->setObjectName(QLatin1String(name));
        return g;
    };
    auto *regBox = group(QStringLiteral("Regione o PR autonoma ricorrente"), nullptr);
    (new QVBoxLayout(regBox))->addWidget(m_controls.value("cmb_reg"));
    pnl_mese_sissi = group(QStringLiteral("Come mese di riferimento riportare:"), "pnl_mese_sissi");
    (new QVBoxLayout(pnl_mese_sissi))->addWidget(m_controls.value("cmb_mese_rif"));
    auto *inps = group(QStringLiteral("F24 sezione INPS"), nullptr);
    form(inps, {"edt_sede_inps", "edt_matr_inps", "edt_cococo"});
    auto *inail = group(QStringLiteral("F24 sezione Altri Enti Previd. ed Assicurativi"), nullptr);
    form(inail, {"edt_sede_inail", "edt_n_inail", "edt_cc_inail", "edt_rif_inail", "edt_caus_inail",
                 "edt_ente_inail2", "edt_sede_inail2", "edt_pos_inail2"});
    auto *uff = group(QStringLiteral("Codice Ufficio"), nullptr);
    form(uff, {"edt_co_uff", "edt_co_atto"});
    // Hidden as a group, but its two controls stay in m_controls: load() fills them and
    // columnTexts() hands them on at saving, so the stored values are not lost.
    uff->hide();
    auto *pref = group(QString(), nullptr);
    auto *prefLayout = new QFormLayout(pref);
    prefLayout->addRow(QStringLiteral("Quale modello F24 gestire:"), m_controls.value("cmb_ep_ici"));
    prefLayout->addRow(QStringLiteral("Creare file telematico dopo la stampa:"), m_controls.value("cmb_online"));
    lbl_connect = new QLabel(QStringLiteral("Interfaccia di connessione"), pref);
    lbl_connect->setObjectName(QStringLiteral("lbl_connect"));
    lbl_tipo_xls = new QLabel(QStringLiteral("Tipo Excel"), pref);
    lbl_tipo_xls->setObjectName(QStringLiteral("lbl_tipo_xls"));
    // A QLabel has no signal for a double click, so the page watches both labels through
    // eventFilter().
    lbl_connect->installEventFilter(this);
    lbl_tipo_xls->installEventFilter(this);
    prefLayout->addRow(lbl_connect, m_controls.value("cmb_connect"));
    prefLayout->addRow(lbl_tipo_xls, m_controls.value("cmb_tipo_xls"));
    pnl_dove_pag = group(QStringLiteral("Dove incollare i codici tributi per F24"), "pnl_dove_pag");
    auto *doveLayout = new QVBoxLayout(pnl_dove_pag);
    doveLayout->addWidget(m_controls.value("cmb_dove_pag"));
    doveLayout->addWidget(new QLabel(QStringLiteral("1 = Descrizione / Causale del mandato"), pnl_dove_pag));
    doveLayout->addWidget(new QLabel(QStringLiteral("2 = Note di pagamento / Causale Aggiuntiva"), pnl_dove_pag));
    pnl_sissi = group(QStringLiteral("Accesso a Sissi/Axios"), "pnl_sissi");
    form(pnl_sissi, {"edt_user_sissi", "edt_pw_sissi"});
    pnl_argo = group(QStringLiteral("Accesso ad ARGO"), "pnl_argo");
    form(pnl_argo, {"edt_user_argo", "edt_pw_argo"});
    parLayout->addWidget(regBox, 0, 0);
    parLayout->addWidget(pnl_mese_sissi, 1, 0);
    parLayout->addWidget(inps, 2, 0);
    parLayout->addWidget(inail, 0, 1, 3, 1);
    parLayout->addWidget(uff, 3, 1);
    parLayout->addWidget(pref, 0, 2);
    parLayout->addWidget(pnl_dove_pag, 1, 2);
    parLayout->addWidget(pnl_sissi, 2, 2);
    parLayout->addWidget(pnl_argo, 3, 2);
    // The groups take rows 0 to 3; the empty row 4 absorbs the spare height and keeps them at the
    // top.
    parLayout->setRowStretch(4, 1);

    // Import pages: their tabs appear only during an import from Sissi/Axios.
    p_anas = page(pgc_ente, "p_anas", QStringLiteral("Anagrafica Ente"));
    auto *anasLayout = new QVBoxLayout(p_anas);
    anasLayout->addWidget(new QLabel(
        QStringLiteral("   CLICCARE SULLA RIGA DI PERTINENZA E SE NECESSARIO COMPLETARE I DATI PRIMA DI SALVARE"), p_anas));
    dbg_anas = new QTableView(p_anas);
    dbg_anas->setObjectName(QStringLiteral("dbg_anas"));
    anasLayout->addWidget(dbg_anas);
    p_banca = page(pgc_ente, "p_banca", QStringLiteral("Dati bancari"));
    auto *bancaLayout = new QVBoxLayout(p_banca);
    bancaLayout->addWidget(new QLabel(QStringLiteral("   CLICCARE SULLA RIGA DI PERTINENZA E POI COMPLETARE I DATI "
                                                     "\"AGENZIA\" E \"PR\" PRIMA DI SALVARE"),
                                      p_banca));
    dbg_banca = new QTableView(p_banca);
    dbg_banca->setObjectName(QStringLiteral("dbg_banca"));
    bancaLayout->addWidget(dbg_banca);
    // The models hold only display text. The values used when a row is picked stay in m_anasRows
    // and m_bancaRows, in the same order as the model's rows.
    m_anas = new QStandardItemModel(this);
    m_banca = new QStandardItemModel(this);
    for (auto [grid, model] : {std::pair{dbg_anas, m_anas}, std::pair{dbg_banca, m_banca}}) {
        grid->setModel(model);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        fieldstyle::dataGrid(grid);
    }
    connect(bbt_imp_sissi, &QPushButton::clicked, this, &EntePage::bbt_imp_sissiClick);
    connect(bbt_imp_banca, &QPushButton::clicked, this, &EntePage::bbt_imp_bancaClick);
    connect(dbg_anas, &QTableView::clicked, this, &EntePage::dbg_anasCellClick);
    // Connected besides clicked so that a row can also be taken from the keyboard.
    connect(dbg_anas, &QTableView::activated, this, &EntePage::dbg_anasCellClick);
    connect(dbg_banca, &QTableView::clicked, this, &EntePage::dbg_bancaCellClick);
    connect(dbg_banca, &QTableView::activated, this, &EntePage::dbg_bancaCellClick);

    auto *bottom = new QHBoxLayout;
    bbt_mod_rap = new QPushButton(QStringLiteral("Salva"), this);
    bbt_mod_rap->setObjectName(QStringLiteral("bbt_mod_rap"));
    BitBtn5 = new QPushButton(QStringLiteral("Esci"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    bottom->addStretch();
    bottom->addWidget(bbt_mod_rap);
    bottom->addWidget(BitBtn5);
    outer->addLayout(bottom);

    connect(bbt_mod_rap, &QPushButton::clicked, this, &EntePage::bbt_mod_rapClick);
    connect(BitBtn5, &QPushButton::clicked, this, &EntePage::closeRequested);
    connect(BitBtn7, &QPushButton::clicked, this, &EntePage::BitBtn7Click);
    connect(BitBtn4, &QPushButton::clicked, this, &EntePage::BitBtn4Click);
}

// Gives null for a name that was never built.
QWidget *EntePage::control(const QString &name) const
{
    return m_controls.value(name);
}

QString EntePage::text(const QString &name) const
{
    // An unknown name gives a null pointer, the casts below all fail and the result is an empty
    // string. The date control is tried before QLineEdit so that it answers with maskText().
    QWidget *w = m_controls.value(name);
    if (auto *d = qobject_cast<DateMaskEdit *>(w))
        return d->maskText();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    return QString();
}

// The counterpart of text(). An editable pick list accepts any value, while a fixed one can only
// move to an entry it has: findText() gives -1 for an unknown or empty value, which leaves nothing
// selected.
void EntePage::setText(const QString &name, const QString &value)
{
    QWidget *w = m_controls.value(name);
    if (auto *d = qobject_cast<DateMaskEdit *>(w))
        d->setMaskText(value);
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(value);
    else if (auto *p = qobject_cast<PickList *>(w))
        p->isEditable() ? p->setText(value) : p->setCurrentIndex(p->findText(value));
}

// Keyed by control name and used for the m_loaded snapshot; columnTexts() reads the same controls
// but keys them by column for the rules and the save.
QMap<QString, QString> EntePage::texts() const
{
    QMap<QString, QString> t;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it)
        t.insert(it.key(), text(it.key()));
    return t;
}

// A password still marked as stored comes out as its eight stars, not as the password. Such a
// value must go through passwordValue() before it is written.
QMap<QString, QString> EntePage::columnTexts() const
{
    QMap<QString, QString> t;
    for (const enterules::Field &f : enterules::fields())
        t.insert(QLatin1String(f.column), text(controlOf(f.column)));
    return t;
}

// Returns false when the record cannot be read, before the reset loop and before a new snapshot is
// taken. Otherwise it blanks the fields, fills those the record has, takes the snapshot and warns
// about an unreadable access password. The list of sources is filled first, so that the stored
// source can be set afterwards.
bool EntePage::load()
{
    auto *connectList = static_cast<PickList *>(m_controls.value("cmb_connect"));
    connectList->clear();
    // Every source, always: the folders a Windows installation of the accounting programs
    // leaves say nothing here, and a school with only the Argo or Axios exports needs its
    // import page. The ODBC sources are tried when the user imports.
    connectList->addItems({QStringLiteral("Argo"), QStringLiteral("Sissi/Axios"), QStringLiteral("Sidi")});

    // The import tabs are hidden on each load, so an import left open earlier does not reappear.
    pgc_ente->setTabVisible(pgc_ente->indexOf(p_anas), false);
    pgc_ente->setTabVisible(pgc_ente->indexOf(p_banca), false);
    pgc_ente->setCurrentWidget(p_dati);
    QVariantMap row;
    try {
        row = EnteArchive(m_dm).row();
    } catch (const DbError &e) {
        Dialogs::get().error(e.text());
        return false;
    }

    m_storedPasswords.clear();
    m_unreadablePasswords.clear();
    QStringList unreadable;
    // Everything is emptied before the record is applied, because columns missing from it are
    // skipped below and would otherwise keep the values of an earlier load. The marks and
    // placeholders of the password fields are reset for the same reason.
    for (const enterules::Field &f : enterules::fields()) {
        setText(controlOf(f.column), QString());
        if (f.kind == Kind::Password) {
            m_controls.value(controlOf(f.column))->setProperty(kStored, false);
            static_cast<QLineEdit *>(m_controls.value(controlOf(f.column)))->setPlaceholderText(QString());
        }
    }
    auto *meseRif = static_cast<QComboBox *>(m_controls.value("cmb_mese_rif"));
    // Position 1, the previous month, is what stands when the record has no value for this column.
    meseRif->setCurrentIndex(1);
    for (const enterules::Field &f : enterules::fields()) {
        const QString name = controlOf(f.column);
        const QVariant v = row.value(QLatin1String(f.column));
        // An invalid value means that the record has no such column. With an empty record every
        // field is skipped and the form keeps its blanks and defaults.
        if (!v.isValid())
            continue;
        if (name == QLatin1String("cmb_mese_rif")) {
            // The column holds a list position, limited to -1 for no choice, 0 or 1: a stored 5
            // becomes 1 and a stored -3 becomes -1.
            meseRif->setCurrentIndex(qBound(-1, v.toInt(), 1));
        } else if (f.kind == Kind::Password) {
            if (v.toString().isEmpty())
                continue;
            auto *edit = static_cast<QLineEdit *>(m_controls.value(name));
            // Only whether the password can be read matters here. The revealed text is not kept,
            // and what goes into m_storedPasswords is the value as the database holds it.
            if (!EnteArchive(m_dm).reveal(v.toString())) {
                // Sealed with another key: nothing to show or to send, the user types it again.
                edit->setPlaceholderText(QStringLiteral("da digitare di nuovo"));
                unreadable << name;
                // Kept as stored until something is typed: the office's other workstations read it.
                m_unreadablePasswords.insert(name, v.toString());
                continue;
            }
            // The stored password never comes back to the screen: the field holds a stand-in.
            m_storedPasswords.insert(name, v.toString());
            edit->setText(QStringLiteral("********"));
            edit->setProperty(kStored, true);
        } else if (f.kind == Kind::Date) {
            setText(name, v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
        } else {
            setText(name, formats::displayValue(v));
        }
    }
    pnl_mese_sissi->setVisible(meseRif->currentIndex() == 1);
    m_loaded = texts();
    const QString source = text(QStringLiteral("cmb_connect"));
    // Only the password of the source in use leads to a warning. With Sidi chosen, an unreadable
    // Argo password is shown by its placeholder alone.
    const std::pair<const char *, const char *> access[] = {{"edt_pw_sissi", "Sissi/Axios"}, {"edt_pw_argo", "Argo"}};
    for (const auto &[control, name] : access)
        if (unreadable.contains(QLatin1String(control)) && source == QLatin1String(name))
            Dialogs::get().warning(
                QStringLiteral("La password di accesso a %1 memorizzata nel database non si può leggere con la chiave "
                               "di questa postazione: digitarla di nuovo nel campo \"Password\" dei Parametri vari "
                               "e salvare.")
                    .arg(QLatin1String(name)));
    return true;
}

// Needs load() to have run, since it goes by the source loaded into cmb_connect. The access group
// that matches is shown but disabled, so its credentials can be read but not changed until
// enableAccessGroups() is called.
void EntePage::configureOnShow()
{
    const QString source = text(QStringLiteral("cmb_connect"));
    pnl_argo->setVisible(source == QLatin1String("Argo"));
    pnl_sissi->setVisible(source == QLatin1String("Sissi/Axios"));
    pnl_dove_pag->setVisible(source != QLatin1String("Sidi"));
    pnl_argo->setEnabled(false);
    pnl_sissi->setEnabled(false);
}

// Starts from both access groups hidden and the paste choice shown, then applies the exception for
// the source, so an unlisted text ends in that plain state. It leaves the enabled state alone: a
// group disabled by configureOnShow() appears still disabled.
void EntePage::cmb_connectChange()
{
    const QString source = text(QStringLiteral("cmb_connect"));
    pnl_sissi->hide();
    pnl_argo->hide();
    pnl_dove_pag->show();
    if (source == QLatin1String("Sissi/Axios"))
        pnl_sissi->show();
    else if (source == QLatin1String("Argo"))
        pnl_argo->show();
    else if (source == QLatin1String("Sidi"))
        pnl_dove_pag->hide();
}

// isHidden() tells whether the group itself was hidden, whereas isVisible() would also be false
// while another tab is in front. The group of a source not chosen therefore stays disabled.
void EntePage::enableAccessGroups()
{
    for (QGroupBox *g : {pnl_sissi, pnl_argo})
        if (!g->isHidden())
            g->setEnabled(true);
}

bool EntePage::eventFilter(QObject *watched, QEvent *e)
{
    if ((watched == lbl_connect || watched == lbl_tipo_xls) && e->type() == QEvent::MouseButtonDblClick)
        enableAccessGroups();
    // The event is passed on even after the double click has been used, so the label still gets
    // it.
    return QWidget::eventFilter(watched, e);
}

void EntePage::BitBtn7Click()
{
    pgc_ente->setCurrentWidget(p_dirig);
}

// Fetches the registry or the bank rows through m_registryReader, fills the matching grid and
// brings its tab forward. Without a reader, or when the reader reports an error, it shows the
// message and returns false with the grids and tabs as they were. No rows and no error is a valid
// result and opens an empty grid.
bool EntePage::showRegistry(bool bank)
{
    QString error;
    QVector<QVariantMap> rows;
    if (m_registryReader)
        rows = m_registryReader(bank, &error);
    else
        error = QStringLiteral("Sissi/Axios non è raggiungibile da questa postazione.");
    if (!error.isEmpty()) {
        Dialogs::get().error(error);
        return false;
    }
    QWidget *page = bank ? p_banca : p_anas;
    QTableView *grid = bank ? dbg_banca : dbg_anas;
    QStandardItemModel *model = bank ? m_banca : m_anas;
    (bank ? m_bancaRows : m_anasRows) = rows;
    // clear() also drops the headings, which are then taken from the first row's keys. A
    // QVariantMap runs in key order, so cells and headings line up as long as the rows carry the
    // same keys.
    model->clear();
    if (!rows.isEmpty())
        model->setHorizontalHeaderLabels(rows.first().keys());
    for (const QVariantMap &row : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : row)
            items << new QStandardItem(formats::displayValue(v));
        model->appendRow(items);
    }
    grid->resizeColumnsToContents();
    // One import at a time: the other's page goes.
    pgc_ente->setTabVisible(pgc_ente->indexOf(bank ? p_anas : p_banca), false);
    pgc_ente->setTabVisible(pgc_ente->indexOf(page), true);
    pgc_ente->setCurrentWidget(page);
    grid->setFocus();
    return true;
}

void EntePage::leaveRegistry()
{
    // The first tab is made current before the import tabs are hidden; hiding the current tab
    // would leave the choice of the next one to the widget.
    pgc_ente->setCurrentWidget(p_dati);
    pgc_ente->setTabVisible(pgc_ente->indexOf(p_anas), false);
    pgc_ente->setTabVisible(pgc_ente->indexOf(p_banca), false);
}

void EntePage::bbt_imp_sissiClick()
{
    showRegistry(false);
}

void EntePage::bbt_imp_bancaClick()
{
    showRegistry(true);
}

void EntePage::dbg_anasCellClick()
{
    const int r = dbg_anas->currentIndex().row();
    // Without a current cell the row is -1. The upper test covers a grid that no longer matches
    // the kept rows.
    if (r < 0 || r >= m_anasRows.size())
        return;
    const QVariantMap row = m_anasRows.at(r);
    // The municipality is looked up before any field is emptied, so a failed query leaves the form
    // as it was.
    QVariantMap comune;
    if (!dbStep([&] { comune = ComuniArchive(m_dm).byId(row.value(QStringLiteral("IDLocalita")).toString()); }))
        return;
    // Emptied first so that a value missing from the imported row stays blank and is not mixed
    // with the previous institution's data.
    for (const char *n : {"edt_denom", "edt_indir", "edt_com_ente", "edt_pr_ente", "edt_cap_ente", "edt_cf_ente",
                          "edt_cm_ente", "edt_tel_ente", "edt_fax_ente", "edt_mail_ente", "edt_sito_ente"})
        setText(QLatin1String(n), QString());
    // Name and province come from the program's own municipality table, found by the row's
    // IDLocalita, and not from the imported row. If the lookup has no such values, both fields
    // stay blank.
    setText(QStringLiteral("edt_com_ente"), comune.value(QStringLiteral("comune")).toString());
    setText(QStringLiteral("edt_pr_ente"), comune.value(QStringLiteral("pr")).toString());
    const std::pair<const char *, const char *> taken[] = {
        {"Denominazione", "edt_denom"}, {"Indirizzo", "edt_indir"}, {"Cap", "edt_cap_ente"},
        {"CF", "edt_cf_ente"},          {"CM", "edt_cm_ente"},      {"Telefono", "edt_tel_ente"},
        {"Fax", "edt_fax_ente"},        {"Mail", "edt_mail_ente"},  {"Sito", "edt_sito_ente"}};
    for (const auto &[column, control] : taken) {
        const QVariant v = row.value(QLatin1String(column));
        if (!v.isNull() && v.isValid())
            setText(QLatin1String(control), v.toString());
    }
    // The imported values are now only on screen; nothing is written until the user saves.
    leaveRegistry();
}

void EntePage::dbg_bancaCellClick()
{
    const int r = dbg_banca->currentIndex().row();
    if (r < 0 || r >= m_bancaRows.size())
        return;
    const QVariantMap row = m_bancaRows.at(r);
    // Branch and its province are not in the imported data, so they are left alone for the user to
    // complete, as the notice above the grid asks.
    for (const char *n : {"edt_banca", "edt_cc_banca", "edt_abi", "edt_cab"})
        setText(QLatin1String(n), QString());
    const std::pair<const char *, const char *> taken[] = {
        {"ContoCorrente", "edt_cc_banca"}, {"ABI", "edt_abi"}, {"CAB", "edt_cab"}};
    const QVariant name = row.value(QStringLiteral("Denominazione"));
    // The bank name is cut to its first 30 characters; account, ABI and CAB are passed on whole.
    if (!name.isNull() && name.isValid())
        setText(QStringLiteral("edt_banca"), name.toString().left(30));
    for (const auto &[column, control] : taken) {
        const QVariant v = row.value(QLatin1String(column));
        if (!v.isNull() && v.isValid())
            setText(QLatin1String(control), v.toString());
    }
    leaveRegistry();
}

void EntePage::BitBtn4Click()
{
    pgc_ente->setCurrentWidget(p_par);
}

// Chooses what to write for a password. An untouched stored one goes back exactly as read, so the
// stars are never sealed as if they were the password. An empty field whose stored value this
// workstation could not read also keeps that value. Anything else is sealed with protect(),
// including an empty text when nothing unreadable is held, which is how a password is removed.
QString EntePage::passwordValue(const QString &control, const QString &typed) const
{
    if (m_controls.value(control)->property(kStored).toBool())
        return m_storedPasswords.value(control);
    if (typed.isEmpty() && m_unreadablePasswords.contains(control))
        return m_unreadablePasswords.value(control);
    return EnteArchive(m_dm).protect(typed);
}

// Validates, warns about check digits, asks for confirmation, fills in defaults, writes the record
// and closes the page. A refusal, a No or a database error returns early and leaves the page open
// with what was typed.
void EntePage::bbt_mod_rapClick()
{
    Dialogs &dialogs = Dialogs::get();
    QMap<QString, QString> t = columnTexts();
    // An empty string means accepted; otherwise it is the message to show. These are the blocking
    // rules, while the check digit findings further down only warn.
    const QString refusal = enterules::validate(t);
    if (!refusal.isEmpty()) {
        dialogs.warning(refusal);
        return;
    }
    emit sourceChosen(menuconfig::sourceFor(t.value(QStringLiteral("interfaccia"))));
    // Said now, not when a deadline's file is refused; what was typed is still saved.
    const QStringList findings = enterules::checkDigitFindings(t);
    if (!findings.isEmpty())
        dialogs.warning(enterules::checkDigitWarning(findings));
    if (!dialogs.question(enterules::kConfirm))
        return;
    // May change the texts in t. The four columns below are copied back to their controls, so the
    // screen and the snapshot taken after saving agree with what is written.
    enterules::applyDefaults(&t);
    for (const char *column : {"sede_inail", "dove_pag", "cid_ente", "tipo_xls"})
        setText(controlOf(column), t.value(QLatin1String(column)));

    QVariantList params;
    // Parameters are bound by position, so they must follow updateColumns() and not the order of
    // the form.
    for (const QString &column : enterules::updateColumns()) {
        // Each update column must also be in enterules::fields(), since f is used after the search
        // without a test for null.
        const enterules::Field *f = nullptr;
        for (const enterules::Field &x : enterules::fields())
            if (column == QLatin1String(x.column))
                f = &x;
        const QString name = controlOf(f->column);
        // The text suits most columns, but a date is converted by dateParameter(), a password goes
        // through passwordValue() and the reference month is written as its position. "Il mese
        // precedente della data mandato" is therefore saved as 1, the number load() turns back
        // into a selection.
        const QString value = t.value(column);
        if (f->kind == Kind::Date)
            params << sqllit::dateParameter(value);
        else if (name == QLatin1String("cmb_mese_rif"))
            params << static_cast<QComboBox *>(m_controls.value(name))->currentIndex();
        else if (f->kind == Kind::Password)
            params << passwordValue(name, value);
        else
            params << value;
    }
    try {
        EnteArchive(m_dm).save(params);
    } catch (const DbError &e) {
        dialogs.error(e.text());
        // m_loaded is not renewed here, so the edits still differ from the snapshot after a failed
        // save.
        return;
    }
    // Renewed before closeRequested is emitted, so whoever handles the closing finds nothing left
    // unsaved.
    m_loaded = texts();
    // Sent only after a successful write, so the menus do not change for a model choice that was
    // not stored.
    emit modelMenusChosen(menuconfig::modelMenusFor(t.value(QStringLiteral("ep_ici"))));
    emit closeRequested();
}
