/*
 * Edits the list of tax codes through a panel of four fields above a grid on the shared dataset
 * t_mod. Clicking a grid row locks it through ModalitaArchive and copies it into the panel, with
 * its key in lbl_id_mod; the insert, change and delete buttons then write through the same
 * archive, reopen the grid and clear the panel. Clearing the panel also gives up the lock, so the
 * handlers lean on bbt_pul_modClick to end an edit. m_loaded holds the panel texts as last filled
 * or cleared, the state that later typing is measured against.
 */
#include "modalitapage.h"
#include "listheadings.h"

#include "datamodule.h"
#include "datasetgrid.h"
#include "dbstep.h"
#include "dialogs.h"
#include "emptytable.h"
#include "storerefused.h"
#include "fieldstyle.h"
#include "picklist.h"
#include "reportpreview.h"
#include "modalitaarchive.h"
#include "taxcodes.h"
#include "tributireport.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ModalitaPage::ModalitaPage(DataModule &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("p_mod"));
    lbl_id_mod = new QLabel(QStringLiteral("..."), this);
    lbl_id_mod->setObjectName(QStringLiteral("lbl_id_mod"));
    edt_cotrib = new QLineEdit(this);
    edt_cotrib->setObjectName(QStringLiteral("edt_cotrib"));
    edt_cotrib->setMaxLength(10);
    fieldstyle::upperCase(edt_cotrib);
    edt_detrib = new QLineEdit(this);
    edt_detrib->setObjectName(QStringLiteral("edt_detrib"));
    edt_detrib->setMaxLength(100);
    cmb_sez = new PickList(this);
    cmb_sez->setObjectName(QStringLiteral("cmb_sez"));
    cmb_sez->addItems(taxcodes::sections());
    // QComboBox selects its first entry when items are added to an empty list; blanking the text
    // makes the panel start with no section chosen, which the insert check relies on.
    cmb_sez->setText(QString());
    cmb_sez2 = new PickList(this);
    cmb_sez2->setObjectName(QStringLiteral("cmb_sez2"));
    cmb_sez2->addItems({"1", "2", "3", "4", "5", "6"});
    cmb_sez2->setText(QString());

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BitBtn3 = button("BitBtn3", QStringLiteral("Inserisci"));
    BitBtn2 = button("BitBtn2", QStringLiteral("Modifica"));
    BitBtn1 = button("BitBtn1", QStringLiteral("Elimina"));
    bbt_pul_mod = button("bbt_pul_mod", QStringLiteral("Pulisci"));
    BitBtn6 = button("BitBtn6", QStringLiteral("Esci"));
    edt_cerca_mod = new QLineEdit(this);
    edt_cerca_mod->setObjectName(QStringLiteral("edt_cerca_mod"));
    bbt_cmod = button("bbt_cmod", QStringLiteral("Cerca"));
    bbt_pul_filtri_mod = button("bbt_pul_filtri_mod", QStringLiteral("Pulisci filtri"));
    bbt_staf24ep = button("bbt_staf24ep", QStringLiteral("Stampa elenco codici tributo"));
    bbt_staf24ep->setToolTip(QStringLiteral("Stampa l'elenco dei codici tributo mostrati"));
    BitBtn8 = button("BitBtn8", QStringLiteral("Inserisci modalità F24 EP"));
    BitBtn8->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The grid works on the DataModule's own t_mod, so the click handler reads the chosen row
    // straight from that dataset's current record.
    dbg_mod = new DatasetGrid(m_dm.t_mod, this);
    dbg_mod->setHeadings(listheadings::taxCodes);
    dbg_mod->setObjectName(QStringLiteral("dbg_mod"));
    lbl_ufficiale = new QLabel(this);
    lbl_ufficiale->setObjectName(QStringLiteral("lbl_ufficiale"));
    lbl_ufficiale->setWordWrap(true);

    auto *upper = new QHBoxLayout;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Chiave:"), lbl_id_mod);
    form->addRow(QStringLiteral("Cod. Tributo"), edt_cotrib);
    form->addRow(QStringLiteral("Descrizione Tributo"), edt_detrib);
    form->addRow(QStringLiteral("Sezione"), cmb_sez);
    form->addRow(QStringLiteral("N° Sez"), cmb_sez2);
    form->addRow(QStringLiteral("F24 ordinario"), lbl_ufficiale);
    upper->addLayout(form, 1);
    auto *legend = new QGroupBox(QStringLiteral("N° SEZIONI"), this);
    auto *legendLayout = new QVBoxLayout(legend);
    for (const char *l : {"1 - Erario", "2 - Inps", "3 - Regioni", "4 - Enti Locali", "5 - Inail", "6 - Altri Enti Previd."})
        legendLayout->addWidget(new QLabel(QString::fromUtf8(l), legend));
    upper->addWidget(legend);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {BitBtn3, BitBtn2, BitBtn1, bbt_pul_mod, BitBtn6})
        buttons->addWidget(b);
    upper->addLayout(buttons);

    auto *lower = new QHBoxLayout;
    lower->addWidget(new QLabel(QStringLiteral("Cerca in \"Modalità\":"), this));
    lower->addWidget(edt_cerca_mod);
    for (QPushButton *b : {bbt_cmod, bbt_pul_filtri_mod, bbt_staf24ep, BitBtn8})
        lower->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addLayout(lower);
    layout->addWidget(dbg_mod, 1);
    lbl_elenco = new QLabel(this);
    lbl_elenco->setObjectName(QStringLiteral("lbl_elenco"));
    layout->addWidget(lbl_elenco);
    // The count is taken from the dataset whenever the footer text is asked for: 1 gives "1 codice
    // tributo", 0 gives "0 codici tributo" and 12 gives "12 codici tributo".
    dbg_mod->setFooter(lbl_elenco, [this] {
        const int n = m_dm.t_mod.recordCount();
        return n == 1 ? QStringLiteral("1 codice tributo") : QStringLiteral("%1 codici tributo").arg(n);
    });

    connect(dbg_mod, &DatasetGrid::rowClicked, this, &ModalitaPage::dbg_modCellClick);
    // activated is emitted for a choice by the user and not for a change made in code, so loading
    // a row doesn't replace its stored section number with the one derived from the section.
    connect(cmb_sez, &QComboBox::activated, this, &ModalitaPage::cmb_sezChange);
    connect(bbt_pul_mod, &QPushButton::clicked, this, &ModalitaPage::bbt_pul_modClick);
    connect(bbt_cmod, &QPushButton::clicked, this, &ModalitaPage::bbt_cmodClick);
    connect(edt_cerca_mod, &QLineEdit::returnPressed, this, &ModalitaPage::bbt_cmodClick);
    connect(bbt_pul_filtri_mod, &QPushButton::clicked, this, &ModalitaPage::bbt_pul_filtri_modClick);
    connect(BitBtn3, &QPushButton::clicked, this, &ModalitaPage::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ModalitaPage::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &ModalitaPage::BitBtn1Click);
    connect(BitBtn8, &QPushButton::clicked, this, &ModalitaPage::BitBtn8Click);
    connect(bbt_staf24ep, &QPushButton::clicked, this, &ModalitaPage::bbt_staf24epClick);
    connect(BitBtn6, &QPushButton::clicked, this, &ModalitaPage::closeRequested);
    // textChanged also fires for setText and clear, so the verdict beside the code follows a
    // loaded or cleared row as well as typing.
    connect(edt_cotrib, &QLineEdit::textChanged, this, &ModalitaPage::showOfficial);
    connect(cmb_sez2, &QComboBox::currentTextChanged, this, &ModalitaPage::showOfficial);
    // Taken once all the fields exist, so a page nobody has touched counts as unchanged.
    m_loaded = panelTexts();
}

// The F24 EP's codes (100E, 381E, ...) are no codes of the ordinary F24: said beside the code.
void ModalitaPage::showOfficial()
{
    const QString code = edt_cotrib->text().trimmed();
    // toInt gives 0 for an empty or non-numeric text, which falls outside 1 to 4 and leaves the
    // label blank. Sections 5 and 6 are likewise not checked: with "5" no verdict is shown
    // whatever the code is.
    const int section = cmb_sez2->text().trimmed().toInt();
    QString text;
    if (!code.isEmpty() && section >= 1 && section <= 4) {
        try {
            const QString problem = f24rules::codeProblem(section, code, false, m_official.get(m_dm));
            text = problem.isEmpty() ? QStringLiteral("codice delle tabelle ufficiali")
                                     : QStringLiteral("non utilizzabile: ") + problem
                                           + QStringLiteral(" (resta utilizzabile nell'F24 EP)");
        } catch (const VersiaError &) {
            text.clear(); // tables that can't be read say nothing here
        }
    }
    lbl_ufficiale->setText(text);
    // The colour is decided by the first word of the message, so a rewording must keep "non" at
    // the start of the refusal and out of the start of the approval.
    lbl_ufficiale->setStyleSheet(text.startsWith(QLatin1String("non")) ? QStringLiteral("color: red;") : QString());
}

void ModalitaPage::refresh()
{
    dbg_mod->refresh();
}

void ModalitaPage::dbg_modCellClick()
{
    if (!m_dm.t_mod.isOpen() || m_dm.t_mod.isEmpty())
        return;
    // Clearing comes first because it releases the lock on the row loaded before. It also means
    // that a refused lock leaves an empty panel, with no key in lbl_id_mod that a change or
    // deletion could use.
    bbt_pul_modClick();
    const QVariant id = m_dm.t_mod.value(QStringLiteral("id"));
    if (!ModalitaArchive(m_dm).lock(id)) {
        Dialogs::get().plain(QStringLiteral("Modalità bloccata da un altro utente!"));
        return;
    }
    lbl_id_mod->setText(id.toString());
    edt_detrib->setText(m_dm.t_mod.value(QStringLiteral("tributo")).toString());
    edt_cotrib->setText(m_dm.t_mod.value(QStringLiteral("codice")).toString());
    cmb_sez->setText(m_dm.t_mod.value(QStringLiteral("sezione")).toString());
    cmb_sez2->setText(m_dm.t_mod.value(QStringLiteral("sez")).toString());
    // The snapshot is renewed after the last field is filled; taken earlier, the freshly loaded
    // row would already look edited.
    m_loaded = panelTexts();
}

QStringList ModalitaPage::panelTexts() const
{
    // m_loaded is compared as a whole list, so the order of the fields matters only in that both
    // sides come from this method.
    return {edt_detrib->text(), edt_cotrib->text(), cmb_sez->text(), cmb_sez2->text()};
}

// Ends an edit: empties the key and the fields, releases the lock and renews the snapshot. It runs
// on "Pulisci", before a row is loaded, after a successful store or deletion, and before the whole
// table is replaced.
void ModalitaPage::bbt_pul_modClick()
{
    lbl_id_mod->clear();
    edt_detrib->clear();
    edt_cotrib->clear();
    cmb_sez->setText(QString());
    cmb_sez2->setText(QString());
    ModalitaArchive(m_dm).unlock();
    m_loaded = panelTexts();
}

void ModalitaPage::cmb_sezChange()
{
    // An empty result means no number is known for the section, and the number already in cmb_sez2
    // is then left as it is.
    const QString number = taxcodes::sectionNumber(cmb_sez->text());
    if (!number.isEmpty())
        cmb_sez2->setText(number);
}

void ModalitaPage::bbt_cmodClick()
{
    dbg_mod->reopen(ModalitaArchive::searchSelect(), {edt_cerca_mod->text().toLower()});
}

void ModalitaPage::bbt_pul_filtri_modClick()
{
    edt_cerca_mod->clear();
    dbg_mod->reopen(ModalitaArchive::listSelect());
}

ModalitaArchive::Row ModalitaPage::typedRow() const
{
    return {edt_detrib->text(), edt_cotrib->text(), cmb_sez->text(), cmb_sez2->text()};
}

// Adds the panel as a new row. The key in lbl_id_mod is not used, so a loaded row can serve as the
// model for another one. When the store step fails the method returns before clearing, and the
// typed texts stay for correction.
void ModalitaPage::BitBtn3Click()
{
    Dialogs &d = Dialogs::get();
    if (edt_detrib->text().isEmpty() || edt_cotrib->text().isEmpty() || cmb_sez->text().isEmpty()
        || cmb_sez2->text().isEmpty()) {
        d.warning(QStringLiteral("Tutti i campi devono essere riempiti!"));
        return;
    }
    if (!d.question(QStringLiteral("Confermi INSERIMENTO?")))
        return;
    ModalitaArchive archive(m_dm);
    const QString tributo = edt_detrib->text();
    if (!storeStep([&] {
            // check runs before unlock, so values it refuses by throwing leave the lock as it was
            // and nothing is written.
            archive.check(typedRow());
            archive.unlock();
            archive.insert(typedRow());
        }, [&](const DbError &) {
            d.information(QStringLiteral("Inserimento non effettuabile...probabile duplicazione chiave!"));
        }))
        return;
    // The search is dropped first, as a filter still in force could keep the new row out of the
    // list and locate would not find it.
    bbt_pul_filtri_modClick();
    // The panel holds no key for the new row, so it is looked up by the description saved before
    // the store.
    if (m_dm.t_mod.locate(QStringLiteral("tributo"), tributo, true))
        dbg_mod->selectRow(m_dm.t_mod.recNo());
    bbt_pul_modClick();
}

void ModalitaPage::BitBtn2Click()
{
    Dialogs &d = Dialogs::get();
    if (edt_detrib->text().isEmpty()) {
        d.warning(QStringLiteral("Selezionare prima il tributo da modificare!"));
        return;
    }
    if (!d.question(QStringLiteral("Confermi MODIFICA?")))
        return;
    ModalitaArchive archive(m_dm);
    // The key put there by dbg_modCellClick decides which row is rewritten; the code itself may
    // have been edited and can't identify it.
    const QString id = lbl_id_mod->text();
    if (!storeStep([&] {
            archive.check(typedRow());
            archive.unlock();
            archive.update(id, typedRow());
        }, [&](const DbError &e) { d.error(e.text()); }))
        return;
    // If the list can't be reopened the panel is kept as typed. After a successful reopening the
    // row is sought by key, and when it is not in the list nothing is selected but the panel is
    // still cleared.
    if (!dbg_mod->reopenSame())
        return;
    if (m_dm.t_mod.locate(QStringLiteral("id"), id))
        dbg_mod->selectRow(m_dm.t_mod.recNo());
    bbt_pul_modClick();
}

void ModalitaPage::BitBtn1Click()
{
    Dialogs &d = Dialogs::get();
    if (edt_detrib->text().isEmpty()) {
        d.warning(QStringLiteral("Selezionare prima il tributo da eliminare!"));
        return;
    }
    if (!d.questionDefaultNo(QStringLiteral("Confermi ELIMINAZIONE?")))
        return;
    ModalitaArchive archive(m_dm);
    archive.unlock();
    const QString id = lbl_id_mod->text();
    if (!dbStep([&] { archive.remove(id); }))
        return;
    // The result is ignored here, unlike after a change: the row is gone, so the panel has to be
    // cleared even if the list fails to reopen.
    dbg_mod->reopenSame();
    bbt_pul_modClick();
}

void ModalitaPage::BitBtn8Click()
{
    Dialogs &d = Dialogs::get();
    // The questions come one at a time with No as the default, and the first refusal ends the
    // method before anything is touched.
    for (const QString &q : {QStringLiteral("Confermando tutti i codici tributi verranno sostituiti con i tributi F24 "
                                            "EP...\nConfermi importazione?"),
                             QStringLiteral("Si è certi di proseguire?"), QStringLiteral("Ultima conferma?")})
        if (!d.questionDefaultNo(q))
            return;
    // Releases the lock and forgets the loaded key, which would refer to a row of the list about
    // to be replaced.
    bbt_pul_modClick();
    bool done = false;
    try {
        ModalitaArchive(m_dm).resetToF24EpDefaults();
        done = true;
    } catch (const EmptyTableFailed &f) {
        d.information(f.text());
    } catch (const DbError &e) {
        d.error(e.text());
    }
    // Reached after a success and after either caught failure, so the grid shows what the table
    // really holds; the success message waits until the list has been reopened.
    dbg_mod->reopen(ModalitaArchive::listSelect());
    if (done)
        d.information(QStringLiteral("Modalità F24 EP aggiornate!"));
}

void ModalitaPage::bbt_staf24epClick()
{
    QList<TributiReport::Row> rows;
    const FbDataset &t = m_dm.t_mod;
    // The print takes the rows the dataset holds now, so after a search it lists only what was
    // found. A closed dataset gives a report with no rows.
    if (t.isOpen()) {
        // Column positions are looked up once before the loop, and cells are read by row number.
        // Each printed row is section, code, description, a different order from typedRow.
        const int sez = t.fieldIndex(QStringLiteral("sezione"));
        const int cod = t.fieldIndex(QStringLiteral("codice"));
        const int trib = t.fieldIndex(QStringLiteral("tributo"));
        for (int r = 0; r < t.recordCount(); ++r)
            rows.append({t.value(r, sez).toString(), t.value(r, cod).toString(), t.value(r, trib).toString()});
    }
    TributiReport report(rows);
    ReportPreview::run(report, QStringLiteral("ELENCO CODICI TRIBUTI"), QStringLiteral("ElencoCodiciTributi.pdf"), m_dm.drive);
}
