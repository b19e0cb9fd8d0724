/*
 * Builds and runs the screen on which an F24 tax form is typed, listed, stored, printed and
 * exported. Fields are generated from the section table in f24::sections(), and controls are found
 * by column name through m_controls, m_balances and m_lookups. User input goes from the widget
 * into m_form, and the form's changed signal comes back through showColumn, which updates the
 * widget and the balance labels. m_editor does the archive work and calls back into the page to
 * refresh the list, the heading and the notes. Printing and the telematic file depend on the
 * form's id, so a form must be stored before either can run.
 */
#include "f24editorpage.h"
#include "listheadings.h"

#include "busy.h"
#include "datamodule.h"
#include "datasetgrid.h"
#include "datemaskedit.h"
#include "dbstep.h"
#include "dialogs.h"
#include "emptytable.h"
#include "entearchive.h"
#include "f24archive.h"
#include "f24defaults.h"
#include "f24form.h"
#include "f24online.h"
#include "productionservice.h"
#include "f24copies.h"
#include "f24print.h"
#include "f24report.h"
#include "f24sections.h"
#include "sqlliterals.h"
#include "fieldstyle.h"
#include "installpaths.h"
#include "picklist.h"
#include "settings.h"

#include <QApplication>
#include <QPagedPaintDevice>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The list's headings in words: the form's number, date and balance first, then
// every other column as the editor names it ("ERARIO, riga 1, Cod.trib.").
QString listHeading(const QString &column)
{
    // These three columns are named here because the list puts them first; the rest take the label
    // the editor uses.
    if (column == QLatin1String("id"))
        return QStringLiteral("N.");
    if (column == QLatin1String("data"))
        return QStringLiteral("Data");
    if (column == QLatin1String("tot_gen"))
        return QStringLiteral("Saldo finale");
    QString label = f24::label(column);
    // "Sezione " is 8 characters long, so only the word and its space go: "Sezione ERARIO, riga 1"
    // becomes "ERARIO, riga 1".
    if (label.startsWith(QLatin1String("Sezione ")))
        label.remove(0, 8);
    return label;
}


// The button's text is also its state. The click handlers of the lookup grids look for "<" to find
// which columns receive the picked code, so these two texts must stay different.
const QString kMarked = QStringLiteral("<");
const QString kUnmarked = QStringLiteral("...");

const QStringList &regionItems()
{
    static const QStringList r = {
        "01 - ABRUZZO", "02 - BASILICATA", "03 - BOLZANO", "04 - CALABRIA", "05 - CAMPANIA", "06 - EMILIA",
        "07 - FRIULI", "08 - LAZIO", "09 - LIGURIA", "10 - LOMBARDIA", "11 - MARCHE", "12 - MOLISE",
        "13 - PIEMONTE", "14 - PUGLIA", "15 - SARDEGNA", "16 - SICILIA", "17 - TOSCANA", "18 - TRENTO",
        "19 - UMBRIA", "20 - VALLE D'AOSTA", "21 - VENETO"};
    return r;
}

// The controls keep the names of the original screen: "edt_" + the section's digit +
// the column's place in its section + the line, and names of their own outside the lines.
struct ControlNames {
    // The same pairs in both directions: byColumn gives a control's name from its column,
    // byControl gives the column back.
    QHash<QString, QString> byColumn, byControl;
};

// Built once, on first use, then shared. Fixed names are entered first, line columns are computed
// after them, and the inverse table is filled last so that it covers both.
const ControlNames &controlNames()
{
    static const ControlNames names = [] {
        ControlNames n;
        n.byColumn = {{"id", "lbl_idf24"},         {"data", "mke_data"},          {"tot_gen", "edt_saldo"},
                      {"er_couff", "edt_117"},     {"er_coatto", "edt_127"},      {"er_tot", "edt_147"},
                      {"er_totc", "edt_157"},      {"er_saldo", "edt_161"},       {"inps_tot", "edt_285"},
                      {"inps_totc", "edt_295"},    {"inps_saldo", "edt_2101"},    {"reg_tot", "edt_355"},
                      {"reg_totc", "edt_365"},     {"reg_saldo", "edt_371"},      {"ici_detr", "edt_435"},
                      {"ici_tot", "edt_455"},      {"ici_totc", "edt_465"},       {"ici_saldo", "edt_471"},
                      {"inail_tot", "edt_564"},    {"inail_totc", "edt_574"},     {"inail_saldo", "edt_581"},
                      {"inail_ce", "edt_611"},     {"inail_tot2", "edt_693"},     {"inail_totc2", "edt_6103"},
                      {"inail_saldo2", "edt_6111"}};
        for (const f24::Section &s : f24::sections())
            for (int i = 0; i < s.columns.size(); ++i)
                for (int line = 1; line <= s.lines; ++line)
                    n.byColumn.insert(f24::Section::columnName(s.columns.at(i), line),
                                      QStringLiteral("edt_%1%2%3").arg(s.digit).arg(i + 1 + s.head.size()).arg(line));
        // Inverting needs control names that are unique: if two columns shared one, only one of
        // them could be found again from its control.
        for (auto it = n.byColumn.cbegin(); it != n.byColumn.cend(); ++it)
            n.byControl.insert(it.value(), it.key());
        return n;
    }();
    return names;
}

// Gives an empty string for a column that has no name in the table, such as a single field not
// listed above; its widget then has an empty object name but is still reachable by column.
QString controlOf(const QString &column)
{
    return controlNames().byColumn.value(column);
}

QString columnOf(const QString &control)
{
    return controlNames().byControl.value(control);
}

// The lookup buttons of a role's columns, section by section and line by line; one
// section's alone when digit is given.
QStringList lookupButtons(f24::Role role, int digit = 0)
{
    // The prefix "edt_" is 4 characters, so mid(4) keeps the digits: a column whose control is
    // "edt_211" has the button "sbt_211". Digit 0 stands for all sections.
    QStringList out;
    for (const f24::Section &s : f24::sections())
        if (digit == 0 || s.digit == digit)
            for (const QString &c : s.roleColumns(role))
                out << QStringLiteral("sbt_") + controlOf(c).mid(4);
    return out;
}

// "sbt_211" gives 2. An empty name gives 0, which lookupButtons takes as all sections.
int sectionOfButton(const QString &button)
{
    return button.mid(4, 1).toInt();
}

// The column a lookup button fills.
QString lookupColumn(const QString &button)
{
    // Goes back from button to column by swapping the prefix: "sbt_211" becomes "edt_211", which
    // columnOf then looks up.
    return columnOf(QStringLiteral("edt_") + button.mid(4));
}

} // namespace

// m_editor is given *m_form, so the class must declare m_form ahead of m_editor; members are
// initialised in declaration order, not in the order written here.
F24EditorPage::F24EditorPage(DataModule &dm, QWidget *parent)
    : QWidget(parent), m_form(new F24Form(this)), m_editor(std::make_unique<F24ArchiveEditor>(dm, *m_form, static_cast<ArchiveView &>(*this))),
      m_dm(dm)
{
    setObjectName(QStringLiteral("p_f24"));
    // Where the paper goes and how a preview is shown are held as replaceable callables, so
    // bbt_staf24Click does not depend on a particular printer or preview window.
    m_printTarget = f24print::defaultPrinter;
    m_preview = [this](ReportLayout &report) { f24print::preview(report, m_dm.drive); };
    // The widgets must exist before the heading is set and before form changes are connected,
    // because showColumn looks the widgets up in the maps that build fills.
    build();
    showHeading(m_editor->heading());
    connect(m_form, &F24Form::changed, this, &F24EditorPage::showColumn);
    // The judge reads the form's current text through a callback for each column it asks about.
    m_editor->judge = [this](const F24Form &form) {
        try {
            return m_officialCodes.judge(m_dm, [&](const QString &c) { return form.text(c); });
        } catch (const VersiaError &) {
            // Tables that can't be read judge nothing here; the telematic file judges again.
            return QVector<f24rules::Finding>();
        }
    };
}

// Looks up by database column; null when the column has no widget on the page.
QWidget *F24EditorPage::control(const QString &column) const
{
    return m_controls.value(column);
}

// Looks up by control name, such as "edt_saldo", by translating it to its column first; null for a
// name that is not in the table.
QWidget *F24EditorPage::field(const QString &name) const
{
    return m_controls.value(columnOf(name));
}

// Ties a widget to its column in both directions. The "column" property is what eventFilter reads
// to know which field got the focus, and m_controls is what showColumn uses to find the widget.
void F24EditorPage::bind(QWidget *w, const QString &column)
{
    w->setObjectName(controlOf(column));
    w->setProperty("column", column);
    m_controls.insert(column, w);
    w->installEventFilter(this);
    if (auto *p = qobject_cast<PickList *>(w)) {
        // activated and textEdited fire for the user's actions only, not for setText, so a value
        // that showColumn writes does not travel back into the form.
        connect(p, &QComboBox::activated, this, [this, p, column] { m_form->setText(column, p->text()); });
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        connect(e, &QLineEdit::textEdited, this, [this, column](const QString &t) { m_form->setText(column, t); });
    }
}

// Brings one form value to the screen. A balance column appears twice, in its own field and in the
// strip at the foot, so both are updated. A column without a widget falls through all the casts
// and changes nothing.
void F24EditorPage::showColumn(const QString &column, const QString &text)
{
    if (QLabel *b = m_balances.value(column))
        b->setText(b->property("caption").toString() + QStringLiteral(": ") + (text.isEmpty() ? QStringLiteral("0,00") : text));
    QWidget *w = m_controls.value(column);
    // The date field is also a QLineEdit, so this cast has to come before the general one, or the
    // date would skip its mask.
    if (auto *d = qobject_cast<DateMaskEdit *>(w)) {
        // Writing only when the text differs keeps the cursor in place while the user types, since
        // each keystroke comes back here through the form.
        if (d->maskText() != text && d->text() != text)
            d->setMaskText(text);
    } else if (auto *p = qobject_cast<PickList *>(w)) {
        if (p->text() != text)
            p->setText(text);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // A value set by the program (a lookup, a default) may be longer than what typing
        // allows: show it whole, so what is on screen is what will be stored.
        const int limit = e->property("limit").toInt();
        // The length must be raised before the text is set, or QLineEdit would cut it. With a
        // limit of 4, a text of 6 characters raises the maximum to 6, and a later text of 3 brings
        // it back to 4. Fields without the property, such as totals, give 0 and are left alone.
        if (limit > 0)
            e->setMaxLength(qMax(limit, int(text.size())));
        if (e->text() != text)
            e->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    }
}

// Makes the input widget for one column and binds it. The kind selects a region list or a line
// edit, and for a line edit also the input rules; limit is not used for a region.
QWidget *F24EditorPage::buildField(const QString &column, f24::Kind kind, int limit, QWidget *parent)
{
    QWidget *w;
    if (kind == f24::Kind::Region) {
        auto *p = new PickList(parent);
        p->addItems(regionItems());
        // Starts without a region, so that the first one in the list is not taken as chosen.
        p->setText(QString());
        w = p;
    } else {
        auto *e = new QLineEdit(parent);
        e->setMaxLength(limit);
        // The typing limit is kept apart from maxLength because showColumn may raise maxLength and
        // needs the original figure to return to.
        e->setProperty("limit", limit);
        fieldstyle::fitWidth(e, limit);
        if (kind == f24::Kind::Year)
            fieldstyle::digitsOnly(e);
        if (kind == f24::Kind::Amount)
            fieldstyle::amount(e);
        w = e;
    }
    bind(w, column);
    return w;
}

// A field with its "..." button beside it; the button is no Tab stop, so Tab runs along the line.
QWidget *F24EditorPage::withLookup(QWidget *field, const QString &button, bool taxCode, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    // The field was created inside the section's box; it moves into the cell so that field and
    // button take a single grid place. Its binding and object name are unaffected.
    field->setParent(cell);
    h->addWidget(field);
    auto *b = new QToolButton(cell);
    // The name does real work: the click handler reads it from sender() and derives the section
    // and the target column from it.
    b->setObjectName(button);
    b->setText(kUnmarked);
    b->setFocusPolicy(Qt::NoFocus);
    m_lookups.insert(button, b);
    connect(b, &QToolButton::clicked, this, taxCode ? &F24EditorPage::taxCodeLookup : &F24EditorPage::municipalityLookup);
    h->addWidget(b);
    return cell;
}

// Lays out one section from firstRow downwards and returns the first free row, so that an untitled
// section can go on below it in the same grid. The order is head fields, headings, lines, totals,
// then the remaining single fields.
int F24EditorPage::addSectionBlock(const f24::Section &s, QGridLayout *grid, int firstRow, QWidget *box)
{
    // Single fields before the lines (the other bodies' code) and after them (codes, deduction).
    auto addSingle = [&](const f24::Single &single, int row) {
        QWidget *e = buildField(QLatin1String(single.column), single.kind, single.limit, box);
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(QString::fromUtf8(single.caption), box));
        line->addWidget(e);
        line->addStretch();
        grid->addLayout(line, row, 0, 1, 4);
    };
    int row = firstRow;
    for (const f24::Single &h : s.head)
        addSingle(h, row++);
    int col = 0;
    for (const f24::LineColumn &c : s.columns)
        grid->addWidget(new QLabel(QString::fromUtf8(c.caption), box), row, col++);
    const int headingRow = row;
    for (int line = 1; line <= s.lines; ++line) {
        col = 0;
        for (const f24::LineColumn &c : s.columns) {
            const QString column = f24::Section::columnName(c, line);
            QWidget *w = buildField(column, c.kind, c.limit, box);
            if (c.role == f24::Role::TaxCode || c.role == f24::Role::Municipality)
                w = withLookup(w, QStringLiteral("sbt_") + controlOf(column).mid(4), c.role == f24::Role::TaxCode, box);
            grid->addWidget(w, headingRow + line, col++);
        }
    }
    // Totals under the amount columns, the balance beside them, each with its caption above.
    const int captionRow = headingRow + s.lines + 1;
    // Debit and credit are taken to be the last two columns, and the balance goes one place past
    // them. With 6 columns the three totals stand in columns 4, 5 and 6. A section therefore needs
    // at least two columns.
    const int debitCol = int(s.columns.size()) - 2;
    const std::pair<const f24::Single *, QString> totals[] = {
        {&s.debitTotal, s.debitCaption()}, {&s.creditTotal, s.creditCaption()}, {&s.balance, s.balanceCaption()}};
    col = debitCol;
    for (const auto &[single, caption] : totals) {
        auto *e = new QLineEdit(box);
        e->setReadOnly(true);
        fieldstyle::fitWidth(e, 12);
        fieldstyle::total(e);
        e->setToolTip(caption);
        // Totals are read-only but bound like the other fields, so a recomputed total reaches them
        // through showColumn.
        bind(e, QLatin1String(single->column));
        grid->addWidget(new QLabel(caption, box), captionRow, col);
        grid->addWidget(e, captionRow + 1, col++);
    }
    row = captionRow + 2;
    for (const f24::Single &b : s.beforeTotals)
        addSingle(b, row++);
    for (const f24::Single &t : s.tail)
        addSingle(t, row++);
    return row;
}

// Creates the widgets, fills the lookup maps and connects the signals. It runs once, from the
// constructor.
void F24EditorPage::build()
{
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    auto *content = new QWidget(ScrollBox1);
    auto *contentLayout = new QVBoxLayout(content);
    // One group per titled section; a section without title goes on in the group before it.
    QGroupBox *box = nullptr;
    // Both pointers stay null until a titled section is met, so the first section in the table
    // must have a title.
    QGridLayout *grid = nullptr;
    int row = 0;
    for (const f24::Section &s : f24::sections()) {
        if (s.title) {
            box = new QGroupBox(QString::fromUtf8(s.title), content);
            grid = new QGridLayout(box);
            grid->setHorizontalSpacing(4);
            grid->setVerticalSpacing(2);
            contentLayout->addWidget(box);
            row = 0;
        }
        // The row is carried from one section to the next and goes back to 0 only when a new group
        // starts, which places an untitled section below the one before it.
        row = addSectionBlock(s, grid, row, box);
        // The stretch goes to a column past those in use, so spare width collects on the right and
        // does not pull the fields apart.
        grid->setColumnStretch(grid->columnCount(), 1);
    }
    contentLayout->addStretch();
    ScrollBox1->setWidget(content);

    pgc_tabf24 = new QTabWidget(this);
    pgc_tabf24->setObjectName(QStringLiteral("pgc_tabf24"));
    // Wide enough for the list's tab caption and the tax-code descriptions of the lookup.
    pgc_tabf24->setFixedWidth(qMax(440, fontMetrics().horizontalAdvance(
                                            QStringLiteral("ELENCO F24 (ogni riga corrisponde ad un F24)")) + 60));
    auto page = [this](const char *name, const QString &caption) {
        auto *w = new QWidget(pgc_tabf24);
        w->setObjectName(QLatin1String(name));
        pgc_tabf24->addTab(w, caption);
        return w;
    };
    p_elef24 = page("p_elef24", QStringLiteral("ELENCO F24 (ogni riga corrisponde ad un F24)"));
    dbg_f24 = new DatasetGrid(m_dm.t_f24, p_elef24);
    dbg_f24->setObjectName(QStringLiteral("dbg_f24"));
    dbg_f24->setHeadings(listHeading);
    dbg_f24->setLeadingColumns({QStringLiteral("id"), QStringLiteral("data"), QStringLiteral("tot_gen")});
    auto *listLayout = new QVBoxLayout(p_elef24);
    listLayout->addWidget(dbg_f24);
    lbl_elenco = new QLabel(p_elef24);
    lbl_elenco->setObjectName(QStringLiteral("lbl_elenco"));
    listLayout->addWidget(lbl_elenco);
    // The summary is read from the archive when the grid asks for its footer; if that read fails
    // the text stays empty.
    dbg_f24->setFooter(lbl_elenco, [this] {
        QString summary;
        dbStep([&] { summary = F24Archive(m_dm).listSummary(); });
        return summary;
    });
    // Which payment orders production put on the form on screen.
    lbl_mandati = new QLabel(p_elef24);
    lbl_mandati->setObjectName(QStringLiteral("lbl_mandati"));
    lbl_mandati->setWordWrap(true);
    lbl_mandati->setTextInteractionFlags(Qt::TextSelectableByMouse);
    listLayout->addWidget(lbl_mandati);
    lbl_ricalcolo = new QLabel(p_elef24);
    lbl_ricalcolo->setObjectName(QStringLiteral("lbl_ricalcolo"));
    lbl_ricalcolo->setWordWrap(true);
    lbl_ricalcolo->setStyleSheet(QStringLiteral("color: red;"));
    listLayout->addWidget(lbl_ricalcolo);
    p_trib = page("p_trib", QStringLiteral("Codici tributo"));
    dbg_mod = new DatasetGrid(m_dm.t_mod, p_trib);
    dbg_mod->setHeadings(listheadings::taxCodes);
    dbg_mod->setObjectName(QStringLiteral("dbg_mod"));
    (new QVBoxLayout(p_trib))->addWidget(dbg_mod);
    p_com = page("p_com", QStringLiteral("Comuni"));
    auto *comLayout = new QVBoxLayout(p_com);
    pnl_ccom = new QWidget(p_com);
    pnl_ccom->setObjectName(QStringLiteral("pnl_ccom"));
    auto *search = new QHBoxLayout(pnl_ccom);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(new QLabel(QStringLiteral("Cerca comune"), pnl_ccom));
    edt_ccom = new QLineEdit(pnl_ccom);
    edt_ccom->setObjectName(QStringLiteral("edt_ccom"));
    search->addWidget(edt_ccom);
    sbt_ccom = new QPushButton(QStringLiteral("Cerca"), pnl_ccom);
    sbt_ccom->setObjectName(QStringLiteral("sbt_ccom"));
    search->addWidget(sbt_ccom);
    comLayout->addWidget(pnl_ccom);
    dbg_com = new DatasetGrid(m_dm.t_com, p_com);
    dbg_com->setHeadings(listheadings::municipalities);
    dbg_com->setObjectName(QStringLiteral("dbg_com"));
    comLayout->addWidget(dbg_com);
    // The two lookup tabs stay hidden until a "..." button calls for one, and are hidden again
    // after a pick or by closeLookup.
    pgc_tabf24->setTabVisible(pgc_tabf24->indexOf(p_trib), false);
    pgc_tabf24->setTabVisible(pgc_tabf24->indexOf(p_com), false);
    dbg_mod->setPickList(true);
    dbg_com->setPickList(true);

    auto *bottom = new QGridLayout;
    mke_data = new DateMaskEdit(this);
    bind(mke_data, QStringLiteral("data"));
    // bind has already connected this field with its plain text. Slots run in the order they were
    // connected, so this one comes second and the form is left with the mask's text.
    connect(mke_data, &QLineEdit::textEdited, this, [this] { m_form->setText(QStringLiteral("data"), mke_data->maskText()); });
    edt_saldo = new QLineEdit(this);
    edt_saldo->setReadOnly(true);
    fieldstyle::total(edt_saldo);
    bind(edt_saldo, QStringLiteral("tot_gen"));
    // Never shown, but bound, so the current form's number can still be found through
    // control("id") or field("lbl_idf24").
    lbl_idf24 = new QLabel(this);
    lbl_idf24->hide();
    bind(lbl_idf24, QStringLiteral("id"));
    // Hidden as well; its text is passed to f24defaults as part of the context for default values.
    // The entries are two digits wide, "01" to "12".
    cmb_mese_edit = new PickList(this);
    cmb_mese_edit->setObjectName(QStringLiteral("cmb_mese_edit"));
    for (int m = 1; m <= 12; ++m)
        cmb_mese_edit->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cmb_mese_edit->hide();
    ckb_data_sta2 = new QCheckBox(QStringLiteral("Stampare la data sul modello F24"), this);
    ckb_data_sta2->setObjectName(QStringLiteral("ckb_data_sta2"));
    ckb_ds_sta2 = new QCheckBox(QStringLiteral("Stampare nome Dir.Scol. su F24"), this);
    ckb_ds_sta2->setObjectName(QStringLiteral("ckb_ds_sta2"));
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    bbt_staf24 = button("bbt_staf24", QStringLiteral("Stampa F24 selezionato"));
    bbt_ins = button("bbt_ins", QStringLiteral("Inserisci"));
    bbt_mod = button("bbt_mod", QStringLiteral("Modifica"));
    bbt_del = button("bbt_del", QStringLiteral("Elimina"));
    bbt_pul = button("bbt_pul", QStringLiteral("Pulisci"));
    BitBtn2 = button("BitBtn2", QStringLiteral("Elimina tutti F24"));
    bbt_esci_com = button("bbt_esci_com", QStringLiteral("Esci"));
    bbt_online_ici = button("bbt_online_ici", QStringLiteral("Crea File trasmissione Online"));
    bbt_online_ici->setToolTip(QStringLiteral("Crea il file per la trasmissione online della riga (F24) puntata"));
    // One digit more than a date needs, plus 16 pixels, so that the frame does not cover the last
    // figure.
    mke_data->setMaximumWidth(mke_data->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    fieldstyle::fitWidth(edt_saldo, 14);
    bottom->addWidget(new QLabel(QStringLiteral("Data registrazione F24"), this), 0, 0);
    bottom->addWidget(mke_data, 0, 1);
    bottom->addWidget(ckb_data_sta2, 0, 2, 1, 2);
    bottom->addWidget(ckb_ds_sta2, 0, 4, 1, 2);
    bottom->addWidget(new QLabel(QStringLiteral("SALDO FINALE"), this), 1, 0);
    bottom->addWidget(edt_saldo, 1, 1);
    bottom->addWidget(bbt_staf24, 1, 2, 1, 2);
    bottom->addWidget(bbt_online_ici, 1, 4, 1, 2);
    // Every section's balance in sight, whatever part of the form the scroll shows.
    pnl_saldi = new QWidget(this);
    pnl_saldi->setObjectName(QStringLiteral("pnl_saldi"));
    auto *balances = new QHBoxLayout(pnl_saldi);
    balances->setContentsMargins(0, 0, 0, 0);
    balances->addWidget(new QLabel(QStringLiteral("Saldi delle sezioni:"), pnl_saldi));
    for (const f24::Section &s : f24::sections()) {
        static const char *const names[] = {"", "ERARIO", "INPS", "REGIONI", "IMU", "INAIL", "Altri enti"};
        auto *l = new QLabel(pnl_saldi);
        l->setObjectName(QStringLiteral("lbl_saldo_") + QString::fromLatin1(s.balance.column));
        // The section's digit picks the caption, held within 0 to 6 so that an unexpected digit
        // cannot read past the array: 4 gives "IMU" and anything above 6 gives "Altri enti".
        l->setProperty("caption", QString::fromLatin1(names[qBound(0, s.digit, 6)]));
        l->setText(l->property("caption").toString() + QStringLiteral(": 0,00"));
        l->setStyleSheet(QStringLiteral("color: red;"));
        // Registered by balance column, so showColumn can rewrite the label as caption, colon and
        // amount; that is why the caption is kept as a property.
        m_balances.insert(QString::fromLatin1(s.balance.column), l);
        balances->addSpacing(12);
        balances->addWidget(l);
    }
    balances->addStretch();
    bottom->addWidget(pnl_saldi, 2, 0, 1, 6);
    int col = 0;
    for (QPushButton *b : {bbt_ins, bbt_mod, bbt_del, bbt_pul, BitBtn2, bbt_esci_com})
        bottom->addWidget(b, 3, col++);

    lbl_modello = new QLabel(this);
    lbl_modello->setObjectName(QStringLiteral("lbl_modello"));
    fieldstyle::heading(lbl_modello);
    auto *right = new QVBoxLayout;
    right->addWidget(lbl_modello);
    right->addWidget(pgc_tabf24, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(ScrollBox1, 1);
    top->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(dbg_f24, &DatasetGrid::rowClicked, this, &F24EditorPage::dbg_f24CellClick);
    connect(dbg_mod, &DatasetGrid::rowClicked, this, &F24EditorPage::dbg_modCellClick);
    connect(dbg_com, &DatasetGrid::rowClicked, this, &F24EditorPage::dbg_comCellClick);
    connect(sbt_ccom, &QPushButton::clicked, this, &F24EditorPage::sbt_ccomClick);
    connect(edt_ccom, &QLineEdit::returnPressed, this, &F24EditorPage::sbt_ccomClick);
    connect(bbt_ins, &QPushButton::clicked, this, &F24EditorPage::bbt_insClick);
    connect(bbt_mod, &QPushButton::clicked, this, &F24EditorPage::bbt_modClick);
    connect(bbt_del, &QPushButton::clicked, this, &F24EditorPage::bbt_delClick);
    connect(bbt_pul, &QPushButton::clicked, this, &F24EditorPage::bbt_pulClick);
    connect(BitBtn2, &QPushButton::clicked, this, &F24EditorPage::BitBtn2Click);
    connect(bbt_staf24, &QPushButton::clicked, this, &F24EditorPage::bbt_staf24Click);
    connect(bbt_online_ici, &QPushButton::clicked, this, &F24EditorPage::bbt_online_iciClick);
    connect(bbt_esci_com, &QPushButton::clicked, this, &F24EditorPage::closeRequested);
}

// Sees the events of each bound widget and acts on FocusIn alone. The event is passed on in every
// case, so the field takes the focus as usual.
bool F24EditorPage::eventFilter(QObject *watched, QEvent *e)
{
    // Entering an empty field fills its default.
    if (e->type() == QEvent::FocusIn) {
        const QString column = watched->property("column").toString();
        const QString current = m_form->text(column);
        // An untouched date mask is not an empty string: "  /  /    " trimmed leaves "/  /", which
        // has to count as empty or the date would never get its default.
        const bool empty = current.isEmpty() || (column == QLatin1String("data") && current.trimmed() == QLatin1String("/  /"));
        if (m_controls.contains(column) && empty) {
            const f24defaults::Context c{cmb_mese_edit->text(), QDate::currentDate(), m_payingBody};
            // No default for this column means no change: the field stays empty.
            if (const auto d = f24defaults::defaultFor(column, *m_form, c)) {
                m_form->setText(column, *d);
                // Comes after setText, because writing text into a line edit drops any selection.
                fieldstyle::selectProposed(m_controls.value(column));
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void F24EditorPage::showArchiveEnd()
{
    dbg_f24->refresh();
    // The last forms in sight; highlighted is only the form the editor holds.
    if (m_form->id())
        selectInList(m_form->id());
    else
        dbg_f24->showEnd();
}

void F24EditorPage::dbg_f24CellClick()
{
    // Reading a value needs a current record, so a click on a closed or empty list is ignored.
    if (m_dm.t_f24.isOpen() && !m_dm.t_f24.isEmpty())
        m_editor->load(m_dm.t_f24.value(QStringLiteral("id")).toInt());
}

// Runs the list query again and reports whether it worked. The grid is refreshed and the highlight
// set even after a failure, so that they match whatever the dataset now holds.
bool F24EditorPage::reopenArchive()
{
    const bool ok = dbStep([&] { F24Archive(m_dm).openList(); });
    dbg_f24->refresh();
    selectInList(m_form->id()); // highlighted: the form on screen, or none
    return ok;
}

void F24EditorPage::showInList(int id)
{
    lbl_ricalcolo->setText(m_form->recomputedTotals()); // a store keeps them: gone
    // reopenArchive highlights the form on screen; the row asked for is then selected over it, as
    // the two ids may differ.
    if (reopenArchive())
        selectInList(id);
}

// locate moves the dataset to the record and recNo gives the grid row to highlight. Id 0, or an id
// not in the list, leaves no row highlighted.
void F24EditorPage::selectInList(int id)
{
    if (id && m_dm.t_f24.locate(QStringLiteral("id"), QString::number(id)))
        dbg_f24->selectRow(m_dm.t_f24.recNo());
    else
        dbg_f24->clearSelection();
}

// Removes what belonged to the previous form: highlight, payment orders, recomputation note and
// lookup marks. A mark left behind would send the next picked code into the new form.
void F24EditorPage::cleared()
{
    dbg_f24->clearSelection(); // a new form is no row of the list
    lbl_mandati->clear();
    lbl_ricalcolo->clear();
    pgc_tabf24->setCurrentWidget(p_elef24);
    for (QToolButton *b : std::as_const(m_lookups))
        b->setText(kUnmarked);
}

void F24EditorPage::showHeading(const QString &heading)
{
    // Does nothing while there is no label; the constructor sends the heading itself once build
    // has made it.
    if (lbl_modello)
        lbl_modello->setText(heading);
}

void F24EditorPage::loaded()
{
    selectInList(m_form->id()); // the clear before the load took the highlight away
    copyCounter = 1;
    QString orders;
    // If the orders cannot be read the text stays empty and the label is blank, but the form
    // remains loaded.
    dbStep([&] { orders = F24Archive(m_dm).producedOrders(m_form->id()); });
    lbl_mandati->setText(orders.isEmpty() ? QString() : QStringLiteral("Mandati di questo modello: ") + orders);
    lbl_ricalcolo->setText(m_form->recomputedTotals());
}

// Asks whether to print and how. Yes to the first question and No to the second sets direct_print,
// which makes bbt_staf24Click print three copies. With direct_print already set nothing is asked.
// The result is false if the flag is set on leaving.
bool F24EditorPage::offerPrint()
{
    Dialogs &d = Dialogs::get();
    if (!direct_print && d.question(QStringLiteral("Stampare %1?").arg(m_editor->formName()))) {
        if (!d.question(QStringLiteral("Cliccare su SI per visualizzare l'anteprima\ncliccare su NO per stampare "
                                       "direttamente tre copie")))
            direct_print = true;
        bbt_staf24Click();
    }
    return !direct_print;
}

bool F24EditorPage::isChanged() const
{
    return m_editor->isChanged();
}

// Hides whichever lookup tabs are open, without picking anything, and tells the caller whether
// there was one to close. The marks of both kinds are removed, since a forgotten "<" would receive
// the next picked code.
bool F24EditorPage::closeLookup()
{
    bool closed = false;
    for (QWidget *lookup : {p_trib, p_com}) {
        const int i = pgc_tabf24->indexOf(lookup);
        if (pgc_tabf24->isTabVisible(i)) {
            pgc_tabf24->setTabVisible(i, false);
            closed = true;
        }
    }
    if (closed) {
        unmark(lookupButtons(f24::Role::TaxCode));
        unmark(lookupButtons(f24::Role::Municipality));
        pgc_tabf24->setCurrentWidget(p_elef24);
    }
    return closed;
}

void F24EditorPage::bbt_insClick()
{
    m_editor->insert();
}

void F24EditorPage::bbt_modClick()
{
    m_editor->update();
}

void F24EditorPage::bbt_delClick()
{
    m_editor->remove();
}

void F24EditorPage::BitBtn2Click()
{
    m_editor->removeAll();
}

void F24EditorPage::bbt_pulClick()
{
    m_editor->clear();
}

// Each name must belong to a button that build created, as the pointer is used without a check.
// Names from lookupButtons for tax codes and municipalities meet this, because those are the roles
// that get a button.
void F24EditorPage::unmark(const QStringList &buttons)
{
    for (const QString &b : buttons)
        m_lookups.value(b)->setText(kUnmarked);
}

void F24EditorPage::taxCodeLookup()
{
    const QString name = sender() ? sender()->objectName() : QString();
    // Only the clicked section's marks are removed, so one line in each section can stay marked.
    // Marking a line in section 1 and then one in section 3 leaves both waiting, and the next
    // picked code goes to both.
    unmark(lookupButtons(f24::Role::TaxCode, sectionOfButton(name)));
    if (QToolButton *b = m_lookups.value(name))
        b->setText(kMarked);
    pgc_tabf24->setTabVisible(pgc_tabf24->indexOf(p_trib), true);
    pgc_tabf24->setCurrentWidget(p_trib);
    dbg_mod->refresh();
}

void F24EditorPage::municipalityLookup()
{
    const QString name = sender() ? sender()->objectName() : QString();
    pnl_ccom->show();
    // Opening the lookup runs the full query, which also drops the filter of an earlier search.
    dbg_com->reopen(QStringLiteral("select ID, Reg, Comune, Coreg from comuni WHERE Reg<>'' AND id<>'0' order by Reg,Comune"));
    // Unlike tax codes, marks are removed in all sections, so the picked municipality goes to one
    // field only.
    unmark(lookupButtons(f24::Role::Municipality));
    if (QToolButton *b = m_lookups.value(name))
        b->setText(kMarked);
    pgc_tabf24->setTabVisible(pgc_tabf24->indexOf(p_com), true);
    pgc_tabf24->setCurrentWidget(p_com);
}

void F24EditorPage::sbt_ccomClick()
{
    // Matches any part of the name in either case: "ROM" is lowered to "rom" and finds "Roma". An
    // empty search gives '%%', which brings the whole list back.
    dbg_com->reopen(QStringLiteral("select ID, Reg, Comune, Coreg from comuni WHERE Reg<>'' AND id<>'0' AND "
                                   "LOWER(comune) LIKE '%' || ? || '%' ORDER BY Reg,Comune"),
                    {edt_ccom->text().toLower()});
}

void F24EditorPage::dbg_modCellClick()
{
    if (!m_dm.t_mod.isOpen() || m_dm.t_mod.isEmpty())
        return;
    const QString code = m_dm.t_mod.value(QStringLiteral("codice")).toString();
    const QStringList buttons = lookupButtons(f24::Role::TaxCode);
    // The code goes into every marked column through the form, not the widget, so the screen
    // follows by way of the changed signal.
    for (const QString &b : buttons)
        if (m_lookups.value(b)->text() == kMarked)
            m_form->setText(lookupColumn(b), code);
    unmark(buttons);
    // The list is made current before the tab is hidden; hiding the current tab would make the tab
    // widget choose another one by itself.
    pgc_tabf24->setCurrentWidget(p_elef24);
    pgc_tabf24->setTabVisible(pgc_tabf24->indexOf(p_trib), false);
}

void F24EditorPage::dbg_comCellClick()
{
    if (!m_dm.t_com.isOpen() || m_dm.t_com.isEmpty())
        return;
    // A municipality is entered by its id, not by its name.
    const QString code = m_dm.t_com.value(QStringLiteral("id")).toString();
    const QStringList buttons = lookupButtons(f24::Role::Municipality);
    for (const QString &b : buttons)
        if (m_lookups.value(b)->text() == kMarked)
            m_form->setText(lookupColumn(b), code);
    unmark(buttons);
    pgc_tabf24->setCurrentWidget(p_elef24);
    pgc_tabf24->setTabVisible(pgc_tabf24->indexOf(p_com), false);
}

// Prints the form on screen, either as a preview or as three copies on the print device. The
// preview draws the form as last stored and does not save edits first; the direct print stores
// before it starts.
void F24EditorPage::bbt_staf24Click()
{
    Dialogs &d = Dialogs::get();
    if (!m_form->id()) {
        d.information(QStringLiteral("Selezionare prima il modello F24 da stampare!"));
        return;
    }
    // With row_loaded set the questions are asked here. Otherwise direct_print keeps the value it
    // already had, for instance the one offerPrint set before calling.
    if (row_loaded) {
        if (!d.question(QStringLiteral("Stampare %1?").arg(m_editor->formName())))
            return;
        direct_print = !d.question(QStringLiteral("Cliccare su SI per visualizzare l'anteprima\ncliccare su NO per "
                                                  "stampare direttamente tre copie"));
    }
    // The copies are stored again between them: store what is on screen first, so the
    // paper carries the same values as the database.
    if (direct_print && !m_editor->store()) {
        direct_print = false;
        return;
    }
    // What is printed comes from the stored form loaded as the editor loads it, totals
    // recomputed: the same working copy the telematic file is written from.
    QList<QVariantMap> rows;
    QVariantMap ente;
    // The stored form and the paying body are read in one step, so a failure in either stops the
    // print before anything is drawn.
    if (!dbStep([&] {
            F24Form stored;
            if (F24Archive(m_dm).load(m_form->id(), stored))
                rows << stored.toRow();
            ente = EnteArchive(m_dm).row();
        }))
        return;
    // The read worked but the form is no longer in the archive, so the user is told which number
    // is gone.
    if (rows.isEmpty()) {
        direct_print = false;
        d.warning(F24Archive::goneMessage(QString::number(m_form->id())));
        return;
    }
    // The order matters and the compiler cannot check it, as both options are bool: head's name
    // first, date second.
    F24Report report(rows, ente, {ckb_ds_sta2->isChecked(), ckb_data_sta2->isChecked()});
    if (!direct_print) {
        report.setCopy(F24Report::Copy::Preview);
        m_preview(report);
    } else {
        QString error;
        std::unique_ptr<QPagedPaintDevice> device = m_printTarget(&error);
        // A three-copy print starts from copy 1 whatever the counter held.
        copyCounter = 1;
        // A null device skips the printing and takes the failure path, with the error text the
        // print target filled in. The callback's result tells the printing whether to go on: a
        // failed store returns false, while copy 3 clears the form and returns true.
        const bool printed = device && f24copies::printThreeCopies(report, *device, [this](int copy) {
            ++copyCounter;
            if (copy < 3)
                return m_editor->store(); // the form on screen again, as "Modifica" stores it
            bbt_pulClick();
            return true;
        }, &error);
        if (!printed) {
            // The form stays on screen: what failed to store is not thrown away.
            direct_print = false;
            d.error(error);
            // The list is read again even after a failure, because a store between copies may
            // already have changed it. Returning here also skips the clearing below.
            reopenArchive();
            return;
        }
    }
    reopenArchive();
    if (row_loaded)
        bbt_pulClick();
}

// Writes the telematic file for the stored form. The layout is read before the form is stored, so
// unreadable settings stop the job with nothing changed.
void F24EditorPage::bbt_online_iciClick()
{
    Dialogs &d = Dialogs::get();
    if (!m_form->id()) {
        d.information(QStringLiteral("Selezionare prima il modello F24 da stampare!"));
        return;
    }
    if (!d.question(QStringLiteral("Creare il file per la trasmissione online del modello F24?")))
        return;
    f24online::Layout layout;
    try {
        const Settings s = Settings::load(installpaths::settingsFile(m_dm.drive));
        // A layout name that is not recognised falls back to layout A and raises no error.
        layout = f24online::layoutNamed(s.f24Layout).value_or(f24online::Layout::A);
    } catch (const Settings::Error &e) {
        d.error(e.text());
        return;
    }
    // The file comes from the stored form, as the paper does.
    if (m_editor->storeForFile())
        production::saveTelematicFile(m_dm, production::Model::F24, m_form->id(), layout);
}
