/*
 * Builds and drives the page where one F24 EP form is edited beside the archive of stored ones.
 * Text typed in a control goes into F24EpForm through the connections made in bind, and the form's
 * changed signal brings values back through showColumn, so code that fills a bound field writes to
 * the form and not to the widget. Loading, storing and removing are left to F24EpArchiveEditor,
 * which knows the page as an ArchiveView. Lookups keep their state on screen: the text of a button
 * marks the line to fill, and a tab stays hidden until its pick is wanted. Printing starts from a
 * form id and reads the stored row again.
 */
#include "f24epeditorpage.h"
#include "listheadings.h"

#include "busy.h"
#include "datamodule.h"
#include "datasetgrid.h"
#include "datemaskedit.h"
#include "dbstep.h"
#include "dialogs.h"
#include "emptytable.h"
#include "entearchive.h"
#include "f24eparchive.h"
#include "f24epdefaults.h"
#include "f24epform.h"
#include "f24eplines.h"
#include "f24eponline.h"
#include "productionservice.h"
#include "f24epreport.h"
#include "f24epsummary.h"
#include "f24online.h"
#include "fieldstyle.h"
#include "formats.h"
#include "installpaths.h"
#include "picklist.h"
#include "reportpreview.h"
#include "unitofwork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The list's headings in words: number, date and balance first, then each column
// as the editor names it ("Riga 3, Tributo").
QString listHeading(const QString &column)
{
    // These columns are answered before the field table is asked, so their headings hold whatever
    // label the table may carry for them.
    if (column == QLatin1String("id"))
        return QStringLiteral("N.");
    if (column == QLatin1String("data"))
        return QStringLiteral("Data");
    if (column == QLatin1String("tot_imp"))
        return QStringLiteral("Tot. importo");
    if (column == QLatin1String("note"))
        return QStringLiteral("Note");
    // A column the field table does not know gives a null pointer here and so an empty heading.
    const f24ep::Field *f = f24ep::fieldOfColumn(column);
    return f ? f->label : QString();
}


// The button text is itself the record of which line awaits a pick: markedLine compares it with
// kMarked. The two texts must differ, and other code must not relabel these buttons.
const QString kMarked = QStringLiteral("<");
const QString kUnmarked = QStringLiteral("...");
// The kind becomes the fifth character of a button's name, where mark reads it back.
const QChar kTaxKind = QLatin1Char('t');
const QChar kEntityKind = QLatin1Char('e');

// The controls keep the names of the original screen: "edt_" + the column on the
// lines, names of their own outside them.
const QHash<QString, QString> &headerControls()
{
    // Read in both directions, column to control in controlOf and control to column in columnOf.
    // The values must therefore be as unique as the keys, or the reverse search could return
    // either of two columns.
    static const QHash<QString, QString> names = {
        {"id", "lbl_idf24ep"},          {"data", "mke_dataep"},       {"tot_imp", "edt_tot_imp"},
        {"note", "edt_note_edit"},      {"tot_deb", "edt_tot_deb"},   {"tot_cred", "edt_tot_cred"},
        {"codice_altri", "cmb_altri"},  {"descr_altri", "edt_altri"}, {"cf_altri", "edt_cfaltri"},
        {"cod_uff", "edt_coduff"},      {"cod_atto", "edt_codatto"},  {"id_trib_loc", "edt_id_trib_loc"}};
    return names;
}

// A column listed in headerControls gets the name given there, so "note" becomes "edt_note_edit";
// one that is not listed gets "edt_" in front of its own name.
QString controlOf(const QString &column)
{
    const auto it = headerControls().constFind(column);
    return it != headerControls().constEnd() ? *it : QStringLiteral("edt_") + column;
}

// Inverse of controlOf. The result is an empty string when the name belongs to no column, and
// field then finds no control and returns null.
QString columnOf(const QString &control)
{
    const QString column = headerControls().key(control);
    // QHash::key gives a default-constructed string when no entry has that value, so empty means
    // "not a listed control" and the "edt_" rule is tried next.
    if (!column.isEmpty())
        return column;
    return control.startsWith(QLatin1String("edt_")) && f24ep::fieldOfColumn(control.mid(4)) ? control.mid(4) : QString();
}

QString buttonName(QChar kind, int line)
{
    return QStringLiteral("sbt_") + kind + QString::number(line);
}

// The full list of municipalities a pick offers: no placeholder row, none without region.
const QString kMunicipalities = QStringLiteral("select ID, Reg, Comune, Coreg from comuni WHERE Reg<>'' AND id<>'0' "
                                               "order by Reg,Comune");

// A mask with nothing typed, "  /  /    ", trims to "/  /" and counts as empty. A date begun, such
// as "01/  /", does not match and so is left as the user typed it.
bool emptyMask(const QString &t)
{
    return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("/  /");
}

QLabel *linkLabel(const QString &caption, QWidget *parent)
{
    // The caption is escaped because the anchor makes the label rich text. The "#" target leads
    // nowhere; it is there so that a click or a key press emits linkActivated.
    auto *l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()), parent);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

} // namespace

// The editor receives the form and this page before any control exists; the body then builds the
// page and makes the first clear.
F24EpEditorPage::F24EpEditorPage(DataModule &dm, QWidget *parent)
    : QWidget(parent), m_form(new F24EpForm(this)), m_editor(std::make_unique<F24EpArchiveEditor>(dm, *m_form, static_cast<ArchiveView &>(*this))),
      m_dm(dm)
{
    setObjectName(QStringLiteral("p_editep"));
    // The print methods go through this function object instead of calling ReportPreview
    // themselves, so a different preview can be put in its place. The drive is read from m_dm at
    // the moment of printing, not now.
    m_preview = [this](ReportLayout &report, const QString &title, const QString &pdfName, bool wholePage) {
        ReportPreview::run(report, title, pdfName, m_dm.drive, wholePage);
    };
    // The order matters. showColumn needs the controls that build() registers, cleared() needs the
    // list, the tabs and the lookup buttons, and the signal must be connected before the clear so
    // that what the clear sets in the form reaches the screen.
    build();
    connect(m_form, &F24EpForm::changed, this, &F24EpEditorPage::showColumn);
    bbt_pulepClick(); // a new page holds a cleared form
}

// Finds a control by its column; null when no control is bound to it.
QWidget *F24EpEditorPage::control(const QString &column) const
{
    return m_controls.value(column);
}

// Finds a control by its screen name, for instance "edt_tot_deb" for column "tot_deb"; null when
// the name stands for no bound column.
QWidget *F24EpEditorPage::field(const QString &controlName) const
{
    return m_controls.value(columnOf(controlName));
}

// Ties a control to a column. The object name serves field(), the "column" property tells
// eventFilter which default to propose, and m_controls lets showColumn find the widget. PickList
// is tested before QComboBox and DateMaskEdit before QLineEdit because the first cast that fits
// wins, and the derived types need their own handling.
void F24EpEditorPage::bind(QWidget *w, const QString &name)
{
    w->setObjectName(controlOf(name));
    w->setProperty("column", name);
    m_controls.insert(name, w);
    w->installEventFilter(this);
    if (auto *p = qobject_cast<PickList *>(w)) {
        // Here and below only activated and textEdited are connected. Qt emits them for the user's
        // actions and not for a text set by the program, so showColumn can write to a control
        // without starting a loop back into the form.
        connect(p, &QComboBox::activated, this, [this, p, name] { m_form->setText(name, p->text()); });
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        c->lineEdit()->installEventFilter(this);
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, name](const QString &t) { m_form->type(name, t); });
        connect(c, &QComboBox::activated, this, [this, c, name](int i) { m_form->type(name, c->itemText(i)); });
    } else if (auto *d = qobject_cast<DateMaskEdit *>(w)) {
        connect(d, &QLineEdit::textEdited, this, [this, d, name] { m_form->setText(name, d->maskText()); });
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // When the form refuses the typed text, the form's own value is put back at once, so that
        // screen and form do not drift apart.
        connect(e, &QLineEdit::textEdited, this, [this, e, name](const QString &t) {
            if (!m_form->type(name, t))
                showColumn(name, m_form->text(name));
        });
    }
}

// Receives the form's changes. Controls that take input are written only when their text differs,
// since setting the same text again would move the cursor of someone typing. A column without a
// control gives a null pointer, which fails every cast, and nothing happens.
void F24EpEditorPage::showColumn(const QString &column, const QString &text)
{
    QWidget *w = m_controls.value(column);
    if (auto *d = qobject_cast<DateMaskEdit *>(w)) {
        // The date control can be read with its mask or as plain text. If either reading already
        // equals the form's value, the control is left alone.
        if (d->maskText() != text && d->text() != text)
            d->setMaskText(text);
    } else if (auto *p = qobject_cast<PickList *>(w)) {
        if (p->text() != text)
            p->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->currentText() != text)
            c->setEditText(text);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // A value the program sets (a stored one, a default) may be longer than typing allows:
        // shown whole, so what is on screen is what is stored.
        const int limit = e->property("limit").toInt();
        // Must come before setText, because QLineEdit cuts a text to its maximum length. With a
        // limit of 3, a value of 5 characters raises the maximum to 5, and a later value of 2
        // brings it back to 3. Totals carry no "limit" property, which reads as 0, and are
        // skipped.
        if (limit > 0)
            e->setMaxLength(qMax(limit, int(text.size())));
        if (e->text() != text)
            e->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    }
}

// Makes the control for one field of one line and binds it, so the caller has only to place it.
// The kind is an f24ep::Kind passed as an int, and the limit has no effect on a section, which is
// picked from a list.
QWidget *F24EpEditorPage::makeLineControl(const QString &name, int kind, int limit, QWidget *parent)
{
    QWidget *w;
    if (f24ep::Kind(kind) == f24ep::Kind::Section) {
        auto *p = new PickList(parent);
        p->addItems(f24ep::sectionLabels());
        // Adding items to an empty combo box selects the first one. Setting an empty text takes
        // that choice back, so a new line starts without a section.
        p->setText(QString());
        p->setMinimumContentsLength(14);
        w = p;
    } else {
        auto *e = new QLineEdit(parent);
        e->setMaxLength(limit);
        // The typing limit is kept beside maxLength because showColumn raises maxLength for a
        // longer stored value and needs this number to restore it.
        e->setProperty("limit", limit);
        // Must run before the minimum width is taken from the maximum: a plain widget's maximum is
        // 16777215 pixels, and the field would be forced to that width.
        fieldstyle::fitWidth(e, limit);
        // Never squeezed below what the field holds: the 22 lines stand in a scrolling area.
        e->setMinimumWidth(e->maximumWidth());
        switch (f24ep::Kind(kind)) {
        case f24ep::Kind::Text:
            fieldstyle::upperCase(e);
            break;
        case f24ep::Kind::Digits:
            fieldstyle::digitsOnly(e);
            break;
        case f24ep::Kind::Amount:
            fieldstyle::amount(e);
            break;
        default:
            break;
        }
        w = e;
    }
    // Binding comes last, when the concrete type of the control is settled, since bind chooses its
    // connections by that type.
    bind(w, name);
    return w;
}

// Makes the small button that opens a pick for one line. unmarkAll and markedLine look up a button
// for each line and use it directly, so a tax and an entity button must be registered here for
// every line from 1 to kLines.
QToolButton *F24EpEditorPage::lookup(const QString &name, bool taxCode, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(kUnmarked);
    // Without focus of its own the button leaves the cursor in the field being edited, and a press
    // on it is no entry into another control.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(taxCode ? QStringLiteral("Scegli il codice tributo") : QStringLiteral("Scegli il codice ente"));
    m_lookups.insert(name, b);
    connect(b, &QToolButton::clicked, this,
            taxCode ? &F24EpEditorPage::taxCodeLookup : &F24EpEditorPage::entityCodeLookup);
    return b;
}

// Builds the left side: the grid of payment lines with its totals, then notes, payments on behalf
// of others and office codes. The widget has no parent yet; the scroll area takes it over in
// build().
QWidget *F24EpEditorPage::buildEditor()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);

    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(4);

    auto *detail = new QGroupBox(QStringLiteral("DETTAGLIO VERSAMENTO"), content);
    auto *grid = new QGridLayout(detail);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(4, 2, 4, 2);
    // This table drives the grid: field c stands in grid column c + 1, column 0 holding the line
    // number, and row 0 holds the captions.
    const QList<f24ep::LineField> &fields = f24ep::lineFields();
    for (int c = 0; c < fields.size(); ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(fields.at(c).caption), detail), 0, c + 1);
    // Lines count from 1, so one number serves as grid row, as part of the column name and as part
    // of the button name.
    for (int line = 1; line <= f24ep::kLines; ++line) {
        grid->addWidget(new QLabel(QString::number(line), detail), line, 0, Qt::AlignRight);
        for (int c = 0; c < fields.size(); ++c) {
            const f24ep::LineField &f = fields.at(c);
            QWidget *w = makeLineControl(f24ep::columnName(f, line), int(f.kind), f.limit, detail);
            const bool taxCode = QLatin1String(f.prefix) == QLatin1String("trib");
            if (taxCode || QLatin1String(f.prefix) == QLatin1String("ente")) {
                // Field and button share one grid cell through a wrapper, which keeps the captions
                // above their fields. Only the grid sees the wrapper: the control bound to the
                // column is still the line edit, because makeLineControl bound it before w is
                // replaced.
                auto *cell = new QWidget(detail);
                auto *h = new QHBoxLayout(cell);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(1);
                w->setParent(cell);
                h->addWidget(w);
                h->addWidget(lookup(buttonName(taxCode ? kTaxKind : kEntityKind, line), taxCode, cell));
                w = cell;
            }
            grid->addWidget(w, line, c + 1);
        }
    }
    // Totals under the amount and credit columns, the final balance under them.
    const int debitCol = int(fields.size()) - 1, totalsRow = f24ep::kLines + 1;
    // Totals are bound like any other column, so showColumn fills them when the form changes. They
    // are read-only and take no focus, so the user cannot type in them or reach them with Tab.
    auto total = [&](const char *name, bool balance) {
        auto *e = new QLineEdit(detail);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        fieldstyle::fitWidth(e, 14);
        fieldstyle::total(e);
        if (balance) {
            // The font is copied after the total style is applied, so bold is added to that style
            // instead of being replaced by it.
            QFont f = e->font();
            f.setBold(true);
            e->setFont(f);
        }
        bind(e, QLatin1String(name));
        return e;
    };
    // The positions rest on the debit and credit amounts being the last two line fields. With
    // seven fields in grid columns 1 to 7, debitCol is 6, the credit total goes to 7 and the label
    // to 5.
    grid->addWidget(new QLabel(QStringLiteral("TOTALI"), detail), totalsRow, debitCol - 1, Qt::AlignRight);
    grid->addWidget(total("tot_deb", false), totalsRow, debitCol);
    grid->addWidget(total("tot_cred", false), totalsRow, debitCol + 1);
    grid->addWidget(new QLabel(QStringLiteral("SALDO FINALE"), detail), totalsRow + 1, debitCol - 1, Qt::AlignRight);
    edt_tot_imp = total("tot_imp", true);
    grid->addWidget(edt_tot_imp, totalsRow + 1, debitCol);
    // The column after the last field holds nothing and takes the spare width, so the fields stay
    // packed to the left.
    grid->setColumnStretch(fields.size() + 1, 1);
    v->addWidget(detail);

    // Counterpart of makeLineControl for fields outside the lines. It records the limit in the
    // same property, which showColumn needs for values longer than typing allows.
    auto single = [&](const char *name, int limit, QWidget *parent) {
        auto *e = new QLineEdit(parent);
        e->setMaxLength(limit);
        e->setProperty("limit", limit);
        bind(e, QLatin1String(name));
        return e;
    };
    auto *notes = new QHBoxLayout;
    notes->addWidget(new QLabel(QStringLiteral("NOTE"), content));
    notes->addWidget(single("note", 1200, content), 1);
    Label119 = linkLabel(QStringLiteral("(vedi elenco)"), content);
    Label119->setObjectName(QStringLiteral("Label119"));
    connect(Label119, &QLabel::linkActivated, this, &F24EpEditorPage::Label119Click);
    notes->addWidget(Label119);
    v->addLayout(notes);

    auto *others = new QGroupBox(QStringLiteral("PAGAMENTI EFFETTUATI PER CONTO DI ALTRI SOGGETTI"), content);
    auto *o = new QHBoxLayout(others);
    cmb_altri = new QComboBox(others);
    cmb_altri->setEditable(true);
    cmb_altri->addItem(QStringLiteral("51"));
    cmb_altri->lineEdit()->setMaxLength(2);
    // The first item added becomes current and would show "51" on a form that has no such code, so
    // the text is emptied after the item is in.
    cmb_altri->setEditText(QString());
    cmb_altri->setMinimumContentsLength(3);
    fieldstyle::offeredList(cmb_altri);
    // Must follow setEditable: for a combo box that is not a PickList, bind uses lineEdit(), which
    // is null until the box is editable.
    bind(cmb_altri, QStringLiteral("codice_altri"));
    o->addWidget(cmb_altri);
    o->addWidget(single("descr_altri", 150, others), 2);
    o->addWidget(new QLabel(QStringLiteral("C.F. del soggetto per cui versare"), others));
    QLineEdit *cf = single("cf_altri", 16, others);
    fieldstyle::fitWidth(cf, 16);
    o->addWidget(cf);
    v->addWidget(others);

    auto *codes = new QHBoxLayout;
    // Each entry gives the caption, the column and the typing limit, which also sets the width of
    // the field. The column must be one the form knows, since typing is passed to it under that
    // name.
    const std::tuple<const char *, const char *, int> offices[] = {
        {"COD. UFF.", "cod_uff", 3},
        {"CODICE ATTO", "cod_atto", 11},
        {"IDENTIFICATIVO OPERAZIONE TRIBUTI LOCALI", "id_trib_loc", 18}};
    for (const auto &[caption, name, limit] : offices) {
        codes->addWidget(new QLabel(QLatin1String(caption), content));
        QLineEdit *e = single(name, limit, content);
        fieldstyle::fitWidth(e, limit);
        codes->addWidget(e);
    }
    codes->addStretch();
    v->addLayout(codes);
    v->addStretch();
    return content;
}

// Builds the right side, a tab widget with the archive list and its search filters in front and
// three pick pages behind it. The pick pages are filled from their own datasets and feed the lines
// of the editor on the left.
QWidget *F24EpEditorPage::buildArchive()
{
    pgc_editep = new QTabWidget(this);
    pgc_editep->setObjectName(QStringLiteral("pgc_editep"));
    auto page = [this](const char *name, const QString &caption) {
        auto *w = new QWidget(pgc_editep);
        w->setObjectName(QLatin1String(name));
        pgc_editep->addTab(w, caption);
        return w;
    };
    p_elef24ep = page("p_elef24ep", QStringLiteral("ELENCO F24"));
    auto *list = new QVBoxLayout(p_elef24ep);
    auto *frame = new QGroupBox(QStringLiteral("ARCHIVIO F24 (Enti Pubblici)"), p_elef24ep);
    auto *fl = new QVBoxLayout(frame);
    auto *hint = new QLabel(QStringLiteral("Ogni riga sotto elencata corrisponde ad un F24 distinguibile dalle colonne "
                                           "\"Data\" e \"Tot. importo\""),
                            frame);
    hint->setWordWrap(true);
    fl->addWidget(hint);
    dbg_f24ep = new DatasetGrid(m_dm.t_f24ep, frame);
    dbg_f24ep->setObjectName(QStringLiteral("dbg_f24ep"));
    dbg_f24ep->setHeadings(listHeading);
    dbg_f24ep->setLeadingColumns({QStringLiteral("id"), QStringLiteral("data"), QStringLiteral("tot_imp")});
    fl->addWidget(dbg_f24ep, 1);
    lbl_elenco = new QLabel(frame);
    lbl_elenco->setObjectName(QStringLiteral("lbl_elenco"));
    fl->addWidget(lbl_elenco);
    // The footer text is worked out when the grid asks for it. If the database step fails, the
    // summary stays empty.
    dbg_f24ep->setFooter(lbl_elenco, [this] {
        QString summary;
        dbStep([&] { summary = F24EpArchive(m_dm).listSummary(); });
        return summary;
    });
    lbl_ricalcolo = new QLabel(frame);
    lbl_ricalcolo->setObjectName(QStringLiteral("lbl_ricalcolo"));
    lbl_ricalcolo->setWordWrap(true);
    lbl_ricalcolo->setStyleSheet(QStringLiteral("color: red;"));
    fl->addWidget(lbl_ricalcolo);
    list->addWidget(frame, 1);

    auto *filters = new QGroupBox(QStringLiteral("FILTRI  DI  RICERCA"), p_elef24ep);
    auto *g = new QGridLayout(filters);
    auto button = [filters](const char *name, const QString &caption, const QString &tip = QString()) {
        auto *b = new QPushButton(caption, filters);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        return b;
    };
    mke_dal = new DateMaskEdit(filters);
    mke_dal->setObjectName(QStringLiteral("mke_dal"));
    mke_al = new DateMaskEdit(filters);
    mke_al->setObjectName(QStringLiteral("mke_al"));
    // The two search dates are not bound to a column. They get the event filter here so that
    // eventFilter can propose dates on entry, and it knows them by pointer. The sample text has
    // one digit more than a full date, which leaves some room beside it.
    for (DateMaskEdit *d : {mke_dal, mke_al}) {
        d->setFixedWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
        d->installEventFilter(this);
    }
    BitBtn5 = button("BitBtn5", QStringLiteral("X"), QStringLiteral("Pulisci date"));
    BitBtn5->setFixedWidth(BitBtn5->fontMetrics().horizontalAdvance(QStringLiteral("XX")) + 16);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Dal"), filters));
    dates->addWidget(mke_dal);
    dates->addWidget(new QLabel(QStringLiteral("al"), filters));
    dates->addWidget(mke_al);
    dates->addWidget(BitBtn5);
    lbl_anno_prec = linkLabel(QStringLiteral("Anno precedente"), filters);
    lbl_anno_prec->setObjectName(QStringLiteral("lbl_anno_prec"));
    lbl_anno_prec->setToolTip(QStringLiteral("Inserisci in automatico le date da Gennaio a Dicembre dell'anno precedente"));
    dates->addStretch();
    g->addLayout(dates, 0, 0, 1, 3);
    g->addWidget(lbl_anno_prec, 1, 1);
    edt_cerca_note = new QLineEdit(filters);
    edt_cerca_note->setObjectName(QStringLiteral("edt_cerca_note"));
    edt_cerca_note->setMaxLength(150);
    BitBtn6 = button("BitBtn6", QStringLiteral("X"), QStringLiteral("Pulisci note"));
    // The width can be read already because setFixedWidth resized BitBtn5 at once; a button
    // without a fixed width would still report its size from before the layout.
    BitBtn6->setFixedWidth(BitBtn5->width());
    g->addWidget(new QLabel(QStringLiteral("Note"), filters), 2, 0);
    g->addWidget(edt_cerca_note, 2, 1);
    g->addWidget(BitBtn6, 2, 2);
    cmb_cerca_trib = new QComboBox(filters);
    cmb_cerca_trib->setObjectName(QStringLiteral("cmb_cerca_trib"));
    cmb_cerca_trib->setEditable(true);
    cmb_cerca_trib->lineEdit()->setMaxLength(10);
    fieldstyle::offeredList(cmb_cerca_trib);
    auto *code = new QHBoxLayout;
    code->addWidget(cmb_cerca_trib);
    code->addWidget(new QLabel(QStringLiteral("(attivo solo nella stampa)"), filters));
    code->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Tributo"), filters), 3, 0);
    g->addLayout(code, 3, 1, 1, 2);
    ckb_doppi = new QCheckBox(QStringLiteral("Escludi F24 con stessa data e stesso importo"), filters);
    ckb_doppi->setObjectName(QStringLiteral("ckb_doppi"));
    g->addWidget(ckb_doppi, 4, 0, 1, 3);
    sbt_filtri_f24ep = button("sbt_filtri_f24ep", QStringLiteral("Esegui filtri di ricerca"));
    BitBtn4 = button("BitBtn4", QStringLiteral("Riepilogo totale di tutti i codici tributo"));
    BitBtn8 = button("BitBtn8", QStringLiteral("Riepilogo date/importi singolo Tributo"));
    g->addWidget(sbt_filtri_f24ep, 5, 0, 1, 3);
    g->addWidget(BitBtn4, 6, 0, 1, 3);
    g->addWidget(BitBtn8, 7, 0, 1, 3);
    list->addWidget(filters);

    p_tribep = page("p_tribep", QStringLiteral("Codici tributo"));
    SMDBGrid2 = new DatasetGrid(m_dm.t_mod, p_tribep);
    SMDBGrid2->setHeadings(listheadings::taxCodes);
    SMDBGrid2->setObjectName(QStringLiteral("SMDBGrid2"));
    (new QVBoxLayout(p_tribep))->addWidget(SMDBGrid2);

    p_comep = page("p_comep", QStringLiteral("Comuni"));
    auto *com = new QVBoxLayout(p_comep);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Cerca comune"), p_comep));
    edt_ccom_ep = new QLineEdit(p_comep);
    edt_ccom_ep->setObjectName(QStringLiteral("edt_ccom_ep"));
    search->addWidget(edt_ccom_ep);
    sbt_ccom_ep = new QPushButton(QStringLiteral("Cerca"), p_comep);
    sbt_ccom_ep->setObjectName(QStringLiteral("sbt_ccom_ep"));
    search->addWidget(sbt_ccom_ep);
    com->addLayout(search);
    SMDBGrid3 = new DatasetGrid(m_dm.t_com, p_comep);
    SMDBGrid3->setHeadings(listheadings::municipalities);
    SMDBGrid3->setObjectName(QStringLiteral("SMDBGrid3"));
    com->addWidget(SMDBGrid3);

    p_reg = page("p_reg", QStringLiteral("Regioni o PR auton."));
    dbg_reg = new DatasetGrid(m_dm.t_reg, p_reg);
    dbg_reg->setHeadings(listheadings::regions);
    dbg_reg->setObjectName(QStringLiteral("dbg_reg"));
    (new QVBoxLayout(p_reg))->addWidget(dbg_reg);
    // The pick tabs are hidden and not removed, so indexOf still finds them when showPick or
    // closeLookup needs them.
    for (QWidget *p : {p_tribep, p_comep, p_reg})
        pgc_editep->setTabVisible(pgc_editep->indexOf(p), false);
    for (DatasetGrid *grid : {SMDBGrid2, SMDBGrid3, dbg_reg})
        grid->setPickList(true);

    // A click on a row has a different meaning on each grid: the archive loads the form into the
    // editor, the others fill the marked line and close their page.
    connect(dbg_f24ep, &DatasetGrid::rowClicked, this, &F24EpEditorPage::dbg_f24epCellClick);
    connect(SMDBGrid2, &DatasetGrid::rowClicked, this, &F24EpEditorPage::SMDBGrid2CellClick);
    connect(SMDBGrid3, &DatasetGrid::rowClicked, this, &F24EpEditorPage::SMDBGrid3CellClick);
    connect(dbg_reg, &DatasetGrid::rowClicked, this, &F24EpEditorPage::dbg_regCellClick);
    // The button and the Return key run the same municipality search.
    connect(sbt_ccom_ep, &QPushButton::clicked, this, &F24EpEditorPage::sbt_ccom_epClick);
    connect(edt_ccom_ep, &QLineEdit::returnPressed, this, &F24EpEditorPage::sbt_ccom_epClick);
    connect(sbt_filtri_f24ep, &QPushButton::clicked, this, &F24EpEditorPage::sbt_filtri_f24epClick);
    connect(BitBtn5, &QPushButton::clicked, this, &F24EpEditorPage::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &F24EpEditorPage::BitBtn6Click);
    connect(BitBtn4, &QPushButton::clicked, this, &F24EpEditorPage::BitBtn4Click);
    connect(BitBtn8, &QPushButton::clicked, this, &F24EpEditorPage::BitBtn8Click);
    connect(lbl_anno_prec, &QLabel::linkActivated, this, &F24EpEditorPage::lbl_anno_precClick);
    return pgc_editep;
}

// Puts the page together: command bars on top, the editor and the archive side by side below. It
// runs once, from the constructor, and must finish before the form is first cleared.
void F24EpEditorPage::build()
{
    auto *bar = new QHBoxLayout;
    mke_dataep = new DateMaskEdit(this);
    mke_dataep->setFixedWidth(mke_dataep->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    bind(mke_dataep, QStringLiteral("data"));
    // The form's number has a bound label that stays hidden and stands in no layout. It takes the
    // value of column "id" like any other control and can be found through control() or field().
    lbl_idf24ep = new QLabel(this);
    lbl_idf24ep->hide();
    bind(lbl_idf24ep, QStringLiteral("id"));
    lbl_modello = new QLabel(this);
    lbl_modello->setObjectName(QStringLiteral("lbl_modello"));
    fieldstyle::heading(lbl_modello);
    bar->addWidget(lbl_modello);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Data versamento F24 EP"), this));
    bar->addWidget(mke_dataep);
    // Gives each button its object name along with its caption, so a button can be found by name.
    auto button = [this](const char *name, const QString &caption, const QString &hint = QString()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        return b;
    };
    bbt_delep = button("bbt_delep", QStringLiteral("Elimina"));
    bbt_modep = button("bbt_modep", QStringLiteral("Modifica"));
    bbt_insep = button("bbt_insep", QStringLiteral("Inserisci"));
    bbt_pulep = button("bbt_pulep", QStringLiteral("Pulisci"));
    bbt_staf24ep = button("bbt_staf24ep", QStringLiteral("Stampa F24 selezionato"), QStringLiteral("Stampa l'F24 selezionato"));
    BitBtn10 = button("BitBtn10", QStringLiteral("Esci"));
    BitBtn11 = button("BitBtn11", QStringLiteral("Elimina tutti F24 EP"));
    bbt_online = button("bbt_online", QStringLiteral("Crea File trasmissione Online"),
                        QStringLiteral("Crea il file per la trasmissione online"));
    for (QPushButton *b : {bbt_insep, bbt_modep, bbt_delep, bbt_pulep, BitBtn10})
        bar->addWidget(b);
    bar->addStretch();
    auto *printBar = new QHBoxLayout;
    for (QPushButton *b : {bbt_staf24ep, bbt_online, BitBtn11})
        printBar->addWidget(b);
    ckb_data_sta3 = new QCheckBox(QStringLiteral("Stampare la data sul modello F24"), this);
    ckb_data_sta3->setObjectName(QStringLiteral("ckb_data_sta3"));
    ckb_data_sta3->setChecked(true);
    printBar->addWidget(ckb_data_sta3);
    auto *note = new QLabel(QStringLiteral("<b>NOTA:</b> compilare i campi di cui sotto in sequenza, ovvero prima "
                                           "Sezione, poi Tributo, Codice e così via, attenendosi ai dati proposti"),
                            this);
    note->setWordWrap(true);
    printBar->addSpacing(12);
    printBar->addWidget(note, 1);

    ScrollBox2 = new QScrollArea(this);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    // The content grows with the area, and scroll bars appear only when it needs more than its
    // minimum. setWidget also takes ownership of what buildEditor returns.
    ScrollBox2->setWidgetResizable(true);
    ScrollBox2->setWidget(buildEditor());
    QWidget *archive = buildArchive();
    archive->setMinimumWidth(340);

    // The user gives the list more room, or the lines, by dragging the divider.
    auto *main = new QSplitter(Qt::Horizontal, this);
    main->addWidget(ScrollBox2);
    main->addWidget(archive);
    // When the window is resized the extra width goes to the lines, which have stretch 1, while
    // the archive with stretch 0 keeps its width.
    main->setStretchFactor(0, 1);
    main->setStretchFactor(1, 0);
    main->setSizes({1000, 400});
    // Neither side can be dragged down to nothing, so the list and the lines both stay reachable.
    main->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(printBar);
    layout->addWidget(main, 1);

    connect(bbt_insep, &QPushButton::clicked, this, &F24EpEditorPage::bbt_insepClick);
    connect(bbt_modep, &QPushButton::clicked, this, &F24EpEditorPage::bbt_modepClick);
    connect(bbt_delep, &QPushButton::clicked, this, &F24EpEditorPage::bbt_delepClick);
    connect(bbt_pulep, &QPushButton::clicked, this, &F24EpEditorPage::bbt_pulepClick);
    connect(bbt_staf24ep, &QPushButton::clicked, this, &F24EpEditorPage::bbt_staf24epClick);
    connect(bbt_online, &QPushButton::clicked, this, &F24EpEditorPage::bbt_onlineClick);
    connect(BitBtn11, &QPushButton::clicked, this, &F24EpEditorPage::BitBtn11Click);
    // The page does not close itself; it emits a signal and leaves the closing to whoever is
    // connected.
    connect(BitBtn10, &QPushButton::clicked, this, &F24EpEditorPage::closeRequested);
}

// Watches the focus of the bound controls and of the two search dates. It proposes values but does
// not consume the event, which goes on to the control as usual.
bool F24EpEditorPage::eventFilter(QObject *watched, QEvent *e)
{
    // Only the user entering a field proposes its default: focus coming back after a
    // message or from another window leaves what is there.
    const auto entered = [e] {
        switch (static_cast<QFocusEvent *>(e)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            return true;
        default:
            return false;
        }
    };
    // The type must be tested first: entered() casts the event to QFocusEvent, which is valid only
    // for a focus event.
    if (e->type() == QEvent::FocusIn && entered()) {
        const QDate today = QDate::currentDate();
        // On 20/05/2024 an empty start date becomes 01/01/2024 and an empty end date 20/05/2024. A
        // search date already filled falls through to enterDefault with an empty column name,
        // which matches no control and changes nothing.
        if (watched == mke_dal && emptyMask(mke_dal->maskText()))
            mke_dal->setMaskText(QStringLiteral("01/01/%1").arg(today.year()));
        else if (watched == mke_al && emptyMask(mke_al->maskText()))
            mke_al->setMaskText(today.toString(QStringLiteral("dd/MM/yyyy")));
        else
            enterDefault(watched->property("column").toString());
    }
    return QWidget::eventFilter(watched, e);
}

// Proposes a value for the field just entered. Columns without a control or without a default
// leave at once, so that moving through the form does not read the database needlessly.
void F24EpEditorPage::enterDefault(const QString &column)
{
    if (!m_controls.contains(column) || !f24ep::hasEnterDefault(column))
        return;
    // The paying body is read afresh: the registry may have changed since the window opened.
    QVariantMap ente;
    // The payment date needs nothing from the paying body and is proposed without a database read.
    // For the other columns a failed read ends here, with no proposal.
    if (column != QLatin1String("data") && !dbStep([&] { ente = EnteArchive(m_dm).row(); }))
        return;
    // The form is passed along because a default may depend on what is already filled in. No value
    // means there is nothing to propose, and the field keeps its text.
    if (const auto d = f24ep::enterDefault(column, *m_form, QDate::currentDate(), ente)) {
        m_form->setText(column, *d);
        // Must follow setText: the control receives the proposed text from the form's changed
        // signal and has to hold it before it is selected.
        fieldstyle::selectProposed(m_controls.value(column));
    }
}

// Puts the archive side back to its starting state: search dates from 1 January to today, pick
// pages hidden, the list in front. The dates are only filled in; no filter is run here.
void F24EpEditorPage::prepareShow(const QDate &today)
{
    mke_dal->setMaskText(QStringLiteral("01/01/%1").arg(today.year()));
    mke_al->setMaskText(today.toString(QStringLiteral("dd/MM/yyyy")));
    for (QWidget *p : {p_tribep, p_comep, p_reg})
        pgc_editep->setTabVisible(pgc_editep->indexOf(p), false);
    pgc_editep->setCurrentWidget(p_elef24ep);
    // With the flag down, the next municipality pick loads the whole list again instead of keeping
    // an earlier search.
    m_municipalitiesSearched = false;
}

void F24EpEditorPage::showArchiveEnd()
{
    // The grid must show the current rows before one of them is selected or the end is scrolled
    // to.
    dbg_f24ep->refresh();
    // The last forms in sight; highlighted is only the form the editor holds.
    if (m_form->id())
        selectInList(m_form->id());
    else
        dbg_f24ep->showEnd();
}

bool F24EpEditorPage::isChanged() const
{
    return m_editor->isChanged();
}

// Takes the search fields as they stand, unchecked; sbt_filtri_f24epClick has them judged by
// filterProblem. The option to leave out duplicates is not part of the filter and is passed on its
// own by BitBtn4Click.
F24EpFilter F24EpEditorPage::filter() const
{
    return {mke_dal->maskText(), mke_al->maskText(), edt_cerca_note->text(), cmb_cerca_trib->currentText()};
}

// Runs the list's query again. With no query set yet it opens the full list; otherwise it repeats
// the last one, so a filter in force stays in force. The grid is refreshed even after a failure,
// and the result tells the caller whether the rows are current.
bool F24EpEditorPage::reopenArchive()
{
    const bool ok = dbStep([&] {
        if (m_dm.t_f24ep.selectText().isEmpty())
            F24EpArchive(m_dm).openList();
        else
            m_dm.t_f24ep.reopen();
    });
    dbg_f24ep->refresh();
    selectInList(m_form->id()); // highlighted: the form on screen, or none
    return ok;
}

void F24EpEditorPage::showInList(int id)
{
    lbl_ricalcolo->setText(m_form->recomputedTotals()); // a store keeps them: gone
    // reopenArchive highlights the form on screen; the row asked for is selected afterwards, as
    // its id may be another one, and only if the rows could be read.
    if (reopenArchive())
        selectInList(id);
}

// Highlights the row with this id. An id of 0 means no stored form and skips the search; that
// case, and an id the current filter leaves out, both clear the highlight.
void F24EpEditorPage::selectInList(int id)
{
    // locate moves the dataset to the record, and only then does recNo give the row to select.
    if (id && m_dm.t_f24ep.locate(QStringLiteral("id"), QString::number(id)))
        dbg_f24ep->selectRow(m_dm.t_f24ep.recNo());
    else
        dbg_f24ep->clearSelection();
}

void F24EpEditorPage::showHeading(const QString &heading)
{
    // The test covers a heading that arrives before build() has made the label.
    if (lbl_modello)
        lbl_modello->setText(heading);
}

// Brings the list and the notice about recomputed totals in line with the form, which must already
// hold the loaded id.
void F24EpEditorPage::loaded()
{
    selectInList(m_form->id()); // the clear before the load took the highlight away
    lbl_ricalcolo->setText(m_form->recomputedTotals());
}

void F24EpEditorPage::cleared()
{
    dbg_f24ep->clearSelection(); // a new form is no row of the list
    lbl_ricalcolo->clear();
    // A pick left open would fill a line of the next form.
    closeLookup();
    pgc_editep->setCurrentWidget(p_elef24ep);
}

// The answer decides only whether the form is printed. The result is true either way, so a refusal
// does not count as a failure.
bool F24EpEditorPage::offerPrint()
{
    if (Dialogs::get().question(QStringLiteral("Stampare %1?").arg(m_editor->formName())))
        bbt_staf24epClick();
    return true;
}

void F24EpEditorPage::dbg_f24epCellClick()
{
    // The id comes from the dataset's current record, so the dataset must stand on the clicked
    // row. A click on a closed or empty list does nothing.
    if (m_dm.t_f24ep.isOpen() && !m_dm.t_f24ep.isEmpty())
        m_editor->load(m_dm.t_f24ep.value(QStringLiteral("id")).toInt());
}

// Besides the button, the constructor uses this for the first empty form and bbt_staf24epClick
// uses it after printing.
void F24EpEditorPage::bbt_pulepClick()
{
    m_editor->clear();
}

// This and the handlers below only hand over to the editor, which works on the form and sends its
// results back to the page.
void F24EpEditorPage::bbt_insepClick()
{
    m_editor->insert();
}

void F24EpEditorPage::bbt_modepClick()
{
    m_editor->update();
}

void F24EpEditorPage::bbt_delepClick()
{
    m_editor->remove();
}

void F24EpEditorPage::BitBtn11Click()
{
    m_editor->removeAll();
}

void F24EpEditorPage::Label119Click()
{
    // Production writes one order per entry, each after a carriage return.
    QString notes = m_form->text(QStringLiteral("note"));
    // The pair must be replaced before the single return. "A\r\nB" becomes "A\nB"; in the other
    // order it would become "A\n\nB", with an empty line between two orders.
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Trimming removes the line break that stands in front of the first order.
    Dialogs::get().plain(notes.trimmed());
}

// Runs the search and tells whether the list now matches the filter. False covers both a filter
// with a problem, which is shown to the user, and a failed query, so the summaries can stop in
// either case.
bool F24EpEditorPage::sbt_filtri_f24epClick()
{
    const F24EpFilter f = filter();
    if (const QString problem = f24ep::filterProblem(f); !problem.isEmpty()) {
        Dialogs::get().plain(problem);
        return false;
    }
    const bool ok = dbStep([&] { F24EpArchive(m_dm).openFiltered(f); });
    dbg_f24ep->refresh();
    // The new rows may no longer contain the form on screen; then the highlight is cleared while
    // the form itself stays in the editor.
    selectInList(m_form->id());
    return ok;
}

// Emptying the dates runs the search again at once, so the list shows the effect; BitBtn6Click
// does the same for the notes.
void F24EpEditorPage::BitBtn5Click()
{
    mke_dal->setMaskText(QString());
    mke_al->setMaskText(QString());
    sbt_filtri_f24epClick();
}

void F24EpEditorPage::BitBtn6Click()
{
    edt_cerca_note->clear();
    sbt_filtri_f24epClick();
}

// Only fills in the dates, after asking; the search starts when the user presses its button.
// During 2025 the range is 01/01/2024 to 31/12/2024.
void F24EpEditorPage::lbl_anno_precClick()
{
    const int y = QDate::currentDate().year() - 1;
    // One arg call is enough, since QString::arg replaces every occurrence of the lowest numbered
    // place marker.
    if (!Dialogs::get().question(QStringLiteral("Inserire in automatico le date dal 01/01/%1 al 31/12/%1").arg(y)))
        return;
    mke_dal->setMaskText(QStringLiteral("01/01/%1").arg(y));
    mke_al->setMaskText(QStringLiteral("31/12/%1").arg(y));
}

// Lookups: a press marks its line among the buttons of its kind; a pick fills the marked line.

void F24EpEditorPage::mark(const QString &button)
{
    // In "sbt_t12" the character at index 4 is 't'. Only the buttons of that kind are reset before
    // the new mark, so at most one line of a kind is marked and the other kind keeps its own.
    const QChar kind = button.at(4);
    unmarkAll(kind);
    if (QToolButton *b = m_lookups.value(button))
        b->setText(kMarked);
}

void F24EpEditorPage::unmarkAll(QChar kind)
{
    for (int line = 1; line <= f24ep::kLines; ++line)
        m_lookups.value(buttonName(kind, line))->setText(kUnmarked);
}

// Returns the line that waits for a pick, or 0 if there is none. Lines start at 1, so callers can
// test the number directly.
int F24EpEditorPage::markedLine(QChar kind) const
{
    for (int line = 1; line <= f24ep::kLines; ++line)
        if (m_lookups.value(buttonName(kind, line))->text() == kMarked)
            return line;
    return 0;
}

void F24EpEditorPage::showPick(QWidget *page)
{
    // The tab is made visible before it becomes current, so that the page in front has a tab to
    // show.
    pgc_editep->setTabVisible(pgc_editep->indexOf(page), true);
    pgc_editep->setCurrentWidget(page);
}

void F24EpEditorPage::hidePick(QWidget *page)
{
    // Goes to the list first and hides the tab afterwards; hiding the current tab would leave the
    // choice of the next page to the tab widget.
    pgc_editep->setCurrentWidget(p_elef24ep);
    pgc_editep->setTabVisible(pgc_editep->indexOf(page), false);
}

// Gives up a pick in progress without filling anything. The marks are removed along with the page,
// so that a later pick cannot land on the old line. The result tells whether a pick page was open
// at all.
bool F24EpEditorPage::closeLookup()
{
    bool closed = false;
    for (QWidget *p : {p_tribep, p_comep, p_reg}) {
        const int i = pgc_editep->indexOf(p);
        if (pgc_editep->isTabVisible(i)) {
            pgc_editep->setTabVisible(i, false);
            closed = true;
        }
    }
    if (closed) {
        unmarkAll(kTaxKind);
        unmarkAll(kEntityKind);
        pgc_editep->setCurrentWidget(p_elef24ep);
    }
    return closed;
}

void F24EpEditorPage::taxCodeLookup()
{
    const QString name = sender() ? sender()->objectName() : QString();
    const int line = name.mid(5).toInt();
    mark(name);
    ShowTaxCodesForSection(m_form->text(f24ep::columnName("sez", line)));
}

// Offers the codes of the line's section, or all codes when it has none. The test trims first
// because bbt_onlineClick fills empty sections with a blank, which must count as empty. The
// comparison ignores case, both sides being in upper case.
void F24EpEditorPage::ShowTaxCodesForSection(const QString &section)
{
    const bool reopened = section.trimmed().isEmpty()
                              ? SMDBGrid2->reopen(QStringLiteral("select sez, sezione, codice, tributo, id from modalita "
                                                                 "ORDER BY sez,sezione,codice"))
                              : SMDBGrid2->reopen(QStringLiteral("select sez, sezione, codice, tributo, id from modalita "
                                                                 "where upper(sezione)=? ORDER BY sez,sezione,codice"),
                                                  {section.toUpper()});
    // The page opens only if the query worked, so the user is not offered codes left from another
    // section.
    if (reopened)
        showPick(p_tribep);
}

// Copies the chosen code into the marked line through the form, which in turn updates the control.
// Without a marked line the click fills nothing and just closes the pick.
void F24EpEditorPage::SMDBGrid2CellClick()
{
    if (!m_dm.t_mod.isOpen() || m_dm.t_mod.isEmpty())
        return;
    if (const int line = markedLine(kTaxKind))
        m_form->setText(f24ep::columnName("trib", line), m_dm.t_mod.value(QStringLiteral("codice")).toString());
    unmarkAll(kTaxKind);
    hidePick(p_tribep);
}

// Same steps as taxCodeLookup, but the mark falls on the entity buttons and the section decides
// what kind of pick follows.
void F24EpEditorPage::entityCodeLookup()
{
    const QString name = sender() ? sender()->objectName() : QString();
    const int line = name.mid(5).toInt();
    mark(name);
    LookupEntityCode(m_form->text(f24ep::columnName("sez", line)));
}

// The first letter of the section, as 'F' in "F) ERARIO", decides how the entity code is found.
// Three letters take an office code from the paying body's row, two only show a message, 'R' and
// 'S' open a list, and any other letter does nothing.
void F24EpEditorPage::LookupEntityCode(const QString &section)
{
    Dialogs &d = Dialogs::get();
    const QString s = section.trimmed();
    if (s.isEmpty()) {
        d.information(QStringLiteral("Indicare prima la sezione!"));
        return;
    }
    const QChar letter = s.at(0);
    // Holds the column of the paying body's row for this letter, for instance "sede_inail" for
    // 'N'. Null means that the code does not come from that row, and the branches below decide.
    const char *office = letter == QLatin1Char('I')   ? "sede_inps"
                         : letter == QLatin1Char('N') ? "sede_inail"
                         : letter == QLatin1Char('Q') ? "sede_inail2"
                                                      : nullptr;
    if (office) {
        QVariantMap ente;
        // If the row cannot be read the line keeps the entity code it had.
        if (!dbStep([&] { ente = EnteArchive(m_dm).row(); }))
            return;
        if (const int line = markedLine(kEntityKind))
            m_form->setText(f24ep::columnName("ente", line), ente.value(QLatin1String(office)).toString());
        // The value is already in the line and no page opens, so the mark is taken off here
        // instead of in a grid click.
        unmarkAll(kEntityKind);
    } else if (letter == QLatin1Char('F')) {
        d.information(QStringLiteral("Non è necessario indicare alcun dato se la sezione è \"F) ERARIO\""));
    } else if (letter == QLatin1Char('W')) {
        d.information(QStringLiteral("Per la sezione \"W) Contributi Fondi Pensione T.AA.\" indicare il codice "
                                     "manualmente!"));
    } else if (letter == QLatin1Char('R')) {
        // The regions are shown from their dataset as it stands; unlike the municipalities they
        // are not queried again here.
        dbg_reg->refresh();
        showPick(p_reg);
    } else if (letter == QLatin1Char('S')) {
        // A search made for an earlier pick stays; otherwise the whole list, placeholders left out.
        if (!m_municipalitiesSearched && !SMDBGrid3->reopen(kMunicipalities))
            return;
        SMDBGrid3->refresh();
        showPick(p_comep);
    }
}

// Writes the municipality's id as it is stored, without the padding that dbg_regCellClick applies
// to regions.
void F24EpEditorPage::SMDBGrid3CellClick()
{
    if (!m_dm.t_com.isOpen() || m_dm.t_com.isEmpty())
        return;
    if (const int line = markedLine(kEntityKind))
        m_form->setText(f24ep::columnName("ente", line), m_dm.t_com.value(QStringLiteral("id")).toString());
    unmarkAll(kEntityKind);
    hidePick(p_comep);
}

void F24EpEditorPage::dbg_regCellClick()
{
    if (!m_dm.t_reg.isOpen() || m_dm.t_reg.isEmpty())
        return;
    // Trimmed first because the length decides the padding: "5" becomes "05", while "12" is kept.
    // With trailing blanks a single digit would be missed.
    const QString id = m_dm.t_reg.value(QStringLiteral("id")).toString().trimmed();
    if (const int line = markedLine(kEntityKind))
        m_form->setText(f24ep::columnName("ente", line), id.size() == 1 ? QStringLiteral("0") + id : id);
    unmarkAll(kEntityKind);
    hidePick(p_reg);
}

void F24EpEditorPage::sbt_ccom_epClick()
{
    // Searches the typed text anywhere in the name, in lower case on both sides, with the same
    // exclusions as kMunicipalities; an empty text lists them all. The CAST gives the parameter a
    // type within the concatenation. The flag is set only when the query works, so after a failure
    // the next pick loads the full list.
    m_municipalitiesSearched = SMDBGrid3->reopen(
        QStringLiteral("select ID, Reg, Comune, Coreg from comuni WHERE Reg<>'' AND id<>'0' AND "
                       "LOWER(comune) LIKE '%' || CAST(? AS VARCHAR(200)) || '%' ORDER BY Reg,Comune"),
        {edt_ccom_ep->text().toLower()});
}

// Printing, the summaries and the telematic file.

void F24EpEditorPage::bbt_staf24epClick()
{
    Dialogs &d = Dialogs::get();
    // An id of 0 means that the editor holds no stored form, and printing needs one.
    if (!m_form->id()) {
        d.information(QStringLiteral("Selezionare prima il modello F24 EP da stampare!"));
        return;
    }
    if (row_loaded && !d.question(QStringLiteral("Stampare %1?").arg(m_editor->formName())))
        return;
    // The paper shows the stored form, the telematic file the one on screen: say so when they differ.
    if (isChanged()
        && !d.questionDefaultNo(QStringLiteral("Le modifiche sullo schermo non sono memorizzate: la stampa riporta il "
                                               "modello F24 EP memorizzato (per stamparle premere prima "
                                               "\"Modifica\").\nStampare comunque?")))
        return;
    // The paper shows the stored form, as the archive holds it now.
    std::optional<QVariantMap> row;
    QVariantMap ente;
    // The form and the paying body are read in one step: if either read fails, nothing is printed.
    if (!dbStep([&] {
            row = F24EpArchive(m_dm).row(m_form->id());
            ente = EnteArchive(m_dm).row();
        }))
        return;
    // The read can succeed and still find no row for this id. The user is told which form it was,
    // and the page stays as it is.
    if (!row) {
        d.warning(QStringLiteral("Il modello F24 EP numero %1 non è più nell'archivio (eliminato da un'altra "
                                 "postazione?): non stampato.")
                      .arg(m_form->id()));
        return;
    }
    // The report takes a list of rows; here it has the single form just read. The check box
    // decides whether the date is printed.
    F24EpReport report({*row}, ente, ckb_data_sta3->isChecked());
    // For form 12 the proposed file name is "F24EP-12.pdf".
    m_preview(report, QStringLiteral("Modello F24"), QStringLiteral("F24EP-") + QString::number(m_form->id()) + QStringLiteral(".pdf"),
              false);
    // Printing goes on to the telematic file, which asks its own question. Whatever the answer,
    // the steps below still run, because the handler returns nothing.
    bbt_onlineClick();
    // The list shows the whole archive again.
    dbStep([&] { F24EpArchive(m_dm).openList(); });
    dbg_f24ep->refresh();
    selectInList(m_form->id());
    // Comes last, since clearing the form loses the id that the file and the highlight above still
    // need.
    if (row_loaded)
        bbt_pulepClick();
}

// Prints rows that the caller has already read, so it needs no form in the editor and reads
// nothing from the archive itself.
void F24EpEditorPage::previewForms(const QList<QVariantMap> &rows, const QVariantMap &ente)
{
    F24EpReport report(rows, ente, ckb_data_sta3->isChecked());
    m_preview(report, QStringLiteral("Modello F24"), QStringLiteral("F24EP.pdf"), false);
}

// Creates the telematic file for the form in the editor. Three things can stop it before anything
// is written: no stored form, the user's refusal, or storeForFile not succeeding.
void F24EpEditorPage::bbt_onlineClick()
{
    Dialogs &d = Dialogs::get();
    if (!m_form->id()) {
        d.information(QStringLiteral("Selezionare prima il modello F24 EP da stampare!"));
        return;
    }
    if (!d.question(QStringLiteral("Creare il file per la trasmissione online dell'F24 EP?")))
        return;
    // The file comes from the stored form, as the paper does.
    if (!m_editor->storeForFile())
        return;
    // Empty sections are written as a blank, and shown so; not a change of the user's.
    for (int line = 1; line <= f24ep::kLines; ++line)
        if (m_form->text(f24ep::columnName("sez", line)).isEmpty())
            m_form->setText(f24ep::columnName("sez", line), QStringLiteral(" "));
    // Must follow the loop: the blanks were set through the form, and without a new stored state
    // isChanged would report them as the user's edits.
    m_editor->markStored();
    // The form is passed by its id and not by its contents, so it must have been stored by now.
    production::saveTelematicFile(m_dm, production::Model::F24Ep, m_form->id(), f24online::Layout::A);
}

void F24EpEditorPage::BitBtn4Click()
{
    // The search runs first so that the list on screen shows the same period as the totals; a
    // faulty filter or a failed query ends here.
    if (!sbt_filtri_f24epClick())
        return;
    // Every tax code, as the button says: a code chosen for the list does not narrow it.
    F24EpFilter f = filter();
    // f is a copy, so the code stays in the search field; the title of the report is made from the
    // same copy and therefore matches the totals.
    f.code.clear();
    QList<f24ep::CodeTotal> totals;
    QVariantMap ente;
    QString notKept;
    dbg_f24ep->hide();
    const bool ok = dbStep([&] {
        totals = F24EpSummaries(m_dm).totals(f, ckb_doppi->isChecked(), &notKept);
        ente = EnteArchive(m_dm).row();
    });
    // The grid comes back before the result is tested, so a failed step does not leave the list
    // hidden.
    dbg_f24ep->show();
    if (!ok)
        return;
    // Anything the summary reports as not kept is shown before the preview opens, so the user
    // knows of it when reading the totals.
    if (!notKept.isEmpty())
        Dialogs::get().information(notKept);
    F24EpSummaryReport report = F24EpSummaryReport::forTotals(f24ep::bodyHeading(ente), f24ep::totalsTitle(f), totals);
    m_preview(report, QStringLiteral("Stampa codici tributo"), ReportLayout::summaryPdfName(), true);
}

void F24EpEditorPage::BitBtn8Click()
{
    Dialogs &d = Dialogs::get();
    // Taken once, before the question and the search, so the lines, the title and the file name
    // all use the same period and code.
    const F24EpFilter f = filter();
    if (f.code.isEmpty()) {
        d.warning(QStringLiteral("Selezionare prima il Tributo da stampare!"));
        return;
    }
    if (!d.question(QStringLiteral("1) verificare che tutti gli F24 del periodo digitato siano presenti\n"
                                   "2) verificare che non vi siano F24 duplicati\nProseguire con la stampa?")))
        return;
    // Brings the list in line with the filter, and stops if the filter has a problem or the query
    // fails.
    if (!sbt_filtri_f24epClick())
        return;
    QList<f24ep::CodeLine> lines;
    QVariantMap ente;
    if (!dbStep([&] {
            lines = F24EpSummaries(m_dm).codeLines(f);
            ente = EnteArchive(m_dm).row();
        }))
        return;
    F24EpSummaryReport report = F24EpSummaryReport::forCode(f24ep::bodyHeading(ente), f24ep::codeTitle(f), f.code, lines);
    QString fileCode = f.code;
    // Characters other than unaccented letters and digits become underscores so that the code can
    // be part of a file name: "12/A" gives "12_A". The report itself keeps the code as entered.
    fileCode.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    m_preview(report, QStringLiteral("Stampa riepilogo"), ReportLayout::summaryPdfName(fileCode),
              true);
}
