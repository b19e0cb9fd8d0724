// The ordinary F24 archive editor and the management window around it, driven
// as a user would: scripted answers, real database, printouts as PDF.

#include "datasetgrid.h"
#include "f24editorpage.h"
#include "f24archive.h"
#include "f24form.h"
#include "f24report.h"
#include "installpaths.h"
#include "pdftext.h"
#include "picklist.h"
#include "programwindows.h"
#include "scripteddialogs.h"
#include "testinstall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

struct Program : ProgramWindows {
    TestInstall install;
    F24EditorPage *page = gestione.p_f24;
    F24Form *form = gestione.p_f24->form();
    Program()
    {
        install.create();
        connectTo(install.drive(), install.databaseFile());
        data.runCommand("UPDATE ente SET cf='97000000006', denom='SCUOLA', comune='ROMA', pr='RM', indir='VIA ROMA 1', "
                        "cap='00100', cf_dirigente='RSSMRA70C55H501O', cogn_dir='Rossi', nome_dir='Maria', "
                        "cc_banca='IT60X0542811101000000123456', "
                        "sesso_dir='F', dnasc_dir='1970-03-15', cnasc_dir='ROMA', prnasc_dir='RM', comres='ROMA', "
                        "prres='RM', capres='00100', indres='VIA MILANO 2', sede_inps='7000', matr_inps='7000123456', "
                        "cod_cococo='7000999', sede_inail='12345', n_inail='87654321', cc_inail='12', "
                        "rif_inail='654321', caus_inail='P', ente_inail2='P', sede_inail2='RM', pos_inail2='123456789'");
        // The window opened on the archive, as the menu's "Editabile" does.
        gestione.setWorkMode(frm_gestione::WorkMode::Page::F24Archive);
        gestione.show();
    }
    int count(const QString &sql)
    {
        DataModule d;
        d.db.setDatabaseName(install.databaseFile());
        d.db.connect();
        d.t_f24.setSelectText(sql);
        d.t_f24.open();
        return d.t_f24.value(0, 0).toInt();
    }
    // A form typed in the editor: one ERARIO line.
    void typeForm(const QString &amount)
    {
        form->setText("data", "16/03/2026");
        form->setText("er_trib1", "1001");
        form->setText("er_mese1", "0003");
        form->setText("er_anno1", "2026");
        form->setText("er_imp1", amount);
    }
    // Stores the typed form with "Inserisci": Yes, then No to the print question.
    QString insert(ScriptedDialogs &dialogs)
    {
        dialogs.answers << true << false;
        page->bbt_insClick();
        return QString::number(count("select max(id) from f24"));
    }
};

} // namespace

class tst_F24Editor : public QObject
{
    Q_OBJECT
private slots:
    void showConfiguresWindow();
    void insertThenNoPrintClears();
    void commandsNeedAForm();
    void loadByClickAndArrows();
    void listFollowsTheFormOnScreen();
    void refusedStoresWriteNothing_data();
    void refusedStoresWriteNothing();
    void updateKeepsTheDate();
    void failedInsertLeavesNoHalfForm();
    void deleteAllAsksTwiceAndRestartsNumbering();
    void lookupsFillMarkedFields();
    void escapeKeepsTypedForms();
    void tabRunsAlongTheLine();
    void amountsTypedTheItalianWay();
    void cumulationPreferenceStored();
    void formDeletedElsewhere();
    void escapeInALookupListPicksNothing();
    void programValuesShownWhole();
    void tabIntoListKeepsTyping();
    void municipalitySearch();
    void defaultsOnEnteringEmptyFields_data();
    void defaultsOnEnteringEmptyFields();
    void proposedValueReplacedByTyping();
    void telematicFileFromStoredForm();
    void telematicFileRefusal();
    void authorityTablesWarnThenRefuseTheFile();
    void deductionNoLongerSubtractedOnLoad();
    void previewAndThreeCopies();
    void threeCopiesStopWhenAStoreFails();
    void printedTotalsComeFromTheLines();
};

void tst_F24Editor::showConfiguresWindow()
{
    ScriptedDialogs dialogs;
    Program p;
    const int year = QDate::currentDate().year();
    QStringList years;
    for (int i = 0; i < p.gestione.cmb_anno->count(); ++i)
        years << p.gestione.cmb_anno->itemText(i);
    QCOMPARE(years, (QStringList{QString::number(year - 4), QString::number(year - 3), QString::number(year - 2),
                                 QString::number(year - 1), QString::number(year)}));
    QCOMPARE(p.gestione.cmb_anno->currentText(), QString::number(year));
    QCOMPARE(p.gestione.spreadsheetKind, QString("2"));
    QVERIFY(p.gestione.lastRun().isEmpty());
    QVERIFY(p.gestione.rdb_cumno->isChecked()); // NULL cumulo
    QCOMPARE(p.gestione.pgc_f24->currentWidget(), static_cast<QWidget *>(p.page));
    QVERIFY(!p.gestione.pgc_f24->isTabVisible(p.gestione.pgc_f24->indexOf(p.gestione.p_sissi)));
    QCOMPARE(p.form->text("tot_gen"), QString("0,00"));
    QCOMPARE(p.form->text("data"), QDate::currentDate().toString("dd/MM/yyyy"));

    // Again, in EP import mode with cumulation stored as "S": still five years, "NO" forced.
    p.gestione.hide();
    p.data.runCommand("UPDATE ente SET cumulo='S', tipo_xls='1'");
    p.gestione.setWorkMode({frm_gestione::WorkMode::Page::Sidi, true, QString()});
    p.gestione.show();
    QCOMPARE(p.gestione.cmb_anno->count(), 5);
    QVERIFY(p.gestione.rdb_cumno->isChecked());
    QCOMPARE(p.gestione.spreadsheetKind, QString("1"));
    QVERIFY(p.gestione.bbt_f24ep->isVisible());
    QVERIFY(!p.gestione.pnl_prod_f24ici->isVisible());
    QCOMPARE(p.gestione.pgc_sa->currentWidget(), p.gestione.p_sidi);

    // The print-date boxes are one choice.
    p.gestione.ckb_data_sta->setChecked(true);
    QVERIFY(p.page->ckb_data_sta2->isChecked());
    p.page->ckb_ds_sta2->setChecked(true);
    QVERIFY(p.gestione.ckb_ds_sta->isChecked());
    QVERIFY(dialogs.calls.isEmpty());
}

void tst_F24Editor::insertThenNoPrintClears()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("1234,5");
    p.form->setText("er_coatto", "L'ATTO");
    const QString id = p.insert(dialogs);
    QCOMPARE(id, QString("1"));
    QCOMPARE(dialogs.texts(), (QStringList{"Confermi INSERIMENTO?", "Stampare il modello F24 n. 1 del 16/03/2026?"}));
    QCOMPARE(p.count("select count(*) from f24 where er_imp1=1234.5 and er_coatto='L''ATTO' and tot_gen=1234.5"), 1);
    // "No" to printing clears the editor.
    QCOMPARE(p.form->id(), 0);
    QCOMPARE(p.form->text("er_trib1"), QString());
    QCOMPARE(p.form->text("tot_gen"), QString("0,00"));
    QVERIFY(!p.page->inserting && !p.page->row_loaded && !p.page->direct_print);
    // The next one gets the next number.
    p.typeForm("10");
    dialogs.clear();
    QCOMPARE(p.insert(dialogs), QString("2"));
}

void tst_F24Editor::commandsNeedAForm()
{
    ScriptedDialogs dialogs;
    Program p;
    p.page->bbt_modClick();
    p.page->bbt_delClick();
    p.page->bbt_staf24Click();
    p.page->bbt_online_iciClick();
    p.form->setText("data", "  /  /    ");
    p.page->bbt_insClick();
    QCOMPARE(dialogs.texts(), (QStringList{"Selezionare prima il modello F24 da modificare!",
                                           "Selezionare prima il modello F24 da eliminare!",
                                           "Selezionare prima il modello F24 da stampare!",
                                           "Selezionare prima il modello F24 da stampare!", "Data F24 mancante!"}));
    QCOMPARE(dialogs.calls[0].icon, Dialogs::Icon::Warning);
    QCOMPARE(dialogs.calls[2].icon, Dialogs::Icon::Information);
    QCOMPARE(p.count("select count(*) from f24"), 0);
}

// Sorting by a heading keeps the highlight on the form the editor holds, which the
// caption names and "Stampa" and "Elimina" act on; the list says what it holds.
void tst_F24Editor::listFollowsTheFormOnScreen()
{
    ScriptedDialogs dialogs;
    Program p;
    QCOMPARE(p.page->lbl_modello->text(), QString("Nuovo modello"));
    for (const char *amount : {"1.500", "22", "333"}) {
        p.typeForm(amount);
        p.insert(dialogs);
    }
    DatasetGrid *list = p.page->dbg_f24;
    QCOMPARE(p.page->lbl_elenco->text(), QString("3 modelli F24, saldo complessivo 1.855,00"));
    const int balance = p.data.t_f24.fieldIndex("tot_gen");
    QCOMPARE(list->model()->headerData(balance, Qt::Horizontal).toString(), QString("Saldo finale"));
    QCOMPARE(list->model()->headerData(p.data.t_f24.fieldIndex("er_trib1"), Qt::Horizontal).toString(),
             QString("ERARIO, riga 1, Cod.trib."));
    QCOMPARE(list->horizontalHeader()->visualIndex(balance), 2);
    list->selectRow(1);
    p.page->dbg_f24CellClick();
    QCOMPARE(p.form->id(), 2);
    QCOMPARE(p.page->lbl_modello->text(), QString("Modello n. 2 del 16/03/2026"));

    const auto highlighted = [&] {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.size() == 1 ? p.data.t_f24.value(rows.first().row(), p.data.t_f24.fieldIndex("id")).toInt() : -1;
    };
    // By balance, largest first: form 2 (22,00) goes to the last row and stays highlighted.
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->horizontalHeader()->sectionViewportPosition(balance) + 5, 5));
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->horizontalHeader()->sectionViewportPosition(balance) + 5, 5));
    QCOMPARE(p.data.t_f24.value(0, balance).value<Decimal>(), Decimal(150000, 2));
    QCOMPARE(p.data.t_f24.value(2, balance).value<Decimal>(), Decimal(2200, 2));
    QCOMPARE(highlighted(), 2);
    QCOMPARE(p.form->id(), 2);

    // The print question names the form; a store reopens the list in the same order.
    dialogs.clear();
    dialogs.answers << false;
    p.page->bbt_staf24Click();
    QCOMPARE(dialogs.texts(), QStringList{"Stampare il modello F24 n. 2 del 16/03/2026?"});
    p.form->setText("er_imp1", "4000");
    dialogs.clear();
    dialogs.answers << true << false;
    p.page->bbt_modClick();
    QCOMPARE(p.data.t_f24.value(0, balance).value<Decimal>(), Decimal(400000, 2));
    QCOMPARE(p.page->lbl_elenco->text(), QString("3 modelli F24, saldo complessivo 5.833,00"));

    // Deleting names the form; afterwards nothing is highlighted and the editor is new.
    list->selectRow(1);
    p.page->dbg_f24CellClick();
    QCOMPARE(p.form->id(), 1);
    dialogs.clear();
    dialogs.answers << true;
    p.page->bbt_delClick();
    QCOMPARE(dialogs.texts(),
             QStringList{QString::fromUtf8("Confermi ELIMINAZIONE?\nSarà eliminato il modello F24 n. 1 del 16/03/2026.")});
    QCOMPARE(highlighted(), -1);
    QCOMPARE(p.page->lbl_modello->text(), QString("Nuovo modello"));
    QCOMPARE(p.page->lbl_elenco->text(), QString("2 modelli F24, saldo complessivo 4.333,00"));
    // Loaded by a click, highlighted; printed from the list, the editor is cleared and so is the highlight.
    list->selectRow(0);
    p.page->dbg_f24CellClick();
    QCOMPARE(highlighted(), p.form->id());
    p.page->setPreview([](ReportLayout &) {});
    dialogs.clear();
    dialogs.answers << true << true;
    p.page->bbt_staf24Click();
    QCOMPARE(p.page->lbl_modello->text(), QString("Nuovo modello"));
    QCOMPARE(highlighted(), -1);
    // Shown again with a new form: the last forms in sight, none highlighted.
    p.page->showArchiveEnd();
    QCOMPARE(highlighted(), -1);
    QCOMPARE(list->currentIndex().row(), 1);
}

void tst_F24Editor::loadByClickAndArrows()
{
    ScriptedDialogs dialogs;
    Program p;
    for (const char *amount : {"11", "22", "33"}) {
        p.typeForm(amount);
        p.insert(dialogs);
    }
    p.page->copyCounter = 3;
    DatasetGrid *list = p.page->dbg_f24;
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(p.form->id(), 1);
    QCOMPARE(p.form->text("er_imp1"), QString("11,00"));
    QCOMPARE(p.form->text("er_tot"), QString("11,00"));
    QVERIFY(p.page->row_loaded);
    QCOMPARE(p.page->copyCounter, 1);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(p.form->id(), 2);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(p.form->text("tot_gen"), QString("33,00"));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(p.form->id(), 2);
}

void tst_F24Editor::refusedStoresWriteNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("amount that is no number") << "er_impc1" << "abc"
        << QString::fromUtf8("Sezione ERARIO, riga 1, Imp.credito comp.: \"abc\" non è un importo.");
    QTest::newRow("three decimals") << "er_imp2" << "1,005"
        << QString::fromUtf8("Sezione ERARIO, riga 2, Imp.debito vers.: \"1,005\" ha più di due decimali.");
    QTest::newRow("code longer than its column") << "er_trib2" << "1040AB"
        << QString::fromUtf8("Sezione ERARIO, riga 2, Cod.trib.: \"1040AB\" è più lungo dei 4 caratteri ammessi. "
                             "Modello non memorizzato.");
    QTest::newRow("impossible date") << "data" << "31/02/2026"
        << QString::fromUtf8("La data \"31/02/2026\" non esiste: correggere \"Data registrazione F24\".");
}

void tst_F24Editor::refusedStoresWriteNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("5");
    // Values only the program can set (a lookup, production): typing can't produce them.
    p.form->setText(field, value);
    dialogs.answers << true;
    p.page->bbt_insClick();
    // Refused before anything is asked: a Yes is never answered with a refusal.
    QCOMPARE(dialogs.texts(), QStringList{message});
    QCOMPARE(p.count("select count(*) from f24"), 0);
    QCOMPARE(p.form->id(), 0);
    QCOMPARE(p.form->text(field), value);
}

void tst_F24Editor::updateKeepsTheDate()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("5");
    p.insert(dialogs);
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    // An emptied date would store a payment without its day.
    p.form->setText("data", "  /  /    ");
    dialogs.clear();
    p.page->bbt_modClick();
    QCOMPARE(dialogs.texts(), QStringList{"Data F24 mancante!"});
    QCOMPARE(p.count("select count(*) from f24 where data='2026-03-16'"), 1);
    // Kept on screen, the typed form stays the one the list shows.
    p.page->dbg_f24->clearSelection();
    p.page->dbg_f24->selectRow(0);
    dialogs.clear();
    dialogs.answers << false;
    p.page->dbg_f24CellClick();
    QCOMPARE(p.form->text("data"), QString("  /  /    "));
    QCOMPARE(p.page->dbg_f24->currentIndex().row(), 0);
}

void tst_F24Editor::failedInsertLeavesNoHalfForm()
{
    ScriptedDialogs dialogs;
    Program p;
    // The database refuses the write of the fields, after the row itself was inserted.
    p.data.runCommand("CREATE EXCEPTION e_rifiuto 'scrittura rifiutata'");
    p.data.runCommand("CREATE TRIGGER t_rifiuto FOR f24 BEFORE UPDATE AS BEGIN "
                      "IF (NEW.er_trib1 = 'XXXX') THEN EXCEPTION e_rifiuto; END");
    p.typeForm("5");
    p.form->setText("er_trib1", "XXXX");
    dialogs.answers << true;
    p.page->bbt_insClick();
    QCOMPARE(dialogs.texts().size(), 3); // the unknown code's warning, the question, the failure
    QVERIFY(dialogs.texts().last().startsWith("Inserimento non effettuabile!\n"));
    QVERIFY(dialogs.texts().last().contains("scrittura rifiutata"));
    // Insert and write are one: no row with only its date is left behind.
    QCOMPARE(p.count("select count(*) from f24"), 0);
    QCOMPARE(p.form->id(), 0);
    // Mended, the same form stores whole.
    p.form->setText("er_trib1", "1001");
    dialogs.clear();
    dialogs.answers << true << false;
    p.page->bbt_insClick();
    QCOMPARE(p.count("select count(*) from f24 where er_trib1='1001' and er_imp1=5 and tot_gen=5"), 1);
}

void tst_F24Editor::deleteAllAsksTwiceAndRestartsNumbering()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("1");
    p.insert(dialogs);
    p.typeForm("2");
    p.insert(dialogs);
    dialogs.clear();
    dialogs.answers << true << false;
    p.page->BitBtn2Click();
    QCOMPARE(dialogs.texts(), (QStringList{"Confermi l'eliminazione di tutti gli F24?",
                                           "Proseguendo tutti gli F24 memorizzati verranno eliminati... Confermare?"}));
    // Enter never deletes: No is the default of every question before a delete.
    QVERIFY(dialogs.calls[0].defaultNo && dialogs.calls[1].defaultNo);
    QCOMPARE(p.count("select count(*) from f24"), 2);
    dialogs.answers << true << true;
    p.page->BitBtn2Click();
    QCOMPARE(p.count("select count(*) from f24"), 0);
    p.typeForm("3");
    dialogs.clear();
    QCOMPARE(p.insert(dialogs), QString("1"));

    // "Elimina" takes the form on screen.
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    dialogs.clear();
    dialogs.answers << true;
    p.page->bbt_delClick();
    QCOMPARE(dialogs.texts(), QStringList{QString::fromUtf8("Confermi ELIMINAZIONE?\nSarà eliminato il modello F24 n. 1 del 16/03/2026.")});
    QCOMPARE(p.count("select count(*) from f24"), 0);
    QCOMPARE(p.form->id(), 0);
}

void tst_F24Editor::lookupsFillMarkedFields()
{
    ScriptedDialogs dialogs;
    Program p;
    p.page->lookupButton("sbt_112")->click(); // ERARIO line 2
    p.page->lookupButton("sbt_221")->click(); // INPS line 1
    p.page->lookupButton("sbt_111")->click(); // ERARIO line 1: unmarks line 2 of its own group
    QCOMPARE(p.page->lookupButton("sbt_112")->text(), QString("..."));
    QCOMPARE(p.page->lookupButton("sbt_111")->text(), QString("<"));
    QCOMPARE(p.page->lookupButton("sbt_221")->text(), QString("<"));
    QCOMPARE(p.page->pgc_tabf24->currentWidget(), p.page->p_trib);
    const int row = [&] {
        for (int r = 0; r < p.data.t_mod.recordCount(); ++r)
            if (p.data.t_mod.value(r, p.data.t_mod.fieldIndex("codice")).toString() == "DM10")
                return r;
        return -1;
    }();
    QVERIFY(row >= 0);
    p.page->dbg_mod->selectRow(row);
    p.page->dbg_modCellClick();
    QCOMPARE(p.form->text("er_trib1"), QString("DM10"));
    QCOMPARE(p.form->text("inps_contr1"), QString("DM10"));
    QCOMPARE(p.form->text("er_trib2"), QString());
    QCOMPARE(p.page->lookupButton("sbt_221")->text(), QString("..."));
    QCOMPARE(p.page->pgc_tabf24->currentWidget(), p.page->p_elef24);
    QVERIFY(!p.page->pgc_tabf24->isTabVisible(p.page->pgc_tabf24->indexOf(p.page->p_trib)));
    // What the fields show follows the form.
    QCOMPARE(static_cast<QLineEdit *>(p.page->field("edt_221"))->text(), QString("DM10"));
}

void tst_F24Editor::escapeKeepsTypedForms()
{
    ScriptedDialogs dialogs;
    Program p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.gestione));
    // A first Esc closes an open lookup list and nothing else.
    p.page->lookupButton("sbt_111")->click();
    QTest::keyClick(&p.gestione, Qt::Key_Escape);
    QVERIFY(p.gestione.isVisible());
    QCOMPARE(p.page->pgc_tabf24->currentWidget(), p.page->p_elef24);
    QVERIFY(!p.page->pgc_tabf24->isTabVisible(p.page->pgc_tabf24->indexOf(p.page->p_trib)));
    QCOMPARE(p.page->lookupButton("sbt_111")->text(), QString("..."));
    QCOMPARE(dialogs.texts(), QStringList());

    // A typed form is not thrown away unasked, by Esc, "Esci" or the window's close; No keeps it.
    p.typeForm("5");
    const QString question = QString::fromUtf8(
        "Il modello F24 sullo schermo non è stato memorizzato: le modifiche andranno perse.\nUscire comunque?");
    dialogs.answers << false << false << false;
    QTest::keyClick(&p.gestione, Qt::Key_Escape);
    p.page->bbt_esci_com->click();
    p.gestione.close();
    QCOMPARE(dialogs.texts(), (QStringList{question, question, question}));
    QVERIFY(dialogs.calls[0].defaultNo);
    QVERIFY(p.gestione.isVisible());
    QCOMPARE(p.form->text("er_imp1"), QString("5"));

    // Once stored, or cleared, the window closes at once.
    p.insert(dialogs);
    dialogs.clear();
    QTest::keyClick(&p.gestione, Qt::Key_Escape);
    QCOMPARE(dialogs.texts(), QStringList());
    QVERIFY(!p.gestione.isVisible());
}

void tst_F24Editor::tabRunsAlongTheLine()
{
    ScriptedDialogs dialogs;
    Program p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.gestione));
    // The "..." buttons beside the codes are no Tab stops.
    QWidget *code = p.page->field("edt_111");
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.page->field("edt_121"));
    QWidget *inps = p.page->field("edt_211");
    inps->setFocus();
    QTest::keyClick(inps, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.page->field("edt_221"));
    QTest::keyClick(p.page->field("edt_221"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.page->field("edt_231"));
}

void tst_F24Editor::amountsTypedTheItalianWay()
{
    ScriptedDialogs dialogs;
    Program p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.gestione));
    auto *debit = static_cast<QLineEdit *>(p.page->field("edt_141"));
    debit->setFocus();
    debit->selectAll();
    // A point parts the thousands; the keypad's decimal key types the comma.
    QTest::keyClicks(debit, "1.234");
    QCOMPARE(p.form->text("er_tot"), QString("1.234,00"));
    QTest::keyClick(debit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(debit, "567");
    QCOMPARE(debit->text(), QString("1.234,56"));
    // Two decimals at most, so lines and totals always agree to the cent.
    auto *second = static_cast<QLineEdit *>(p.page->field("edt_142"));
    second->setFocus();
    second->selectAll();
    QTest::keyClicks(second, "1,005");
    QCOMPARE(second->text(), QString("1,00"));
    QCOMPARE(p.form->text("er_tot"), QString("1.235,56"));
    QCOMPARE(p.form->text("tot_gen"), QString("1.235,56"));
    // A point with one or two digits after it can only be a decimal comma typed by habit.
    auto *third = static_cast<QLineEdit *>(p.page->field("edt_143"));
    third->setFocus();
    third->selectAll();
    QTest::keyClicks(third, "12.5");
    QTest::keyClick(third, Qt::Key_Tab);
    QCOMPARE(third->text(), QString("12,5"));
    QCOMPARE(p.form->text("er_imp3"), QString("12,5"));
    QCOMPARE(p.form->text("er_tot"), QString("1.248,06"));

    // Entering a field that shows 0, by Tab or by a click: typing replaces the 0.
    auto *fourth = static_cast<QLineEdit *>(p.page->field("edt_144"));
    QCOMPARE(fourth->text(), QString("0"));
    fourth->setFocus(Qt::TabFocusReason);
    QTest::qWait(10);
    QTest::keyClicks(fourth, "57");
    QCOMPARE(fourth->text(), QString("57"));
    auto *fifth = static_cast<QLineEdit *>(p.page->field("edt_145"));
    QTest::mouseClick(fifth, Qt::LeftButton, {}, QPoint(3, fifth->height() / 2));
    QTest::qWait(10);
    QTest::keyClicks(fifth, "8");
    QCOMPARE(fifth->text(), QString("8"));
    // Emptied mid-typing, the 0 put back at once is replaced by the next key.
    QTest::keyClick(fifth, Qt::Key_Backspace);
    QCOMPARE(fifth->text(), QString("0"));
    QTest::keyClicks(fifth, "57");
    QCOMPARE(fifth->text(), QString("57"));
    QCOMPARE(p.form->text("er_imp5"), QString("57"));
}

void tst_F24Editor::cumulationPreferenceStored()
{
    ScriptedDialogs dialogs;
    Program p;
    p.gestione.rdb_cumsi->setChecked(true);
    dialogs.answers << false;
    p.gestione.bbt_salvacum->click();
    QCOMPARE(p.count("select count(*) from ente where cumulo='S'"), 0);
    dialogs.answers << true;
    p.gestione.bbt_salvacum->click();
    QCOMPARE(dialogs.texts(), (QStringList{"Confermi memorizzazione?", "Confermi memorizzazione?",
                                           "Memorizzazione effettuata correttamente!"}));
    QCOMPARE(dialogs.calls.last().icon, Dialogs::Icon::Information);
    QCOMPARE(p.count("select count(*) from ente where cumulo='S'"), 1);
}

void tst_F24Editor::formDeletedElsewhere()
{
    ScriptedDialogs dialogs;
    Program p;
    for (const char *amount : {"11", "22"}) {
        p.typeForm(amount);
        p.insert(dialogs);
    }
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    QCOMPARE(p.form->id(), 1);
    // Another workstation deletes it while it is on screen.
    p.data.runCommand("DELETE FROM f24 WHERE id=1");
    p.form->setText("er_imp1", "33");
    dialogs.clear();
    dialogs.answers << true;
    p.page->bbt_modClick();
    QCOMPARE(dialogs.texts(), (QStringList{"Confermi MODIFICA?", F24Archive::goneMessage("1")}));
    QCOMPARE(dialogs.calls.last().icon, Dialogs::Icon::Warning);
    // Nothing stored, nothing cleared: "Inserisci" keeps what was typed as a new form.
    QCOMPARE(p.count("select count(*) from f24"), 1);
    QCOMPARE(p.form->text("er_imp1"), QString("33"));
    dialogs.clear();
    dialogs.answers << true << false;
    p.page->bbt_insClick();
    QCOMPARE(p.count("select count(*) from f24 where er_imp1=33"), 1);

    // A row of a list read before the delete says so when clicked, and the list is read again.
    p.data.runCommand("DELETE FROM f24 WHERE id=2");
    p.page->dbg_f24->selectRow(0);
    dialogs.clear();
    p.page->dbg_f24CellClick();
    QCOMPARE(dialogs.texts(),
             QStringList{QString::fromUtf8("Il modello F24 numero 2 non è più nell'archivio (eliminato da un'altra "
                                           "postazione?): l'elenco viene aggiornato.")});
    QCOMPARE(p.data.t_f24.recordCount(), 1);
    QCOMPARE(p.form->id(), 0);
}

void tst_F24Editor::escapeInALookupListPicksNothing()
{
    ScriptedDialogs dialogs;
    Program p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.gestione));
    p.page->lookupButton("sbt_111")->click();
    p.page->dbg_mod->setFocus();
    p.page->dbg_mod->selectRow(2);
    QTest::keyClick(p.page->dbg_mod, Qt::Key_Escape);
    QCOMPARE(p.form->text("er_trib1"), QString());
    QVERIFY(!p.page->pgc_tabf24->isTabVisible(p.page->pgc_tabf24->indexOf(p.page->p_trib)));
    QCOMPARE(dialogs.texts(), QStringList());
    QVERIFY(p.gestione.isVisible());
}

void tst_F24Editor::programValuesShownWhole()
{
    ScriptedDialogs dialogs;
    Program p;
    p.data.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES('1040AB', 'Lungo', 'F) ERARIO', '1')");
    p.data.t_mod.reopen();
    p.page->lookupButton("sbt_111")->click();
    p.data.t_mod.locate("codice", "1040AB");
    p.page->dbg_modCellClick();
    // What the field shows is what would be stored: the whole code, not the first four characters.
    QCOMPARE(p.form->text("er_trib1"), QString("1040AB"));
    QCOMPARE(static_cast<QLineEdit *>(p.page->field("edt_111"))->text(), QString("1040AB"));
    // Typing is still held to the field's limit once the value is gone.
    p.form->setText("er_trib1", "");
    auto *e = static_cast<QLineEdit *>(p.page->field("edt_111"));
    e->setFocus();
    QTest::keyClicks(e, "ABCDEFG");
    QCOMPARE(p.form->text("er_trib1"), QString("ABCD"));
}

void tst_F24Editor::tabIntoListKeepsTyping()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("55");
    p.insert(dialogs);
    p.typeForm("999");
    p.form->setText("er_trib1", "4001");
    QTest::keyClick(p.page->dbg_f24, Qt::Key_Tab);
    QCOMPARE(p.form->text("er_trib1"), QString("4001"));
    QCOMPARE(p.form->id(), 0);
    // A real key in the list loads the row it is on, over a typed form only once the user
    // agrees (one question for the press and the release of one key).
    p.page->dbg_f24->selectRow(0);
    const QString question = QString::fromUtf8("Il modello F24 sullo schermo non è stato memorizzato: caricando "
                                               "quello scelto nell'elenco le modifiche andranno perse.\nContinuare?");
    dialogs.clear();
    QTest::keyClick(p.page->dbg_f24, Qt::Key_Home);
    QCOMPARE(dialogs.texts(), QStringList{question});
    QVERIFY(dialogs.calls[0].defaultNo);
    QCOMPARE(p.form->text("er_trib1"), QString("4001"));
    // Esc in the list belongs to the window: it loads nothing.
    dialogs.clear();
    QTest::keyClick(p.page->dbg_f24, Qt::Key_Escape);
    QCOMPARE(p.form->text("er_trib1"), QString("4001"));
    dialogs.clear();
    dialogs.answers << true;
    QTest::keyClick(p.page->dbg_f24, Qt::Key_Home);
    QCOMPARE(p.form->id(), 1);
    QCOMPARE(p.form->text("er_trib1"), QString("1001"));
}

void tst_F24Editor::municipalitySearch()
{
    ScriptedDialogs dialogs;
    Program p;
    p.page->lookupButton("sbt_413")->click();
    QCOMPARE(p.page->pgc_tabf24->currentWidget(), p.page->p_com);
    p.page->edt_ccom->setText("ReGgIo");
    p.page->sbt_ccomClick();
    QStringList names;
    for (int r = 0; r < p.data.t_com.recordCount(); ++r)
        names << p.data.t_com.value(r, p.data.t_com.fieldIndex("reg")).toString() + "|"
                     + p.data.t_com.value(r, p.data.t_com.fieldIndex("comune")).toString();
    QVERIFY(names.contains("CAL|REGGIO DI CALABRIA"));
    QVERIFY(names.contains("EMI|REGGIO NELL'EMILIA"));
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(names, sorted);
    p.page->edt_ccom->setText("reggio nell'");
    p.page->sbt_ccomClick();
    QCOMPARE(p.data.t_com.recordCount(), 1);
    p.page->dbg_com->selectRow(0);
    p.page->dbg_comCellClick();
    QCOMPARE(p.form->text("ici_cod3"), QString("H223"));
    QCOMPARE(p.page->lookupButton("sbt_413")->text(), QString("..."));
    QVERIFY(dialogs.calls.isEmpty());
}

void tst_F24Editor::defaultsOnEnteringEmptyFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("contribution"); // INPS line 1 contribution code, when it matters
    QTest::addColumn<QString>("expected");
    const QString year = QString::number(QDate::currentDate().year());
    QTest::newRow("erario period") << "er_mese3" << "" << "0003";
    QTest::newRow("region period") << "reg_mese1" << "" << "0003";
    QTest::newRow("inps month") << "inps_dam1" << "" << "03";
    QTest::newRow("other bodies month") << "inail_am2" << "" << "03";
    QTest::newRow("year") << "er_anno6" << "" << year;
    QTest::newRow("other bodies year") << "inail_aa2" << "" << year;
    QTest::newRow("inps office") << "inps_sede1" << "" << "7000";
    QTest::newRow("inps number DM10") << "inps_matr1" << "DM10" << "7000123456";
    QTest::newRow("inps number CXX") << "inps_matr1" << "CXX" << "7000999";
    QTest::newRow("inps number dm10 exact") << "inps_matr1" << "dm10" << "";
    QTest::newRow("inail office") << "inail_cod2" << "" << "12345";
    QTest::newRow("inail reason") << "inail_caus3" << "" << "P";
    QTest::newRow("other body code") << "inail_ce" << "" << "P";
    QTest::newRow("other body position") << "inail_cp2" << "" << "123456789";
    QTest::newRow("no default") << "er_trib1" << "" << "";
}

void tst_F24Editor::defaultsOnEnteringEmptyFields()
{
    QFETCH(QString, field);
    QFETCH(QString, contribution);
    QFETCH(QString, expected);
    ScriptedDialogs dialogs;
    Program p;
    p.page->cmb_mese_edit->setText("03");
    p.form->setText("inps_contr1", contribution);
    QWidget *w = p.page->control(field);
    p.page->pgc_tabf24->setFocus();
    QApplication::setActiveWindow(&p.gestione);
    w->setFocus(Qt::TabFocusReason);
    QCOMPARE(p.form->text(field), expected);
    // A field that holds text is left alone.
    p.form->setText(field, "X");
    p.page->pgc_tabf24->setFocus();
    w->setFocus(Qt::TabFocusReason);
    QCOMPARE(p.form->text(field), QString("X"));
}

// Reached with a click, the proposed value is selected as with Tab: typing replaces it.
void tst_F24Editor::proposedValueReplacedByTyping()
{
    ScriptedDialogs dialogs;
    Program p;
    p.page->cmb_mese_edit->setText("03");
    QVERIFY(QTest::qWaitForWindowExposed(&p.gestione));
    QApplication::setActiveWindow(&p.gestione);
    auto *month = static_cast<QLineEdit *>(p.page->control("er_mese1"));
    p.page->ScrollBox1->ensureWidgetVisible(month);
    QTest::mouseClick(month, Qt::LeftButton, {}, QPoint(month->width() - 4, month->height() / 2));
    QCOMPARE(p.form->text("er_mese1"), QString("0003"));
    QTest::qWait(0);
    QTest::keyClicks(month, "0004");
    QCOMPARE(p.form->text("er_mese1"), QString("0004"));
}

void tst_F24Editor::telematicFileFromStoredForm()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("1234,56");
    p.insert(dialogs);
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    // Changed on screen, not saved: the file is not written from what the paper does not show.
    p.form->setText("er_trib2", "1001");
    p.form->setText("er_mese2", "0003");
    p.form->setText("er_anno2", "2026");
    p.form->setText("er_imp2", "100");
    const QString path = installpaths::f24OnlineDir(p.install.drive()) + "F24online1.f24";
    const QString store = QString::fromUtf8("Il modello F24 sullo schermo è stato modificato: memorizzare le modifiche "
                                            "prima di creare il file?\nIl file si crea dal modello memorizzato.");
    dialogs.clear();
    dialogs.answers << true << false;
    p.page->bbt_online_iciClick();
    QCOMPARE(dialogs.texts(), (QStringList{"Creare il file per la trasmissione online del modello F24?", store,
                                           "File non creato: le modifiche sullo schermo non sono memorizzate."}));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(p.count("select count(*) from f24 where er_imp2 is not null and er_imp2<>0"), 0);
    QCOMPARE(p.form->text("er_imp2"), QString("100")); // still on screen

    // Stored first, then written from the stored form.
    dialogs.clear();
    dialogs.answers << true << true << path;
    p.page->bbt_online_iciClick();
    QCOMPARE(dialogs.texts(), (QStringList{"Creare il file per la trasmissione online del modello F24?", store, path,
                                           "File creato correttamente!\nFile: " + path}));
    QCOMPARE(dialogs.calls[2].caption, QString("Salva file F24"));
    QCOMPARE(p.count("select count(*) from f24 where er_imp2=100 and tot_gen=1334.56"), 1);
    // The database itself chosen in the dialog: refused, nothing written over it.
    const QString live = p.install.databaseFile();
    dialogs.clear();
    dialogs.answers << true << live;
    p.page->bbt_online_iciClick();
    QCOMPARE(dialogs.texts().value(2), "Il file " + QDir::toNativeSeparators(live)
                                           + " non si può scrivere: è il database in uso. Scegliere un altro nome.");
    QCOMPARE(dialogs.calls.value(2).icon, Dialogs::Icon::Warning);
    QVERIFY(QFileInfo(live).size() > 7600); // still the database, not a telematic file
    QCOMPARE(p.count("select count(*) from f24"), 1);
    QVERIFY(!p.page->isChanged());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), 7600);
    const QByteArray v = bytes.mid(3800, 1898);
    QVERIFY(v.startsWith("V97000000006"));
    // Layout A: line 2 debit (positions 29-43 of the line at 163) and the grand total at 1793.
    QCOMPARE(v.at(89), 'A');
    QCOMPARE(v.mid(162 + 28, 15), QByteArray("000000000010000"));
    QCOMPARE(v.mid(1792, 15), QByteArray("000000000133456"));

    // The workstation's setting chooses the older layout: line 2 debit at 27-41 of the line at 147.
    QFile ini(installpaths::settingsFile(p.install.drive()));
    QVERIFY(ini.open(QIODevice::Append));
    ini.write("\n[telematico]\ntracciato_f24=3\n");
    ini.close();
    dialogs.clear();
    dialogs.answers << true << path;
    p.page->bbt_online_iciClick();
    QCOMPARE(dialogs.texts().last(), "File creato correttamente!\nFile: " + path);
    QVERIFY(f.seek(0));
    f.close();
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll().mid(3800, 1898);
    QCOMPARE(old.at(89), '3');
    QCOMPARE(old.mid(146 + 26, 15), QByteArray("000000000010000"));

    // Settings that can't be read stop the command before anything is written.
    QVERIFY(ini.open(QIODevice::Append));
    ini.write("[telematico]\ntracciato_f24=B\n");
    ini.close();
    QVERIFY(QFile::remove(path));
    dialogs.clear();
    dialogs.answers << true;
    p.page->bbt_online_iciClick();
    QCOMPARE(dialogs.calls.size(), 2);
    QCOMPARE(dialogs.calls[1].icon, Dialogs::Icon::Error);
    QVERIFY2(dialogs.calls[1].text.contains("tracciato_f24"), qPrintable(dialogs.calls[1].text));
    QVERIFY(!QFile::exists(path));
}

void tst_F24Editor::telematicFileRefusal()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("10");
    p.insert(dialogs);
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    // The final balance goes negative, stored before the file; a code that takes credits.
    p.form->setText("er_trib2", "4001");
    p.form->setText("er_mese2", "0101");
    p.form->setText("er_anno2", "2025");
    p.form->setText("er_impc2", "50");
    dialogs.clear();
    dialogs.answers << true << true;
    p.page->bbt_online_iciClick();
    QCOMPARE(dialogs.calls.size(), 3);
    QCOMPARE(dialogs.calls[2].icon, Dialogs::Icon::Error);
    QVERIFY(dialogs.calls[2].text.contains("negativo"));
    QVERIFY(QDir(installpaths::f24OnlineDir(p.install.drive())).isEmpty());
}

void tst_F24Editor::authorityTablesWarnThenRefuseTheFile()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("10");
    p.form->setText("er_mese1", ""); // 1001 wants the reference month
    p.form->setText("inps_contr1", "DM10");
    p.form->setText("inps_dam1", "02");
    p.form->setText("inps_daa1", "2026");
    p.form->setText("inps_am1", "02"); // DM10 takes no end period
    p.form->setText("inps_aa1", "2026");
    p.form->setText("inps_imp1", "5");
    const QString findings = QString::fromUtf8(
        "- Sezione ERARIO, riga 1 (codice 1001): manca il mese di riferimento (la tabella indica 00MM)\n"
        "- Sezione INPS, riga 1 (causale DM10): la causale non vuole il periodo \"a mm/aaaa\" (la tabella indica 0)");
    const QString hint = QString::fromUtf8(
        "Se il codice è nuovo, caricare la tabella aggiornata dell'Agenzia delle Entrate: menu Tabelle, \"Aggiorna "
        "tabelle codici ufficiali\" (o versia-cli codici aggiorna FILE).");
    // Said as one warning before the question; the form is stored all the same.
    p.insert(dialogs);
    QCOMPARE(dialogs.texts(),
             (QStringList{QString::fromUtf8("Il modello non rispetta le tabelle ufficiali dei codici F24:\n") + findings
                              + QString::fromUtf8("\n\nIl modello si può memorizzare lo stesso, ma il file telematico "
                                                  "sarà rifiutato finché non è corretto. ")
                              + hint,
                          "Confermi INSERIMENTO?", "Stampare il modello F24 n. 1 del 16/03/2026?"}));
    QCOMPARE(dialogs.calls[0].icon, Dialogs::Icon::Warning);
    QCOMPARE(p.count("select count(*) from f24"), 1);

    // The file is refused, naming each line, the tables and what to do.
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    dialogs.clear();
    dialogs.answers << true;
    p.page->bbt_online_iciClick();
    QCOMPARE(dialogs.texts().size(), 2);
    QCOMPARE(dialogs.texts().last(),
             QString::fromUtf8("File non creato: il modello n. 1 non rispetta le tabelle ufficiali dei codici F24 "
                               "(TABELLA_EREL_11_11_2025.xlsx (aggiornamento: 11/11/2025); Causali_INPS_08_09_2025.xls "
                               "(aggiornamento: 08/09/2025)):\n")
                 + findings + "\n" + hint);
    QVERIFY(QDir(installpaths::f24OnlineDir(p.install.drive())).isEmpty());

    // Mended and stored: written, with the INPS end period as the form holds it (none: zeros).
    p.form->setText("er_mese1", "3");
    p.form->setText("inps_am1", "");
    p.form->setText("inps_aa1", "");
    const QString path = installpaths::f24OnlineDir(p.install.drive()) + "F24online1.f24";
    dialogs.clear();
    dialogs.answers << true << true << path;
    p.page->bbt_online_iciClick();
    QCOMPARE(dialogs.texts().last(), "File creato correttamente!\nFile: " + path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray v = f.readAll().mid(3800, 1898);
    QCOMPARE(v.mid(104, 4), QByteArray("1001"));
    QCOMPARE(v.mid(124, 4), QByteArray("0003"));
    QCOMPARE(v.mid(498 + 25, 12), QByteArray("022026000000"));
}

// A form stored when the deduction was subtracted from G - H: recomputed on loading,
// said on screen, kept by "Modifica", and then the file can be written.
void tst_F24Editor::deductionNoLongerSubtractedOnLoad()
{
    ScriptedDialogs dialogs;
    Program p;
    p.data.runCommand("INSERT INTO f24(data, ici_cod1, ici_trib1, ici_anno1, ici_imp1, ici_detr, ici_tot, ici_totc, "
                      "ici_saldo, tot_gen) VALUES('2026-03-16', 'H501', '3918', '2026', 50, 20, 50, 0, 30, 30)");
    F24Archive(p.data).openList();
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    QCOMPARE(p.form->text("ici_saldo"), QString("50,00"));
    QCOMPARE(p.form->text("tot_gen"), QString("50,00"));
    QCOMPARE(p.page->lbl_ricalcolo->text(),
             QString::fromUtf8("Totali ricalcolati dalle righe: il saldo (G-H) della sezione IMU non sottrae più la "
                               "detrazione, come nel modello ufficiale. Premere \"Modifica\" per memorizzarli."));
    QVERIFY(p.page->isChanged());
    dialogs.answers << true << false;
    p.page->bbt_modClick();
    QCOMPARE(p.count("select count(*) from f24 where ici_saldo=50 and tot_gen=50 and ici_detr=20"), 1);
    QCOMPARE(p.page->lbl_ricalcolo->text(), QString());
    // A form whose totals agree with its lines says nothing.
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    QCOMPARE(p.page->lbl_ricalcolo->text(), QString());
    QVERIFY(!p.page->isChanged());
}

void tst_F24Editor::previewAndThreeCopies()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("1234,5");
    p.insert(dialogs);
    QTemporaryDir dir;
    const QString previewPdf = dir.filePath("preview.pdf");
    const QString copiesPdf = dir.filePath("copies.pdf");
    p.page->setPreview([&](ReportLayout &report) { ReportLayout::writePdf(report, previewPdf); });
    p.page->setPrintTarget([&](QString *) -> std::unique_ptr<QPagedPaintDevice> {
        auto pdf = std::make_unique<QPdfWriter>(copiesPdf);
        pdf->setPageSize(QPageSize(QPageSize::A4));
        pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
        return pdf;
    });
    p.gestione.ckb_ds_sta->setChecked(true);

    // A click, then "Stampa F24 selezionato": Yes to printing, Yes to the preview.
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    dialogs.clear();
    dialogs.answers << true << true;
    p.page->bbt_staf24Click();
    QCOMPARE(dialogs.texts(), (QStringList{"Stampare il modello F24 n. 1 del 16/03/2026?", "Cliccare su SI per visualizzare l'anteprima\n"
                                                            "cliccare su NO per stampare direttamente tre copie"}));
    QString text = pdfText(previewPdf);
    QVERIFY(text.contains("1.234,50"));
    QVERIFY2(text.contains(QRegularExpression("Il D\\.S\\. +ROSSI MARIA")), qPrintable(text));
    QVERIFY(!text.contains("COPIA PER"));
    QCOMPARE(p.form->id(), 0); // after a preview from the list the editor is cleared

    // Now "No" to the preview: three copies, the form stored again between them, cleared at the end.
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    p.form->setText("er_imp2", "1");
    dialogs.clear();
    dialogs.answers << true << false;
    p.page->bbt_staf24Click();
    QCOMPARE(pdfPages(copiesPdf), 3);
    text = pdfText(copiesPdf);
    // The change made on screen is on the paper too (stored before the first copy).
    QVERIFY(text.contains("1.235,50"));
    QVERIFY(text.contains("1ª COPIA PER LA BANCA/POSTE/AGENTE DELLA RISCOSSIONE"));
    QVERIFY(text.contains("2ª COPIA PER LA BANCA/POSTE/AGENTE DELLA RISCOSSIONE"));
    QVERIFY(text.contains("COPIA PER IL SOGGETTO CHE EFFETTUA IL VERSAMENTO"));
    QCOMPARE(p.count("select count(*) from f24 where er_imp2=1"), 1);
    QCOMPARE(p.form->id(), 0);
    QVERIFY(!p.page->direct_print);
    QCOMPARE(p.page->copyCounter, 4);
}

void tst_F24Editor::threeCopiesStopWhenAStoreFails()
{
    ScriptedDialogs dialogs;
    Program p;
    p.typeForm("10");
    p.insert(dialogs);
    QTemporaryDir dir;
    const QString copiesPdf = dir.filePath("copies.pdf");
    p.page->setPrintTarget([&](QString *) -> std::unique_ptr<QPagedPaintDevice> {
        return std::make_unique<QPdfWriter>(copiesPdf);
    });
    p.page->dbg_f24->selectRow(0);
    p.page->dbg_f24CellClick();
    // The store before the first copy works; another user then takes the row, and the
    // store between the copies fails.
    DataModule other;
    other.db.setDatabaseName(p.install.databaseFile());
    other.db.connect();
    bool taken = false;
    p.page->setPrintTarget([&](QString *) -> std::unique_ptr<QPagedPaintDevice> {
        taken = other.blocca(QStringLiteral("f24"), 1);
        return std::make_unique<QPdfWriter>(copiesPdf);
    });
    dialogs.clear();
    dialogs.answers << true << false;
    p.page->bbt_staf24Click();
    QVERIFY(taken);
    const QStringList t = dialogs.texts();
    QCOMPARE(t.size(), 4);
    QVERIFY(t.at(2).startsWith("ATTENZIONE, operazione non effettuabile"));
    QCOMPARE(t.at(3), QString("Stampa interrotta dopo la copia 1: le altre copie non sono state stampate."));
    QCOMPARE(pdfPages(copiesPdf), 1);
    // The form stays on screen, stored as it was before the copies.
    QCOMPARE(p.form->id(), 1);
    QVERIFY(!p.page->direct_print);
    other.sblocca();
}

void tst_F24Editor::printedTotalsComeFromTheLines()
{
    ScriptedDialogs dialogs;
    Program p;
    // A row whose stored totals disagree with its lines (written by another program).
    p.data.runCommand("INSERT INTO f24(data, er_trib1, er_imp1, er_tot, er_saldo, tot_gen) "
                      "VALUES('2026-03-16', '1001', 10, 999, 999, 999)");
    F24Archive(p.data).openList();
    QTemporaryDir dir;
    const QString previewPdf = dir.filePath("preview.pdf");
    p.page->setPreview([&](ReportLayout &report) { ReportLayout::writePdf(report, previewPdf); });
    p.page->showArchiveEnd();
    p.page->dbg_f24CellClick();
    dialogs.answers << true << true;
    p.page->bbt_staf24Click();
    const QString text = pdfText(previewPdf);
    // Paper and telematic file read the same working copy: totals from the lines.
    QVERIFY2(!text.contains("999,00"), qPrintable(text));
    QVERIFY(text.contains("10,00"));
}

QTEST_MAIN(tst_F24Editor)
#include "tst_f24editor.moc"
