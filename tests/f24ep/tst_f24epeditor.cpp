// The F24 EP archive editor in the management window, driven as a user would:
// scripted answers, a real database, printouts as PDF.

#include "datasetgrid.h"
#include "decimal.h"
#include "f24editorpage.h"
#include "datemaskedit.h"
#include "f24eparchive.h"
#include "f24epeditorpage.h"
#include "f24epform.h"
#include "f24epreport.h"
#include "pdftext.h"
#include "picklist.h"
#include "programwindows.h"
#include "reportlayout.h"
#include "scripteddialogs.h"
#include "testinstall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Fixture holding one running program: a scratch installation, the management window and a
// temporary folder for printouts. The base class is built before the members, so gestione already
// exists when page and form are initialised from it; page must not be moved into the base or set
// up earlier. The helpers below type, click and query on behalf of the tests, which keeps the test
// bodies close to what a user does.
struct Program : ProgramWindows {
    TestInstall install;
    QTemporaryDir out;
    F24EpEditorPage *page = gestione.p_editep;
    F24EpForm *form = gestione.p_editep->form();
    QStringList previews; // the text of every report previewed, as its PDF reads
    // The order matters: the installation has to exist before connectTo can be given its drive and
    // database file, the paying body is filled in before the window is shown, and the preview is
    // redirected before a test can print.
    Program()
    {
        install.create();
        connectTo(install.drive(), install.databaseFile());
        // Later tests rely on these values: the tax code and the IBAN are looked for box by box in
        // the printed form, and sede_inps and sede_inail are the office codes the entity lookup
        // must return. The doubled apostrophe is SQL quoting, so the stored name has a single one,
        // which the printouts must show.
        data.runCommand("UPDATE ente SET cf='97000000006', denom='ISTITUTO D''ISTRUZIONE', comune='ROMA', pr='RM', "
                        "indir='VIA ROMA 1', cap='00100', mail='scuola@example.it', tel='06123', cm='RMIS00100A', "
                        "sede_inps='7000', matr_inps='7000123456', cod_cococo='7000999', sede_inail='12345', "
                        "n_inail='87654321', cc_inail='12', caus_inail='P', sede_inail2='R1', "
                        "cc_banca='IT52K0100003245000000123456'");
        // Stands in for the preview window: the report is written as a PDF and its text is kept.
        // The file number is the count of previews so far, so the first is preview0.pdf and a
        // later one does not overwrite it. A failed QVERIFY returns from this lambda alone; the
        // list then does not grow and the test fails without stopping here.
        page->setPreview([this](ReportLayout &report, const QString &, const QString &, bool) {
            const QString pdf = out.filePath(QString("preview%1.pdf").arg(previews.size()));
            QVERIFY(ReportLayout::writePdf(report, pdf));
            previews << pdfText(pdf);
        });
        gestione.setWorkMode(frm_gestione::WorkMode::Page::F24EpArchive);
        gestione.show();
    }
    // Reads the first column of the first row through a data module of its own, so the answer
    // comes from the database file and not from what the page holds in memory. The dataset opened
    // here is the local one: the list in data.t_f24ep keeps its query and its current row. An
    // empty result gives an invalid QVariant, which toInt turns into 0.
    QVariant scalar(const QString &sql)
    {
        DataModule d;
        d.db.setDatabaseName(install.databaseFile());
        d.db.connect();
        d.t_f24ep.setSelectText(sql);
        d.t_f24ep.open();
        return d.t_f24ep.isEmpty() ? QVariant() : d.t_f24ep.value(0, 0);
    }
    // One line of section F and its amount.
    void typeForm(const QString &date, const QString &code, const QString &amount, int line = 1)
    {
        form->setText("data", date);
        form->setText(QString("sez%1").arg(line), "F) ERARIO");
        form->setText(QString("trib%1").arg(line), code);
        form->setText(QString("imp%1").arg(line), amount);
    }
    // "Inserisci": Yes to the date, No to the print.
    int insert(ScriptedDialogs &dialogs)
    {
        // The two answers are appended to those already queued, so a test that left some unused
        // has to call dialogs.clear() first. The highest number is taken as the new form's, which
        // holds as long as numbers grow; with an empty table the result is 0.
        dialogs.answers << true << false;
        page->bbt_insepClick();
        return scalar("select max(id) from f24_ep").toInt();
    }
    // The row is made current first so that the view scrolls to it and visualRect gives a point
    // inside the viewport. The click goes to the viewport because that is the widget which
    // receives mouse events in a Qt item view.
    void click(DatasetGrid *grid, int row)
    {
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    }
    // Gives the first matching row of the dataset as currently listed, or -1 when there is none.
    // Trimming lets values padded with blanks match. Rows are addressed by number, so the
    // dataset's current row is not needed.
    int rowOf(FbDataset &d, const QString &column, const QString &value)
    {
        for (int r = 0; r < d.recordCount(); ++r)
            if (d.value(r, d.fieldIndex(column)).toString().trimmed() == value)
                return r;
        return -1;
    }
    // Sends the event straight to the control, which makes its handler run at once and does not
    // depend on the window being active on the test machine. The reason is a parameter because the
    // page treats a Tab into a field differently from focus returning from a popup or another
    // window.
    void focus(const QString &column, Qt::FocusReason reason = Qt::TabFocusReason)
    {
        QFocusEvent in(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(page->control(column), &in);
    }
};

// Uses the day/month/year form of the date masks, so the result can be compared directly with what
// a mask or a form field shows.
QString today()
{
    return QDate::currentDate().toString("dd/MM/yyyy");
}

} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. The tests share no state: they build
// their own Program, so form numbers start again from 1. ScriptedDialogs is declared before
// Program and is therefore destroyed after it, which keeps the scripted answers in place while the
// windows close.
class tst_F24EpEditor : public QObject
{
    Q_OBJECT
private slots:
    void showSequence();
    void insertLoadUpdate();
    void storedTotalsRecomputedOnLoad();
    void insertRefusals_data();
    void insertRefusals();
    void commandsNeedAForm();
    void deleteOneAndAll();
    void arrowKeysLoadEachForm();
    void defaultsOnEnteringFields();
    void otherPartyAndNotes();
    void taxCodeLookupFillsMarkedLine();
    void entityCodeLookupBySection();
    void filters();
    void printAndFile();
    void codeBoxes_data();
    void codeBoxes();
    void clerkStumbles();
    void summaries();
};

// What the user finds on opening the archive: the EP page in front with the ordinary F24 page
// hidden, a filter from 1 January to today, and a blank form dated today.
void tst_F24EpEditor::showSequence()
{
    ScriptedDialogs dialogs;
    Program p;
    QTabWidget *pages = p.gestione.pgc_f24;
    QCOMPARE(pages->currentWidget(), static_cast<QWidget *>(p.page));
    QVERIFY(!pages->isTabVisible(pages->indexOf(p.gestione.p_f24)));
    QCOMPARE(p.page->mke_dal->maskText(), QString("01/01/%1").arg(QDate::currentDate().year()));
    QCOMPARE(p.page->mke_al->maskText(), today());
    QCOMPARE(p.form->text("data"), today());
    // An untouched amount reads as a plain 0, whereas totals are written with two decimals. Code
    // that tests for an unused line has to cope with the first form.
    QCOMPARE(p.form->text("imp5"), QString("0"));
    QCOMPARE(p.form->text("tot_deb"), QString("0,00"));
    // The three pick pages stay hidden until a lookup button asks for them.
    for (QWidget *pick : {p.page->p_tribep, p.page->p_comep, p.page->p_reg})
        QVERIFY(!p.page->pgc_editep->isTabVisible(p.page->pgc_editep->indexOf(pick)));
    // The print-date option starts ticked and is one choice with the other pages'.
    QVERIFY(p.page->ckb_data_sta3->isChecked());
    QVERIFY(p.gestione.ckb_data_sta->isChecked());
    // Checked in both directions, since a link that copies the tick one way would pass half of
    // this.
    p.gestione.ckb_data_sta->setChecked(false);
    QVERIFY(!p.page->ckb_data_sta3->isChecked());
    p.page->ckb_data_sta3->setChecked(true);
    QVERIFY(p.gestione.ckb_data_sta->isChecked());
}

// A form stored before credits existed carries a debit total of 0: recomputed from its
// lines on loading, said on screen, kept by "Modifica".
void tst_F24EpEditor::storedTotalsRecomputedOnLoad()
{
    ScriptedDialogs dialogs;
    Program p;
    // Dated today: the list opens on this year's forms.
    p.data.runCommand("INSERT INTO f24_ep(data, sez1, trib1, imp1, tot_deb, tot_cred, tot_imp) "
                      "VALUES(?, 'F', '100E', 100, 0, 0, 100)",
                      {QDate::currentDate()});
    // The row was inserted behind the page's back, so the filter has to be run again before the
    // list can show it.
    QVERIFY(p.page->sbt_filtri_f24epClick());
    p.click(p.page->dbg_f24ep, 0);
    QCOMPARE(p.form->id(), 1);
    QCOMPARE(p.form->text("tot_deb"), QString("100,00"));
    QCOMPARE(p.page->lbl_ricalcolo->text(),
             QString("Totali ricalcolati: quelli memorizzati non corrispondevano alle righe del modello. Premere "
                     "\"Modifica\" per memorizzarli."));
    // Nothing was typed, yet the form counts as changed: the recomputed total differs from the
    // stored 0, and leaving the form must not drop that silently.
    QVERIFY(p.page->isChanged());
    dialogs.answers << true << false;
    p.page->bbt_modepClick();
    // Decimal takes the unscaled digits and the scale: 10000 with 2 decimals is 100.00, the amount
    // of the single line.
    QCOMPARE(p.scalar("select tot_deb from f24_ep where id=1").value<Decimal>(), Decimal(10000, 2));
    QCOMPARE(p.page->lbl_ricalcolo->text(), QString());
}

// Follows one form through its life: insert, reload by a click, modify, and then a second insert
// under a filter that hides it.
void tst_F24EpEditor::insertLoadUpdate()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("15/03/2026", "100E", "1.234,5");
    p.form->setText("note", "l'acconto");
    dialogs.answers << true << false;
    p.page->bbt_insepClick();
    // The print question already names form n. 1, so the row has to be stored and its number known
    // before that question is asked.
    QCOMPARE(dialogs.texts(), (QStringList{"Confermi Data Versamento 15/03/2026?", "Stampare il modello F24 EP n. 1 del 15/03/2026?"}));
    QCOMPARE(p.scalar("select count(*) from f24_ep").toInt(), 1);
    QCOMPARE(p.scalar("select note from f24_ep").toString(), QString("l'acconto"));
    // The editor is cleared, the list shows the new form.
    QCOMPARE(p.form->id(), 0);
    QCOMPARE(p.form->text("trib1"), QString());
    QCOMPARE(p.data.t_f24ep.recordCount(), 1);

    // Loading by a click, and an update that keeps the number.
    p.click(p.page->dbg_f24ep, 0);
    // The amount was typed as 1.234,5 and comes back as 1.234,50, so loading formats the value
    // anew from the database. The note's apostrophe must survive the trip through SQL unchanged.
    QCOMPARE(p.form->id(), 1);
    QVERIFY(p.page->row_loaded);
    QCOMPARE(p.form->text("imp1"), QString("1.234,50"));
    QCOMPARE(p.form->text("tot_imp"), QString("1.234,50"));
    QCOMPARE(static_cast<QLineEdit *>(p.page->field("edt_note_edit"))->text(), QString("l'acconto"));
    p.form->setText("imp2", "10");
    p.form->setText("trib2", "381E");
    dialogs.clear();
    dialogs.answers << true << false;
    p.page->bbt_modepClick();
    QCOMPARE(dialogs.texts(), (QStringList{"Confermi MODIFICA?\nP.S. data versamento 15/03/2026", "Stampare il modello F24 EP n. 1 del 15/03/2026?"}));
    QCOMPARE(p.scalar("select tot_imp from f24_ep where id=1").value<Decimal>(), Decimal(124450, 2));
    QCOMPARE(p.scalar("select trib2 from f24_ep where id=1").toString(), QString("381E"));
    QVERIFY(!p.page->row_loaded);
    QCOMPARE(p.form->id(), 0);

    // Inserting while the list is filtered completes the new form, whatever the list shows.
    p.page->mke_dal->setMaskText("01/03/2026");
    // The filter covers March while the next form is dated 1 June, so the new row does not appear
    // in the list. An insert that completed whatever row the list stands on would write the 5,00
    // into form 1; the two totals below tell the cases apart.
    p.page->mke_al->setMaskText("31/03/2026");
    QVERIFY(p.page->sbt_filtri_f24epClick());
    p.typeForm("01/06/2026", "100E", "5");
    QCOMPARE(p.insert(dialogs), 2);
    QCOMPARE(p.scalar("select tot_imp from f24_ep where id=2").value<Decimal>(), Decimal(500, 2));
    QCOMPARE(p.scalar("select tot_imp from f24_ep where id=1").value<Decimal>(), Decimal(124450, 2));
    QCOMPARE(p.data.t_f24ep.recordCount(), 1); // the filter stays
    QVERIFY(p.gestione.lastRun().isEmpty()); // an editor's inserts are no production run
}

void tst_F24EpEditor::insertRefusals_data()
{
    QTest::addColumn<QStringList>("fields"); // column=value
    QTest::addColumn<QString>("message");
    // The date is already today's by default, so the missing amounts are the sole reason for
    // refusal.
    QTest::newRow("nothing typed") << QStringList{} << "Verificare importi!";
    QTest::newRow("amounts and credits cancel") << QStringList{"imp1=50", "cred2=50"} << "Verificare importi!";
    // The value is the date mask with its digits blank. An amount is given so that the check on
    // amounts passes and the one on the date is reached.
    QTest::newRow("no date") << QStringList{"imp1=50", "data=  /  /    "} << "Data F24 EP mancante!";
    // 120 characters against a column of 100: the text must be refused whole with a message, not
    // cut to fit.
    QTest::newRow("description over the column")
        << QStringList{"imp1=50", "descr_altri=" + QString(120, 'x')}
        << "Descrizione del versamento per conto di altri: \"" + QString(120, 'x')
               + "\" è più lungo dei 100 caratteri ammessi. Modello non memorizzato.";
    // The amount 1,005 must be reported with its line and column and not rounded to 1,00 or 1,01.
    QTest::newRow("three decimals") << QStringList{"imp1=1,005"}
                                    << "Riga 1, Imp.debito vers.: \"1,005\" ha più di due decimali.";
}

void tst_F24EpEditor::insertRefusals()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    Program p;
    // Text before the first equals sign is the column and the rest is the value, so a value may
    // itself contain that sign.
    for (const QString &f : fields)
        p.form->setText(f.section('=', 0, 0), f.section('=', 1));
    // Read back from the form after typing, so the comparison further down holds whatever way the
    // field presents the text.
    const QString before = p.form->text("imp1");
    // One Yes is ready for the date question. Refusals may come before or after it, which is why
    // the last message is compared and not the whole list.
    dialogs.answers << true;
    p.page->bbt_insepClick();
    QCOMPARE(dialogs.texts().last(), message);
    QCOMPARE(p.scalar("select count(*) from f24_ep").toInt(), 0);
    QCOMPARE(p.form->text("imp1"), before); // the editor keeps what was typed
    // The flag marks an insert in progress, so it must be reset on the refused path too and not
    // just after a successful one.
    QVERIFY(!p.page->inserting_ep);
}

// With no form loaded the four commands stop at a notice. No answers are queued because none of
// them gets as far as a question; the print and the file command share one wording.
void tst_F24EpEditor::commandsNeedAForm()
{
    ScriptedDialogs dialogs;
    Program p;
    p.page->bbt_modepClick();
    p.page->bbt_delepClick();
    p.page->bbt_staf24epClick();
    p.page->bbt_onlineClick();
    QCOMPARE(dialogs.texts(), (QStringList{"Selezionare prima il modello F24 EP da modificare!",
                                           "Selezionare prima il modello F24 EP da eliminare!",
                                           "Selezionare prima il modello F24 EP da stampare!",
                                           "Selezionare prima il modello F24 EP da stampare!"}));
}

void tst_F24EpEditor::deleteOneAndAll()
{
    ScriptedDialogs dialogs;
    Program p;
    for (const char *amount : {"1", "2", "3"}) {
        p.typeForm("10/02/2026", "100E", amount);
        p.insert(dialogs);
    }
    // The three forms have the same date and are listed by number, so row 1 is form n. 2.
    p.click(p.page->dbg_f24ep, 1);
    dialogs.clear();
    dialogs.answers << true;
    p.page->bbt_delepClick();
    QCOMPARE(dialogs.calls.first().text, QString::fromUtf8("Confermi ELIMINAZIONE?\nSarà eliminato il modello F24 EP n. 2 del 10/02/2026."));
    // No is the preselected button, so a hasty Enter does not delete the form.
    QVERIFY(dialogs.calls.first().defaultNo);
    QCOMPARE(p.scalar("select count(*) from f24_ep where id=2").toInt(), 0);
    QCOMPARE(p.data.t_f24ep.recordCount(), 2);
    QCOMPARE(p.form->id(), 0);

    dialogs.clear();
    // Deleting everything takes two Yes answers. Here the second is No, and the two remaining
    // forms must still be there.
    dialogs.answers << true << false;
    p.page->BitBtn11Click();
    QCOMPARE(p.scalar("select count(*) from f24_ep").toInt(), 2);
    dialogs.clear();
    dialogs.answers << true << true;
    p.page->BitBtn11Click();
    QCOMPARE(dialogs.texts(), (QStringList{"Confermi l'eliminazione di tutti gli F24 EP?",
                                           "Proseguendo tutti gli F24 EP memorizzati verranno eliminati... Confermare?"}));
    QCOMPARE(p.data.t_f24ep.recordCount(), 0);
    // Once the archive is empty the numbering starts over: the next form is n. 1, although 3 was
    // the last number given.
    p.typeForm("11/02/2026", "100E", "4");
    QCOMPARE(p.insert(dialogs), 1);
}

// Moving with the arrow keys loads a form as a click does. The three amounts differ, so a form
// that lagged one row behind the list would be noticed.
void tst_F24EpEditor::arrowKeysLoadEachForm()
{
    ScriptedDialogs dialogs;
    Program p;
    for (const char *amount : {"11", "22", "33"}) {
        p.typeForm("10/02/2026", "100E", amount);
        p.insert(dialogs);
    }
    DatasetGrid *list = p.page->dbg_f24ep;
    p.click(list, 0);
    QCOMPARE(p.form->text("imp1"), QString("11,00"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(p.form->id(), 2);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(p.form->text("tot_imp"), QString("33,00"));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(p.form->id(), 2);
    // A changed form is not replaced unasked.
    p.form->setText("imp1", "99");
    dialogs.clear();
    // No to the question means keeping the edited form: 99 stays on screen, and the refusal must
    // raise exactly one question.
    dialogs.answers << false;
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(p.form->text("imp1"), QString("99"));
    QCOMPARE(dialogs.calls.size(), 1);
}

// Tabbing into a reference field proposes a value that depends on the section and code of its
// line. The expected texts are built from the current date, so the test does not tie itself to one
// month.
void tst_F24EpEditor::defaultsOnEnteringFields()
{
    ScriptedDialogs dialogs;
    Program p;
    const QDate d = QDate::currentDate();
    // The month is padded to two digits: in March 2026 mm is "03", and mm + yyyy gives "032026".
    const QString mm = QString("%1").arg(d.month(), 2, 10, QChar('0')), yyyy = QString::number(d.year());
    p.form->setText("sez3", "Q) INPDAP");
    p.form->setText("aa3", "012020");
    // Focus coming back from a message box or another window leaves the field alone.
    p.focus("aa3", Qt::ActiveWindowFocusReason);
    p.focus("aa3", Qt::PopupFocusReason);
    QCOMPARE(p.form->text("aa3"), QString("012020"));
    p.focus("aa3");
    QCOMPARE(p.form->text("aa3"), mm + yyyy); // over the typed period
    p.form->setText("sez4", "F) ERARIO");
    // With this code in section F the month field stays empty on entry and the year field gets the
    // four-digit year, unlike section Q, where one field takes month and year together.
    p.form->setText("trib4", "892E");
    p.focus("mm4");
    QCOMPARE(p.form->text("mm4"), QString());
    p.focus("aa4");
    QCOMPARE(p.form->text("aa4"), yyyy);
    // The paying body is read afresh, not as the window found it.
    p.data.runCommand("UPDATE ente SET n_inail='11112222', cc_inail='33'");
    p.form->setText("sez5", "N) INAIL");
    // The proposal joins n_inail and cc_inail as just updated: 11112222 followed by 33 gives
    // 1111222233. The values set by the fixture would give 8765432112, which is how a stale copy
    // would show. Both the form and the visible edit box are checked, since a proposal has to
    // reach the two of them.
    p.focus("ei5");
    QCOMPARE(p.form->text("ei5"), QString("1111222233"));
    QCOMPARE(static_cast<QLineEdit *>(p.page->field("edt_ei5"))->text(), QString("1111222233"));
    p.form->setText("data", "  /  /    ");
    p.focus("data");
    QCOMPARE(p.form->text("data"), today());
    // Typing: reference B takes digits only, codes go upper case.
    auto *aa = static_cast<QLineEdit *>(p.page->field("edt_aa6"));
    aa->setFocus();
    // The letter is dropped and typing goes on: 20a2 becomes 202.
    QTest::keyClicks(aa, "20a2");
    QCOMPARE(p.form->text("aa6"), QString("202"));
    auto *trib = static_cast<QLineEdit *>(p.page->field("edt_trib6"));
    // Seven characters are typed and six are kept, in upper case: dm10x99 becomes DM10X9.
    QTest::keyClicks(trib, "dm10x99");
    QCOMPARE(p.form->text("trib6"), QString("DM10X9"));
    // A section is only picked from its list.
    auto *sez = static_cast<PickList *>(p.page->field("edt_sez6"));
    QTest::keyClicks(sez, "F");
    QCOMPARE(p.form->text("sez6"), QString());
}

void tst_F24EpEditor::otherPartyAndNotes()
{
    ScriptedDialogs dialogs;
    Program p;
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
    // the signal is sent by hand to run the page's handler.
    p.page->cmb_altri->setCurrentIndex(0);
    emit p.page->cmb_altri->activated(0);
    QCOMPARE(p.form->text("codice_altri"), QString("51"));
    QCOMPARE(p.form->text("descr_altri"), QString("Intervento Sostitutivo"));
    // Entries in the note are separated by carriage returns. For display these become line feeds
    // and the blanks at both ends are trimmed; the blank before the inner break stays.
    p.form->setText("note", "\r[12 del 01/03/2026] \r[13 del 02/03/2026] ");
    p.page->Label119Click();
    QCOMPARE(dialogs.texts(), QStringList{"[12 del 01/03/2026] \n[13 del 02/03/2026]"});
}

void tst_F24EpEditor::taxCodeLookupFillsMarkedLine()
{
    ScriptedDialogs dialogs;
    Program p;
    p.form->setText("sez7", "R) REGIONI");
    // Marks an entity button by hand, so that the test can see tax code lookups resetting marks of
    // their own kind and no others.
    p.page->lookupButton("sbt_e2")->setText("<");
    p.page->lookupButton("sbt_t3")->click();
    p.page->lookupButton("sbt_t7")->click();
    QCOMPARE(p.page->lookupButton("sbt_t3")->text(), QString("..."));
    QCOMPARE(p.page->lookupButton("sbt_t7")->text(), QString("<"));
    QCOMPARE(p.page->lookupButton("sbt_e2")->text(), QString("<")); // the other kind is left alone
    QCOMPARE(p.page->pgc_editep->currentWidget(), p.page->p_tribep);
    // Only the regional codes are listed for a line of section R.
    QVERIFY(p.data.t_mod.recordCount() > 0);
    for (int r = 0; r < p.data.t_mod.recordCount(); ++r)
        QCOMPARE(p.data.t_mod.value(r, p.data.t_mod.fieldIndex("sezione")).toString(), QString("R) REGIONI"));
    // A click on the list is itself the choice: the code goes to the marked line, the mark is
    // reset, and the pick page is hidden again in favour of the archive list.
    p.click(p.page->SMDBGrid2, p.rowOf(p.data.t_mod, "codice", "381E"));
    QCOMPARE(p.form->text("trib7"), QString("381E"));
    QCOMPARE(p.form->text("trib3"), QString());
    QCOMPARE(p.page->lookupButton("sbt_t7")->text(), QString("..."));
    QCOMPARE(p.page->pgc_editep->currentWidget(), p.page->p_elef24ep);
    QVERIFY(!p.page->pgc_editep->isTabVisible(p.page->pgc_editep->indexOf(p.page->p_tribep)));
    // A line without section lists every code.
    p.page->lookupButton("sbt_t9")->click();
    // 16 is the number of codes in the test installation's table; this figure has to follow if
    // that table changes.
    QCOMPARE(p.data.t_mod.recordCount(), 16);
}

// What the entity button does depends on the line's section: it refuses with a message, fills the
// code directly from the paying body, or opens the list of regions or of municipalities.
void tst_F24EpEditor::entityCodeLookupBySection()
{
    ScriptedDialogs dialogs;
    Program p;
    p.page->lookupButton("sbt_e1")->click();
    QCOMPARE(p.page->lookupButton("sbt_e1")->text(), QString("<")); // the mark stays
    p.form->setText("sez2", "F) ERARIO");
    p.page->lookupButton("sbt_e2")->click();
    p.form->setText("sez3", "W) FONDO PENS.");
    p.page->lookupButton("sbt_e3")->click();
    QCOMPARE(dialogs.texts(), (QStringList{"Indicare prima la sezione!",
                                           "Non è necessario indicare alcun dato se la sezione è \"F) ERARIO\"",
                                           "Per la sezione \"W) Contributi Fondi Pensione T.AA.\" indicare il codice "
                                           "manualmente!"}));
    // Offices come at once from the paying body, read afresh.
    p.data.runCommand("UPDATE ente SET sede_inail2='R9'");
    const std::pair<const char *, const char *> offices[] = {{"I) INPS", "7000"}, {"N) INAIL", "12345"}, {"Q) INPDAP", "R9"}};
    int line = 4;
    for (const auto &[section, code] : offices) {
        p.form->setText(QString("sez%1").arg(line), section);
        p.page->lookupButton(QString("sbt_e%1").arg(line))->click();
        QCOMPARE(p.form->text(QString("ente%1").arg(line)), QString(code));
        // No pick page may open for these sections, as there is nothing to choose.
        QCOMPARE(p.page->pgc_editep->currentWidget(), p.page->p_elef24ep);
        ++line;
    }
    QCOMPARE(p.page->lookupButton("sbt_e1")->text(), QString("..."));
    // Regions: the id with two digits.
    p.form->setText("sez8", "R) REGIONI");
    p.page->lookupButton("sbt_e8")->click();
    QCOMPARE(p.page->pgc_editep->currentWidget(), p.page->p_reg);
    // Region 8 has to be written as 08, while 12 further down already has two digits and stays as
    // it is.
    p.click(p.page->dbg_reg, p.rowOf(p.data.t_reg, "id", "8"));
    QCOMPARE(p.form->text("ente8"), QString("08"));
    QVERIFY(!p.page->pgc_editep->isTabVisible(p.page->pgc_editep->indexOf(p.page->p_reg)));
    p.page->lookupButton("sbt_e8")->click();
    p.click(p.page->dbg_reg, p.rowOf(p.data.t_reg, "id", "12"));
    QCOMPARE(p.form->text("ente8"), QString("12"));
    // Municipalities: marking line 3 then line 9, a search, a pick fills line 9 only.
    p.form->setText("sez3", "S) ENTI LOCALI");
    p.form->setText("sez9", "S) ENTI LOCALI");
    p.page->lookupButton("sbt_e3")->click();
    // The municipality table's row with id 0, if present, must not be offered; rowOf returns -1
    // when the value is not found.
    QCOMPARE(p.rowOf(p.data.t_com, "id", "0"), -1);
    p.page->lookupButton("sbt_e9")->click();
    QCOMPARE(p.page->pgc_editep->currentWidget(), p.page->p_comep);
    p.page->edt_ccom_ep->setText("reggio");
    QTest::keyClick(p.page->edt_ccom_ep, Qt::Key_Return);
    // At least two results are needed, because the Down key below moves from row 0 to row 1.
    QVERIFY(p.data.t_com.recordCount() >= 2);
    QStringList order;
    for (int r = 0; r < p.data.t_com.recordCount(); ++r) {
        QVERIFY(p.data.t_com.value(r, p.data.t_com.fieldIndex("comune")).toString().contains("REGGIO"));
        // The key puts the region before the municipality, so comparing the list with its own
        // sorted copy proves the order by region and then by name without naming particular towns.
        order << p.data.t_com.value(r, p.data.t_com.fieldIndex("reg")).toString() + " "
                     + p.data.t_com.value(r, p.data.t_com.fieldIndex("comune")).toString();
    }
    QStringList sorted = order;
    sorted.sort();
    QCOMPARE(order, sorted);
    // The arrow keys walk the list without picking; Enter picks.
    DatasetGrid *list = p.page->SMDBGrid3;
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(p.form->text("ente9"), QString());
    QCOMPARE(p.page->pgc_editep->currentWidget(), p.page->p_comep);
    // Read before Return is pressed, while the list still shows the search result. Row 1 is where
    // the Down key has just moved.
    const QString picked = p.data.t_com.value(1, p.data.t_com.fieldIndex("id")).toString();
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(p.form->text("ente9"), picked);
    QCOMPARE(p.form->text("ente3"), QString());
}

void tst_F24EpEditor::filters()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("20/02/2026", "100E", "1");
    p.form->setText("note", "dell'ufficio");
    p.insert(dialogs);
    p.typeForm("05/01/2026", "381E", "2", 22);
    p.insert(dialogs);
    p.typeForm("05/01/2025", "100E", "3");
    p.insert(dialogs);
    // Joins the listed numbers in list order, so a single comparison checks both which forms are
    // shown and how they are sorted.
    auto ids = [&] {
        QStringList l;
        for (int r = 0; r < p.data.t_f24ep.recordCount(); ++r)
            l << p.data.t_f24ep.value(r, 0).toString();
        return l.join(',');
    };
    dialogs.clear();
    p.page->mke_dal->setMaskText("01/01/2026");
    p.page->mke_al->setMaskText(QString());
    QVERIFY(!p.page->sbt_filtri_f24epClick());
    p.page->mke_al->setMaskText("31/12/2025");
    QVERIFY(!p.page->sbt_filtri_f24epClick());
    QCOMPARE(dialogs.texts(), (QStringList{"Le date devono esserci entrambe o nessuna!",
                                           "La data \"al\" (31/12/2025) è precedente alla data \"Dal\" (01/01/2026): "
                                           "correggere le date del filtro."}));
    QCOMPARE(ids(), QString("1,2,3")); // a refused filter leaves the list
    p.page->mke_al->setMaskText("31/12/2026");
    QVERIFY(p.page->sbt_filtri_f24epClick());
    // Sorted by date: form 2 of 5 January comes before form 1 of 20 February, and form 3 of 2025
    // is outside the range.
    QCOMPARE(ids(), QString("2,1"));
    p.page->cmb_cerca_trib->setEditText("381E");
    QVERIFY(p.page->sbt_filtri_f24epClick());
    QCOMPARE(ids(), QString("2"));
    p.page->cmb_cerca_trib->setEditText(QString());
    // The note contains dell'ufficio in lower case: the search has to ignore case and to carry the
    // apostrophe into the query correctly.
    p.page->edt_cerca_note->setText("DELL'");
    QVERIFY(p.page->sbt_filtri_f24epClick());
    QCOMPARE(ids(), QString("1"));
    // Drops the searches by code and note but keeps the dates, so form 3 stays out. BitBtn5Click
    // below then empties the dates as well, and it returns.
    p.page->BitBtn6Click();
    QCOMPARE(ids(), QString("2,1"));
    p.page->BitBtn5Click();
    QCOMPARE(p.page->mke_dal->maskText(), QString("  /  /    "));
    QCOMPARE(ids(), QString("3,2,1"));
    // Entering the empty dates proposes the year so far. A focus event carries its
    // reason: a bare QEvent would leave the page reading one it does not have.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(p.page->mke_dal, &in);
    QCoreApplication::sendEvent(p.page->mke_al, &in);
    QCOMPARE(p.page->mke_dal->maskText(), QString("01/01/%1").arg(QDate::currentDate().year()));
    QCOMPARE(p.page->mke_al->maskText(), today());
    const int last = QDate::currentDate().year() - 1;
    dialogs.clear();
    dialogs.answers << true;
    p.page->lbl_anno_precClick();
    // A single arg call replaces both %1 marks, so the two dates fall in the same year.
    QCOMPARE(dialogs.texts(), QStringList{QString("Inserire in automatico le date dal 01/01/%1 al 31/12/%1").arg(last)});
    QCOMPARE(p.page->mke_dal->maskText(), QString("01/01/%1").arg(last));
    QCOMPARE(p.page->mke_al->maskText(), QString("31/12/%1").arg(last));
}

// Prints a stored form, creates its telematic file and checks the contents of both, then the
// folder proposed next and the print without dates.
void tst_F24EpEditor::printAndFile()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("15/03/2026", "100E", "1.234,5");
    p.form->setText("sez2", "R) REGIONI");
    p.form->setText("trib2", "381E");
    p.form->setText("ente2", "08");
    p.form->setText("imp2", "10");
    p.form->setText("cod_uff", "T1A");
    p.insert(dialogs);
    p.click(p.page->dbg_f24ep, 0);
    const QString file = p.out.filePath("form.f24");
    dialogs.clear();
    // Answers in the order they are used: Yes to the print, Yes to the file, then the path chosen.
    // The third text expected below is the path proposed by the program before it was replaced by
    // this one.
    dialogs.answers << true << true << file;
    p.page->bbt_staf24epClick();
    QCOMPARE(dialogs.texts(), (QStringList{"Stampare il modello F24 EP n. 1 del 15/03/2026?", "Creare il file per la trasmissione online dell'F24 EP?",
                                           p.install.drive() + "VERSIA/F24Online/F24EP-1.f24",
                                           "File creato correttamente!\nFile: " + file}));
    QCOMPARE(p.previews.size(), 1);
    const QString pdf = p.previews.first();
    for (const char *expected : {"MODELLO DI PAGAMENTO F24 ENTI PUBBLICI", "ISTITUTO D'ISTRUZIONE", "R) REGIONI", "381E",
                                 "1.234,50", "1.244,50", "T1A", "2026"})
        QVERIFY2(pdf.contains(QLatin1String(expected)), expected);
    QVERIFY(pdf.contains("9 | 7 | 0 | 0"));
    // The two lines' credits, their total and the "10,00" of line 2: unused lines stay blank.
    QCOMPARE(int(pdf.count("0,00")), 4);
    QVERIFY(pdf.contains("I | T | 5 | 2 | K | 0 | 1 | 0 | 0 | 0 | 0 | 3 | 2 | 4 | 5 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 2 | 3 | 4 | 5 | 6"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The exact size is 4 × 1900 = 7600 bytes, so a field that is one character too wide or too
    // narrow is noticed even if its text looks right.
    QCOMPARE(f.size(), 4 * 1900);
    QVERIFY(f.readAll().contains("R381E  08   "));
    QCOMPARE(p.form->id(), 0); // loaded from the list: cleared after the print
    QVERIFY(p.data.t_f24ep.isKeyed()); // the whole archive again

    // The next file is proposed in the folder the last one went to.
    p.click(p.page->dbg_f24ep, 0);
    dialogs.clear();
    dialogs.answers << true << QString();
    p.page->bbt_onlineClick();
    QCOMPARE(dialogs.texts().value(1), QFileInfo(file).absolutePath() + "/F24EP-1.f24");

    // Without the date option the date boxes stay empty.
    p.page->ckb_data_sta3->setChecked(false);
    p.click(p.page->dbg_f24ep, 0);
    dialogs.clear();
    dialogs.answers << true << false;
    p.page->bbt_staf24epClick();
    // The date boxes print day, month and year apart, so the pattern allows white space between
    // them. The first preview, made with the option ticked, must match; without that check a wrong
    // pattern would make the last assertion pass for nothing.
    const QRegularExpression dateBoxes("15\\s+03\\s+2026");
    QVERIFY(dateBoxes.match(p.previews.first()).hasMatch());
    QCOMPARE(p.previews.size(), 2);
    QVERIFY(!dateBoxes.match(p.previews.last()).hasMatch());
}

void tst_F24EpEditor::codeBoxes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("printed");
    // Each character, " | " between, two blanks at the end: a blank, 1, " | ", 2, ... 1, two blanks.
    QTest::newRow("tax code of 11") << "97000000006" << 11 << " 9 | 7 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 6  ";
    // Eleven boxes whatever the length of the value: nine digits and two blank boxes give ten
    // bars.
    QTest::newRow("9 filled, 2 empty") << "123456789" << 11 << " 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 |   |    ";
    QTest::newRow("empty prints nothing") << "" << 11 << " ";
    QTest::newRow("IBAN of 27") << "IT52K0100003245000000123456" << 27
                                << " I | T | 5 | 2 | K | 0 | 1 | 0 | 0 | 0 | 0 | 3 | 2 | 4 | 5 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | "
                                   "2 | 3 | 4 | 5 | 6  ";
    // Four characters bring four bars and the 22 repeated blank boxes bring the rest: 4 + 22 = 26
    // bars for 27 boxes. The last blank box adds to the closing blanks, hence four of them at the
    // end.
    QTest::newRow("short IBAN padded") << "IT60" << 27 << " I | T | 6 | 0 |" + QString("   |").repeated(22) + "    ";
}

void tst_F24EpEditor::codeBoxes()
{
    QFETCH(QString, value);
    QFETCH(int, boxes);
    QFETCH(QString, printed);
    QCOMPARE(F24EpReport::boxesText(value, boxes), printed);
    // A row of n boxes has n - 1 separators. The empty value is left out because it prints a blank
    // and no boxes.
    if (!value.isEmpty())
        QCOMPARE(int(printed.count('|')), boxes - 1);
}

// Slips of an ordinary working day: fields entered without typing, a form left half edited, a
// wheel turned over a list, a lookup abandoned. In none of them may data change or be lost
// unasked.
void tst_F24EpEditor::clerkStumbles()
{
    ScriptedDialogs dialogs;
    Program p;
    for (const char *amount : {"11", "22"}) {
        p.typeForm("10/02/2026", "100E", amount);
        p.insert(dialogs);
    }
    // Entering the fields of unused lines proposes references, but nothing was typed.
    for (const char *f : {"mm5", "aa5", "ei5", "mm6"})
        p.focus(f);
    QVERIFY(!p.form->text("aa5").isEmpty());
    // Proposed references on lines without an amount do not count as a change. If they did, the
    // click on the list below would raise a question about a form the user never filled in.
    QVERIFY(!p.page->isChanged());
    dialogs.clear();
    p.click(p.page->dbg_f24ep, 0);
    QCOMPARE(dialogs.calls.size(), 0);
    QCOMPARE(p.form->id(), 1);

    // Keeping a changed form keeps the list on it.
    p.form->setText("imp1", "99");
    dialogs.answers << false;
    p.click(p.page->dbg_f24ep, 1);
    QCOMPARE(p.form->id(), 1);
    // After the refusal both the highlighted row and the dataset's current record must be back on
    // form 1. If one of them stayed on form 2, the screen and the record behind it would disagree.
    QCOMPARE(p.page->dbg_f24ep->currentIndex().row(), 0);
    QCOMPARE(p.data.t_f24ep.value("id").toInt(), 1);

    // The telematic file comes from the stored form: edits on screen are stored first, or no
    // file is written; the print says it shows the stored form.
    const QString file = p.out.filePath("edited.f24");
    dialogs.clear();
    // Yes to creating the file, No to storing the edits first. The command must then stop with a
    // notice and leave the typed 99 on screen.
    dialogs.answers << true << false;
    p.page->bbt_onlineClick();
    QCOMPARE(dialogs.texts(),
             (QStringList{"Creare il file per la trasmissione online dell'F24 EP?",
                          QString::fromUtf8("Il modello F24 EP sullo schermo è stato modificato: memorizzare le "
                                            "modifiche prima di creare il file?\nIl file si crea dal modello "
                                            "memorizzato."),
                          "File non creato: le modifiche sullo schermo non sono memorizzate."}));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(p.form->text("imp1"), QString("99"));
    dialogs.clear();
    // Yes to printing, No to printing the stored version. No preview may be produced, and No is
    // also the preselected answer.
    dialogs.answers << true << false;
    p.page->bbt_staf24epClick();
    QVERIFY(dialogs.texts().last().startsWith("Le modifiche sullo schermo non sono memorizzate"));
    QVERIFY(dialogs.calls.last().defaultNo);
    QCOMPARE(p.previews.size(), 0);

    // The wheel over a section list scrolls the page, never the section.
    auto *sez = static_cast<PickList *>(p.page->field("edt_sez3"));
    const QString before = sez->text();
    // An angle delta of -120 is one wheel notch downwards, which a plain combo box would take as a
    // move to the next item.
    QWheelEvent wheel(QPointF(5, 5), sez->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(sez, &wheel);
    QCOMPARE(sez->text(), before);
    QCOMPARE(p.form->text("sez3"), before);

    // A pick left open does not survive a clear: no line of the next form gets it.
    p.page->lookupButton("sbt_t4")->click();
    // Clearing the form has to cancel the pending pick too: the mark returns to its resting text
    // and the pick page is hidden.
    p.page->bbt_pulepClick();
    QCOMPARE(p.page->lookupButton("sbt_t4")->text(), QString("..."));
    QVERIFY(!p.page->pgc_editep->isTabVisible(p.page->pgc_editep->indexOf(p.page->p_tribep)));

    // "Esci" closes the window, an open pick page with it.
    p.page->lookupButton("sbt_t4")->click();
    p.page->BitBtn10->click();
    QVERIFY(!p.gestione.isVisible());
}

// Compares two reports over the same three forms: the totals by code, which can leave out
// duplicates, and the list of payments for one code, which shows them.
void tst_F24EpEditor::summaries()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("10/02/2026", "100E", "10");
    p.insert(dialogs);
    p.typeForm("10/02/2026", "100E", "10");
    p.insert(dialogs);
    p.typeForm("12/02/2026", "381E", "7,5");
    p.insert(dialogs);
    p.page->mke_dal->setMaskText("01/02/2026");
    p.page->mke_al->setMaskText("28/02/2026");
    // Forms 1 and 2 are identical, so with this option one of them is left out: 10,00 + 7,50 gives
    // the 17,50 expected below, where counting both would give 27,50.
    p.page->ckb_doppi->setChecked(true);
    dialogs.clear();
    p.page->BitBtn4Click();
    QCOMPARE(p.previews.size(), 1);
    QString text = p.previews.last();
    QVERIFY(text.contains("RIEPILOGO VERSAMENTI DI TUTTI I CODICI TRIBUTO dal 01/02/2026 al 28/02/2026"));
    QVERIFY(text.contains("ISTITUTO D'ISTRUZIONE"));
    QVERIFY(text.contains("C.F.: 97000000006 - C.M.: RMIS00100A"));
    QVERIFY(QRegularExpression("100E\\s+IRPEF\\s+10,00").match(text).hasMatch()); // the duplicate counted once
    // The dot in the pattern does not match a line break, so code and amount have to stand on the
    // same printed line.
    QVERIFY(QRegularExpression("381E.*7,50").match(text).hasMatch());
    // Codes without payments in the period are listed too, with a zero amount.
    QVERIFY(QRegularExpression("DM10.*0,00").match(text).hasMatch());
    QVERIFY(QRegularExpression("TOTALE GENERALE\\s+17,50").match(text).hasMatch());

    p.page->BitBtn8Click();
    QCOMPARE(dialogs.texts().last(), QString("Selezionare prima il Tributo da stampare!"));
    p.page->cmb_cerca_trib->setEditText("100E");
    // Yes to the reminder that duplicates must be checked by hand, which this report gives before
    // printing.
    dialogs.answers << true;
    p.page->BitBtn8Click();
    QCOMPARE(dialogs.texts().last(), QString("1) verificare che tutti gli F24 del periodo digitato siano presenti\n"
                                             "2) verificare che non vi siano F24 duplicati\nProseguire con la stampa?"));
    text = p.previews.last();
    QVERIFY(text.contains("RIEPILOGO VERSAMENTI TRIBUTO [100E] dal 01/02/2026 al 28/02/2026"));
    // Both identical forms are listed and summed here, 10,00 + 10,00 = 20,00, even though the
    // duplicates option is still ticked.
    QCOMPARE(int(text.count("10/02/2026")), 2);
    QVERIFY(QRegularExpression("TOTALE TRIBUTO\\s+20,00").match(text).hasMatch());
    QCOMPARE(p.data.t_f24ep.recordCount(), 2); // the list shows the forms of the code
    // The totals of every code stay so with a code chosen for the list.
    p.page->BitBtn4Click();
    text = p.previews.last();
    QVERIFY(text.contains("RIEPILOGO VERSAMENTI DI TUTTI I CODICI TRIBUTO dal 01/02/2026 al 28/02/2026"));
    QVERIFY(QRegularExpression("381E.*7,50").match(text).hasMatch());
    QVERIFY(QRegularExpression("TOTALE GENERALE\\s+17,50").match(text).hasMatch());
}

// Supplies main with a QApplication, which the widgets need, and runs the test class. The moc file
// is included after it because a class with Q_OBJECT declared in a .cpp file needs its generated
// code compiled in the same unit.
QTEST_MAIN(tst_F24EpEditor)
#include "tst_f24epeditor.moc"
