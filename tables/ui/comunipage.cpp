/*
 * Lets the user search, sort and edit municipalities through a grid and a panel of line edits.
 * Clicking a row locks it, copies it into the panel and remembers its id in m_loadedId; clearing
 * the panel forgets the id and releases the lock. Insert, update and delete check the panel, ask
 * for confirmation, release the lock, write through ComuniArchive, reopen the list and then clear
 * the panel. m_loaded holds the panel's texts as last loaded or cleared, and isChanged() compares
 * against it.
 */
#include "comunipage.h"
#include "listheadings.h"

#include "datamodule.h"
#include "datasetgrid.h"
#include "dbstep.h"
#include "dialogs.h"
#include "fieldstyle.h"
#include "comuniarchive.h"

#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ComuniPage::ComuniPage(DataModule &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("p_comuni"));
    auto edit = [this](const char *name, int limit) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(limit);
        return e;
    };
    edt_id_com = edit("edt_id_com", 4);
    edt_comune = edit("edt_comune", 40);
    edt_pr = edit("edt_pr", 2);
    edt_reg = edit("edt_reg", 3);
    edt_coreg = edit("edt_coreg", 2);
    fieldstyle::digitsOnly(edt_coreg);
    edt_cap = edit("edt_cap", 5);
    // Five, not four: some delivered prefixes have five digits, and a shorter field would cut them on save.
    edt_prefisso = edit("edt_prefisso", 5);
    edt_zona = edit("edt_zona", 1);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    bbt_ins_com = button("bbt_ins_com", QStringLiteral("Inserisci"));
    bbt_mod_com = button("bbt_mod_com", QStringLiteral("Modifica"));
    bbt_del_com = button("bbt_del_com", QStringLiteral("Elimina"));
    bbt_pul_com = button("bbt_pul_com", QStringLiteral("Pulisci"));
    bbt_esci_com = button("bbt_esci_com", QStringLiteral("Esci"));

    edt_cerca_com = new QLineEdit(this);
    edt_cerca_com->setObjectName(QStringLiteral("edt_cerca_com"));
    cmb_ordine_com = new QComboBox(this);
    cmb_ordine_com->setObjectName(QStringLiteral("cmb_ordine_com"));
    // Filled before currentTextChanged is connected, so adding the first item does not start a
    // search.
    cmb_ordine_com->addItems(ComuniArchive::orderings());
    bbt_ccom = button("bbt_ccom", QStringLiteral("Cerca"));
    bbt_pul_filtri_com = button("bbt_pul_filtri_com", QStringLiteral("Pulisci filtri"));
    dbg_com = new DatasetGrid(m_dm.t_com, this);
    dbg_com->setHeadings(listheadings::municipalities);
    dbg_com->setObjectName(QStringLiteral("dbg_com"));

    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Codice comune"), edt_id_com);
    left->addRow(QStringLiteral("Comune"), edt_comune);
    left->addRow(QStringLiteral("Pr"), edt_pr);
    left->addRow(QStringLiteral("Regione"), edt_reg);
    left->addRow(QStringLiteral("Cod. Reg."), edt_coreg);
    left->addRow(QStringLiteral("Cap"), edt_cap);
    left->addRow(QStringLiteral("Prefisso"), edt_prefisso);
    left->addRow(QStringLiteral("Zona"), edt_zona);
    for (QPushButton *b : {bbt_ins_com, bbt_mod_com, bbt_del_com, bbt_pul_com, bbt_esci_com})
        left->addRow(b);
    auto *right = new QVBoxLayout;
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Cerca in \"comune\":"), this));
    search->addWidget(edt_cerca_com);
    search->addWidget(bbt_ccom);
    search->addWidget(bbt_pul_filtri_com);
    search->addWidget(new QLabel(QStringLiteral("Ordina tabella per:"), this));
    search->addWidget(cmb_ordine_com);
    right->addLayout(search);
    right->addWidget(dbg_com);
    lbl_elenco = new QLabel(this);
    lbl_elenco->setObjectName(QStringLiteral("lbl_elenco"));
    right->addWidget(lbl_elenco);
    // The count is worked out by the callback from the dataset itself, so the label follows
    // whichever select is open; 1 has its own singular form.
    dbg_com->setFooter(lbl_elenco, [this] {
        const int n = m_dm.t_com.recordCount();
        return n == 1 ? QStringLiteral("1 comune") : QStringLiteral("%1 comuni").arg(n);
    });
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(dbg_com, &DatasetGrid::rowClicked, this, &ComuniPage::dbg_comCellClick);
    connect(bbt_pul_com, &QPushButton::clicked, this, &ComuniPage::bbt_pul_comClick);
    connect(bbt_ccom, &QPushButton::clicked, this, &ComuniPage::bbt_ccomClick);
    connect(edt_cerca_com, &QLineEdit::returnPressed, this, &ComuniPage::bbt_ccomClick);
    // A new ordering runs the search again with the text now in the search box. While the dataset
    // is closed the choice is only kept for the next opening.
    connect(cmb_ordine_com, &QComboBox::currentTextChanged, this, [this] {
        if (m_dm.t_com.isOpen())
            bbt_ccomClick();
    });
    connect(bbt_pul_filtri_com, &QPushButton::clicked, this, &ComuniPage::bbt_pul_filtri_comClick);
    connect(bbt_ins_com, &QPushButton::clicked, this, &ComuniPage::bbt_ins_comClick);
    connect(bbt_mod_com, &QPushButton::clicked, this, &ComuniPage::bbt_mod_comClick);
    connect(bbt_del_com, &QPushButton::clicked, this, &ComuniPage::bbt_del_comClick);
    connect(bbt_esci_com, &QPushButton::clicked, this, &ComuniPage::closeRequested);
    // The blank panel is the first baseline, so isChanged() is false until something is typed or
    // loaded.
    m_loaded = panelTexts();
}

// The order matters: dbg_comCellClick() pairs these edits by position with its own list of
// columns.
QList<QLineEdit *> ComuniPage::edits() const
{
    return {edt_id_com, edt_comune, edt_pr, edt_reg, edt_coreg, edt_cap, edt_prefisso, edt_zona};
}

void ComuniPage::refresh()
{
    dbg_com->refresh();
}

QString ComuniPage::currentId() const
{
    // The row loaded and locked, not wherever a new search has put the grid's cursor.
    if (!m_loadedId.isEmpty())
        return m_loadedId;
    // With nothing loaded, the grid's current row gives the id; a closed dataset or one without a
    // current row gives an empty string.
    return m_dm.t_com.isOpen() && m_dm.t_com.recNo() >= 0 ? m_dm.t_com.value(QStringLiteral("id")).toString() : QString();
}

void ComuniPage::dbg_comCellClick()
{
    if (!m_dm.t_com.isOpen() || m_dm.t_com.isEmpty())
        return;
    // Releases the lock on the row loaded before and empties the panel first, so if the new lock
    // is refused no old data stays on screen under the wrong row.
    bbt_pul_comClick();
    const QString id = m_dm.t_com.value(QStringLiteral("id")).toString();
    if (!ComuniArchive(m_dm).lock(id)) {
        Dialogs::get().plain(QStringLiteral("Record bloccato da un altro utente!"));
        return;
    }
    // Same order as edits(): index 3 is "reg" here and edt_reg there. A field added to one list
    // must be added at the same place in the other.
    const char *columns[] = {"id", "comune", "pr", "reg", "coreg", "cap", "prefisso", "zona"};
    // Set only once the lock is held; from here currentId() answers with this id even if a search
    // moves the grid's cursor.
    m_loadedId = id;
    const QList<QLineEdit *> e = edits();
    for (int i = 0; i < e.size(); ++i)
        e[i]->setText(m_dm.t_com.value(QLatin1String(columns[i])).toString());
    edt_comune->selectAll();
    QGuiApplication::clipboard()->setText(edt_comune->text());
    // Taken after the edits are filled, so the loaded values themselves do not count as a change.
    m_loaded = panelTexts();
}

QStringList ComuniPage::panelTexts() const
{
    QStringList t;
    for (QLineEdit *e : edits())
        t << e->text();
    return t;
}

void ComuniPage::bbt_pul_comClick()
{
    for (QLineEdit *e : edits())
        e->clear();
    // Forgotten together with the lock, so that currentId() does not go on naming a row this page
    // no longer holds.
    m_loadedId.clear();
    ComuniArchive(m_dm).unlock();
    m_loaded = panelTexts();
}

void ComuniPage::bbt_ccomClick()
{
    // The typed text travels as the single bound parameter; only the ordering becomes part of the
    // select.
    dbg_com->reopen(ComuniArchive::searchSelect(cmb_ordine_com->currentText()),
                    {ComuniArchive::searchParameter(edt_cerca_com->text())});
}

void ComuniPage::bbt_pul_filtri_comClick()
{
    edt_cerca_com->clear();
    // Only the search text is dropped; the ordering chosen in the combo box still applies.
    dbg_com->reopen(ComuniArchive::listSelect(cmb_ordine_com->currentText()));
}

ComuniArchive::Row ComuniPage::typedRow() const
{
    // The order is that of ComuniArchive::Row, not of edits(): cap and prefix come before the
    // region here.
    return {edt_id_com->text(), edt_comune->text(), edt_pr->text(), edt_cap->text(),
            edt_prefisso->text(), edt_reg->text(), edt_coreg->text(), edt_zona->text()};
}

void ComuniPage::bbt_ins_comClick()
{
    Dialogs &d = Dialogs::get();
    if (edt_id_com->text().isEmpty() || edt_comune->text().isEmpty()) {
        d.warning(QStringLiteral("Dati essenziali mancanti!"));
        return;
    }
    if (!d.question(QStringLiteral("Confermi INSERIMENTO?")))
        return;
    ComuniArchive archive(m_dm);
    const QString id = edt_id_com->text();
    // check() comes first: if it throws, the lock is not released and nothing is written. A failed
    // step leaves the panel as typed, so the user can correct it and try again.
    if (!storeStep([&] {
            archive.check(typedRow());
            archive.unlock();
            archive.insert(typedRow());
        }, [&](const DbError &) {
            d.information(QStringLiteral("Inserimento non effettuabile...probabile duplicazione codice comune!"));
        }))
        return;
    // Goes back to the unfiltered list, since a search still in force could hide the new row and
    // locate() would not find it.
    bbt_pul_filtri_comClick();
    if (m_dm.t_com.locate(QStringLiteral("id"), id, true))
        dbg_com->selectRow(m_dm.t_com.recNo());
    bbt_pul_comClick();
}

void ComuniPage::bbt_mod_comClick()
{
    Dialogs &d = Dialogs::get();
    if (edt_id_com->text().isEmpty() || edt_comune->text().isEmpty()) {
        d.warning(QStringLiteral("Selezionare prima il comune da modificare!"));
        return;
    }
    if (!d.question(QStringLiteral("Confermi MODIFICA?")))
        return;
    ComuniArchive archive(m_dm);
    // The id as typed, which may differ from the stored one. Changing 12 to 15 updates the row
    // found by currentId(), 12, and afterwards the cursor is placed on 15.
    const QString id = edt_id_com->text();
    if (!storeStep([&] {
            archive.check(typedRow());
            archive.unlock();
            archive.update(currentId(), typedRow());
        }, [&](const DbError &e) { d.error(e.text()); }))
        return;
    // Reopens with the select already in use, so the user's search and ordering survive the
    // change.
    if (!dbg_com->reopenSame())
        return;
    if (m_dm.t_com.locate(QStringLiteral("id"), id, true))
        dbg_com->selectRow(m_dm.t_com.recNo());
    bbt_pul_comClick();
}

void ComuniPage::bbt_del_comClick()
{
    Dialogs &d = Dialogs::get();
    if (edt_id_com->text().isEmpty() || edt_comune->text().isEmpty()) {
        d.warning(QStringLiteral("Selezionare prima il comune da eliminare!"));
        return;
    }
    // Taken from the loaded row rather than from the edit, so typing over the code does not change
    // which municipality is deleted.
    const QString id = currentId();
    if (id == QLatin1String("0")) {
        d.warning(QStringLiteral("Comune non eliminabile!"));
        return;
    }
    // This question starts on No, unlike the ones for insert and update, because a deletion cannot
    // be taken back from this page.
    if (!d.questionDefaultNo(QStringLiteral("Confermi ELIMINAZIONE?")))
        return;
    ComuniArchive archive(m_dm);
    archive.unlock();
    try {
        archive.remove(id);
    } catch (const DbError &e) {
        d.error(e.text());
        return;
    }
    // Reached only when remove() has not thrown; on an error the panel keeps its contents.
    dbg_com->reopenSame();
    bbt_pul_comClick();
}
