// The import page of the management window, driven as a user drives it.

#include "decimal.h"
#include "installpaths.h"
#include "odbcfixture.h"
#include "paymentordermodel.h"
#include "pdftext.h"
#include "sidiexport.h"
#include "summaryreport.h"
#include "programwindows.h"
#include "scripteddialogs.h"
#include "testinstall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// A complete program for one test: its own installation with ordinary codes in the database, a
// folder for export files, and the management window opened on one import page. Being local to the
// test, it leaves nothing for the next one, and its files go with it.
struct Program : ProgramWindows {
    TestInstall install;
    QTemporaryDir files;
    Program(const QString &mode)
    {
        // The order matters: the installation gives the database its place, the codes go in before
        // the windows connect, and the work mode is set before show(), because the SISSI and ARGO
        // pages fill their lists when shown.
        install.create();
        TestInstall::addOrdinaryCodes(install.databaseFile());
        connectTo(install.drive(), install.databaseFile());
        using Page = frm_gestione::WorkMode::Page;
        // Whatever is neither "SISSI" nor "ARGO" opens the SIDI page, so a misspelt mode gives no
        // error.
        const Page page = mode == "SISSI" ? Page::Sissi : mode == "ARGO" ? Page::Argo : Page::Sidi;
        gestione.setWorkMode({page, false, QString()});
        gestione.show();
    }
};

// A SIDI export: "Lista mandati" and "Lista impegni"; order 9 carries a code the table lacks.
QString writeSidi(const QString &folder)
{
    const QString path = folder + "/Esportazione SIDI.xlsx";
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    // Deliberately not in number order, so the tests can tell a sorted list from one in file
    // order. Order 3 has no tag and drops out, which leaves 9 and 14 with a total of 7.00 +
    // 1234.50 = 1241.50. Code ZZZZ on order 9 is what makes the check complain.
    const QList<SidiOrder> orders = {{14, 1234.5, "Ritenute $F24-1001$"}, {3, 50, "Senza tag"}, {9, 7, "$F24-ZZZZ$"}};
    writeSidiSheet(wb, "Lista mandati", orders, "ERARIO");
    writeSidiSheet(wb, "Lista impegni", orders, "ERARIO", true);
    // The file is written to disk by this call, which also frees the workbook, so it has to come
    // before the path is handed out.
    workbook_close(wb);
    return path;
}

// The full report for the file above. Order 9 stands under the wrong tribute codes and the other
// three headings say NESSUNO, so a check that complains too much fails the comparison as well.
const QString kReport = "<< VERIFICHE >>\n\n"
                        "Regioni o Province autonome mancanti o errate nei mandati/impegni:\nNESSUNO\n\n"
                        "Denominazioni COMUNI mancanti o errati nei mandati/impegni:\nNESSUNO\n\n"
                        "Codice tributo mancante o errato nei mandati/impegni:\n - 9\n\n"
                        "Codice relativo al tributo VMCF non indicato nei mandati/impegni:\nNESSUNO";

} // namespace

class tst_ImportPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sidiOrders();
    void sidiCommitments();
    void staleListCleared();
    void sidiFileThatIsNoSpreadsheet();
    void emiliaRomagnaSheetMissing();
    void argoDirect();
    void sissiDirect();
    void exclusion();
    void summaryReport();
    void summaryButton();

private:
    // Kept for the whole run, since the data sources set up in initTestCase() point to databases
    // in this folder.
    QTemporaryDir m_odbc;
};

// Runs once before the tests. The environment has to be in place before the first connection is
// opened, because ODBCSYSINI tells the ODBC driver manager in which folder its system files are.
void tst_ImportPage::initTestCase()
{
    // The accounting databases behind their data sources, for the SISSI and ARGO modes.
    QVERIFY(m_odbc.isValid());
    odbcfixture::makeDatabases(m_odbc.path());
    odbcfixture::writeSources(m_odbc.filePath("ini"), m_odbc.path(), VERSIA_TEST_ATTACH_EXT, true);
    qputenv("ODBCSYSINI", m_odbc.filePath("ini").toUtf8());
    qputenv("VERSIA_TEST_ATTACH", m_odbc.filePath("sissi.db").toUtf8());
}

// Follows the normal way through the page: pick a file, load it, read the report. After that it
// looks at the stored list, the text shown in the cells and the sorted view separately, because
// each can be wrong by itself.
void tst_ImportPage::sidiOrders()
{
    ScriptedDialogs dialogs;
    Program p("SIDI");
    const QString path = writeSidi(p.files.path());
    // The answer is queued before the click: the button opens the file dialog at once and the
    // script must already know what to reply.
    dialogs.answers << path;
    p.gestione.bbt_imp_sidi->click();
    QCOMPARE(p.gestione.lbl_file_sidi->text(), QString("File: Esportazione SIDI.xlsx"));
    QCOMPARE(dialogs.calls.first().kind, QString("open"));
    // Drops the record of the file dialog, so that the texts compared below are those of the load
    // alone.
    dialogs.clear();
    p.gestione.SpeedButton2->click();
    // The tagged orders, in number order, and the check's report.
    const PaymentOrderList &l = p.gestione.orders()->list();
    QCOMPARE(l.rowCount(), 2);
    QCOMPARE(l.orderNumber(0), QString("9"));
    // Decimal takes the digits and the number of decimal places: 123450 with 2 is 1234.50. The
    // cell below shows the same value with a point for thousands and a comma for decimals.
    QCOMPARE(l.value(1, "ImportoPagato").value<Decimal>(), Decimal(123450, 2));
    QCOMPARE(p.gestione.orders()->data(p.gestione.orders()->index(1, 1)).toString(), QString("1.234,50"));
    QCOMPARE(p.gestione.orders()->data(p.gestione.orders()->index(1, 2)).toString(), QString("16/03/2026"));
    QCOMPARE(dialogs.texts(), QStringList{kReport});
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Warning);
    QVERIFY(p.gestione.tagCheck().blocksProduction());
    // Headings in words, the count and total under the list; a heading sorts the view only.
    QAbstractItemModel *view = p.gestione.dbg_op->model();
    QCOMPARE(view->headerData(1, Qt::Horizontal).toString(), QString("Importo"));
    QCOMPARE(view->headerData(2, Qt::Horizontal).toString(), QString("Data pagamento"));
    QCOMPARE(p.gestione.lbl_totale_op->text(), QString("2 mandati, totale 1.241,50"));
    // Tells sorting by amount from sorting by text. By amount 1.234,50 is the larger, so order 14
    // comes first when descending; as text "1.234,50" stands before "7,00" and both results would
    // be swapped.
    p.gestione.dbg_op->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(view->data(view->index(0, 0)).toString(), QString("14"));
    p.gestione.dbg_op->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(view->data(view->index(0, 0)).toString(), QString("9"));
    // The list itself must keep its number order: sorting acts on the view's model and not on the
    // orders beneath it.
    QCOMPARE(l.orderNumber(0), QString("9"));
}

// Uses the second sheet of the file, where a range of numbers can be given. The same three orders
// are in it, so any difference from the other sheet comes from the range.
void tst_ImportPage::sidiCommitments()
{
    ScriptedDialogs dialogs;
    Program p("SIDI");
    dialogs.answers << writeSidi(p.files.path());
    p.gestione.bbt_imp_sidi->click();
    p.gestione.rdb_imp->click();
    QVERIFY(p.gestione.pnl_imp_sidi->isVisible());
    // Half a range: said, nothing loaded.
    p.gestione.edt_dal_sidi->setText("10");
    dialogs.clear();
    p.gestione.SpeedButton2->click();
    QCOMPARE(dialogs.texts(), QStringList{"I campi Dal / Al devono essere presenti entrambi o nessuno!"});
    // A refused range must load nothing at all, rather than treat the missing end as open.
    QCOMPARE(p.gestione.orders()->rowCount(), 0);
    p.gestione.edt_al_sidi->setText("20");
    dialogs.clear();
    p.gestione.SpeedButton2->click();
    // From 10 to 20 just order 14 fits. Order 9, with its unknown code, is outside the range, and
    // so no report is expected this time.
    QCOMPARE(p.gestione.orders()->list().rowCount(), 1);
    QCOMPARE(p.gestione.orders()->list().orderNumber(0), QString("14"));
    QCOMPARE(dialogs.texts(), QStringList());
    // "Mandato" ignores the range.
    p.gestione.rdb_mand->click();
    QVERIFY(!p.gestione.pnl_imp_sidi->isVisible());
    dialogs.clear();
    p.gestione.SpeedButton2->click();
    // The fields still hold 10 and 20 although they are hidden. Order 9 coming back shows that
    // they don't count here.
    QCOMPARE(p.gestione.orders()->list().rowCount(), 2);
}

// A list on screen was loaded and checked for this visit and this model; a load
// that fails leaves none, so production can't take the one before for it.
void tst_ImportPage::staleListCleared()
{
    ScriptedDialogs dialogs;
    Program p("SIDI");
    const QString path = writeSidi(p.files.path());
    // Brings the page to the same loaded state before each of the three cases. A failed check
    // inside a lambda leaves the lambda, not the test: the test counts as failed but goes on with
    // the next step.
    const auto load = [&] {
        dialogs.answers << path;
        p.gestione.bbt_imp_sidi->click();
        p.gestione.SpeedButton2->click();
        QCOMPARE(p.gestione.orders()->rowCount(), 2);
        QVERIFY(p.gestione.tagCheck().blocksProduction());
    };
    // The list and the result of its check have to go together. A verdict left behind would block
    // production on account of orders that are no longer shown.
    const auto cleared = [&] {
        QCOMPARE(p.gestione.orders()->rowCount(), 0);
        QVERIFY(!p.gestione.tagCheck().blocksProduction());
        QVERIFY(p.gestione.tagCheck().messages.isEmpty());
    };
    QCOMPARE(p.gestione.dbg_op->selectionMode(), QAbstractItemView::SingleSelection);

    load();
    // First case: the window is left and opened again.
    p.gestione.hide();
    p.gestione.show();
    cleared();

    load();
    using Page = frm_gestione::WorkMode::Page;
    // Second case: the same page is set once more and just the second value differs from the one
    // Program chose, so the change of work mode is what clears the list, not a change of page.
    p.gestione.setWorkMode({Page::Sidi, true, QString()});
    cleared();

    load();
    // Third case: the file vanishes after a good load. The list on screen came from it and would
    // look valid if the failed load left it there.
    QVERIFY(QFile::remove(path));
    dialogs.clear();
    p.gestione.SpeedButton2->click();
    // value(0) gives a default entry if there was no dialog, so that a missing message fails the
    // comparison instead of ending the program.
    QCOMPARE(dialogs.calls.value(0).icon, Dialogs::Icon::Error);
    cleared();

    // The page's own way out.
    QVERIFY(p.gestione.isVisible());
    p.gestione.bbt_esci_imp->click();
    QVERIFY(!p.gestione.isVisible());
}

// The file has a spreadsheet's name but plain text inside, so its ending can't be what decides.
// The error has to come when the file is picked, before anything is loaded.
void tst_ImportPage::sidiFileThatIsNoSpreadsheet()
{
    ScriptedDialogs dialogs;
    Program p("SIDI");
    const QString path = p.files.filePath("elenco.xls");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("NUMERO;IMPORTO\n1;2\n");
    f.close();
    dialogs.answers << path;
    p.gestione.bbt_imp_sidi->click();
    // Entry 0 belongs to the dialog that asked for the file; the error message follows as entry 1.
    QCOMPARE(dialogs.texts().value(1),
             QString::fromUtf8("Impossibile connettere il database... Verificare il percorso: <<") + path
                 + QString::fromUtf8(">>\nil file non è un foglio di calcolo"));
    QCOMPARE(dialogs.calls.value(1).icon, Dialogs::Icon::Error);
    // The label keeps its dots: a file that was turned down must not be shown as chosen.
    QCOMPARE(p.gestione.lbl_file_sidi->text(), QString("..."));
}

// The workbook is good and picking it succeeds, but it contains the two "Lista" sheets and nothing
// else. With the box ticked another sheet is wanted, so the error appears at the load.
void tst_ImportPage::emiliaRomagnaSheetMissing()
{
    ScriptedDialogs dialogs;
    Program p("SIDI");
    const QString path = writeSidi(p.files.path());
    dialogs.answers << path;
    p.gestione.bbt_imp_sidi->click();
    p.gestione.ckb_bil->setChecked(true);
    dialogs.clear();
    p.gestione.SpeedButton2->click();
    // The beginning is compared, up to the path. If it differs, the failure message prints the
    // whole text.
    QVERIFY2(dialogs.texts().value(0).startsWith("Impossibile aprire il file Excel... Verificare il percorso <<" + path
                                                 + ">>"),
             qPrintable(dialogs.texts().value(0)));
    QCOMPARE(p.gestione.orders()->rowCount(), 0);
}

void tst_ImportPage::argoDirect()
{
    ScriptedDialogs dialogs;
    Program p("ARGO");
    // Reached directly: the lists of the current year are there at once, newest first.
    QVERIFY(p.gestione.pnl_mand_argo->isVisible());
    QVERIFY(!p.gestione.pnl_excel_argo->isVisible());
    QCOMPARE(p.gestione.edt_anno_argo->text(), QString::number(QDate::currentDate().year()));
    // The page opens on the current year, but the test data is from 2026. Setting the year keeps
    // the test independent of the day it runs on.
    p.gestione.edt_anno_argo->setText("2026");
    p.gestione.sbt_anno_argo->click();
    // Three entries for two lists: entry 0 stands for the whole year, and the lists follow as 4
    // and 3.
    QCOMPARE(p.gestione.cmb_dist->count(), 3);
    QCOMPARE(p.gestione.cmb_dist->itemText(1), QString("4"));
    QCOMPARE(p.gestione.cmb_dist->itemText(2), QString("3"));
    // One list, then every list of the year.
    p.gestione.cmb_dist->setCurrentIndex(1);
    p.gestione.sbt_mand_argo->click();
    QCOMPARE(p.gestione.orders()->list().rowCount(), 1);
    QCOMPARE(p.gestione.orders()->list().orderNumber(0), QString("2"));
    // Numbers read right-aligned, as the driver's integers are.
    QCOMPARE(p.gestione.orders()->data(p.gestione.orders()->index(0, 0), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    p.gestione.cmb_dist->setCurrentIndex(0);
    // Loading with entry 0 gives the orders of both lists, 2 in place of the 1 from list 4.
    p.gestione.sbt_mand_argo->click();
    QCOMPARE(p.gestione.orders()->list().rowCount(), 2);
    QCOMPARE(p.gestione.orders()->list().value(0, "Creditore").toString(), QString("AGENZIA DELLE ENTRATE"));
    QCOMPARE(dialogs.texts(), QStringList());
    // The summary names the list shown, or says there is none.
    QStringList headings;
    // Takes the place of the preview window and notes the heading. The cast to a reference throws
    // if some other layout is passed, so a wrong report can't go unnoticed.
    p.gestione.setPreview([&](ReportLayout &r) { headings << dynamic_cast<SummaryReport &>(r).heading(); });
    // Three headings are collected: one with the whole year loaded, one after loading list 4, and
    // one with list 3 picked but not loaded. The last must repeat list 4, since its orders are
    // still the ones shown.
    p.gestione.BitBtn1->click();
    p.gestione.cmb_dist->setCurrentIndex(1);
    p.gestione.sbt_mand_argo->click();
    p.gestione.BitBtn1->click();
    // A list picked but not loaded: the summary still names the one on screen.
    p.gestione.cmb_dist->setCurrentIndex(2);
    p.gestione.BitBtn1->click();
    QCOMPARE(headings, (QStringList{"Nessuna distinta selezionata", "Distinta n° 4  del  2026", "Distinta n° 4  del  2026"}));
}

// Here the orders come from the database behind the data source, so no file is picked. Excluding
// orders has to work through a new query in the same way as it does through a file.
void tst_ImportPage::sissiDirect()
{
    ScriptedDialogs dialogs;
    Program p("SISSI");
    frm_gestione &g = p.gestione;
    // Connected at the show: the latest year and its remittance list.
    QVERIFY(g.pnl_sissi_ok->isVisible());
    QCOMPARE(g.edt_anno->text(), QString("2026"));
    QCOMPARE(g.dbg_dist->model()->rowCount(), 1);
    // The row is made current first, then the slot is called directly in place of a mouse click.
    g.dbg_dist->setCurrentIndex(g.dbg_dist->model()->index(0, 0));
    g.dbg_distCellClick();
    QCOMPARE(g.orders()->list().rowCount(), 2);
    QCOMPARE(g.orders()->list().orderNumber(0), QString("10"));
    QCOMPARE(g.orders()->list().orderNumber(1), QString("12"));
    // The exclusion reloads the same list; while it is on the lists can't be changed.
    g.v_attClick();
    QVERIFY(!g.dbg_dist->isEnabled());
    // Row 0 is order 10, so order 12 alone is left after the confirmation.
    g.orders()->setTicked(0, true);
    g.v_confClick();
    QCOMPARE(g.orders()->list().rowCount(), 1);
    QCOMPARE(g.orders()->list().orderNumber(0), QString("12"));
    QString heading;
    g.setPreview([&](ReportLayout &r) { heading = dynamic_cast<SummaryReport &>(r).heading(); });
    g.BitBtn1->click();
    QCOMPARE(heading, QString("Distinta n° 1 del 20/01/2026"));
    // Switching off fetches the remittance list again: both orders are back and another list can
    // be chosen.
    g.v_disClick();
    QVERIFY(g.dbg_dist->isEnabled());
    QCOMPARE(g.orders()->list().rowCount(), 2);
}

// Goes through the life of an exclusion in one sitting: switched on, ticked, confirmed, kept over
// a reload, switched off, ended by another file and ended by closing. Each part starts from the
// state the one before left, so steps can't be moved about freely.
void tst_ImportPage::exclusion()
{
    ScriptedDialogs dialogs;
    Program p("SIDI");
    dialogs.answers << writeSidi(p.files.path());
    p.gestione.bbt_imp_sidi->click();
    frm_gestione &g = p.gestione;
    // Out of turn: said, nothing changes.
    dialogs.clear();
    g.v_attClick();
    g.v_confClick();
    // One message for each call, in this order: switching on needs a loaded list, and confirming
    // needs the selection switched on.
    QCOMPARE(dialogs.texts(), (QStringList{"Visualizzare prima i record!", "Attivare prima le selezioni!"}));
    dialogs.clear();
    g.SpeedButton2->click();
    QCOMPARE(g.orders()->list().rowCount(), 2);
    g.v_attClick();
    QVERIFY(g.orders()->isSelecting());
    // Every row, or none: refused.
    dialogs.clear();
    // Ticks every row and confirms, then unticks every row and confirms. Both are refused, and the
    // list keeps its 2 orders.
    g.v_selClick();
    g.v_confClick();
    g.v_desClick();
    g.v_confClick();
    QCOMPARE(dialogs.texts(), (QStringList{"Impossibile escludere tutti i record!", "Nessun mandato da escludere selezionato!"}));
    QCOMPARE(g.orders()->list().rowCount(), 2);
    // The file gone before the reload: said, and the selection stays open on the whole list.
    const QString path = g.edt_path->text();
    // Renamed and not deleted, because the same file is needed again for the next steps.
    QVERIFY(QFile::rename(path, path + ".via"));
    g.orders()->setTicked(0, true);
    dialogs.clear();
    g.v_confClick();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Error);
    // The failed reload must not count as a confirmation: the marker stays hidden and both orders
    // are still listed, so the user can try again.
    QVERIFY(g.orders()->isSelecting());
    QVERIFY(!g.lbl_selez->isVisible());
    QCOMPARE(g.orders()->list().rowCount(), 2);
    QVERIFY(QFile::rename(path + ".via", path));
    // Order 9 out: the list holds 14 alone, light red, and stays so on a new load.
    g.orders()->setTicked(0, true);
    dialogs.clear();
    g.v_confClick();
    QCOMPARE(g.orders()->list().rowCount(), 1);
    QCOMPARE(g.orders()->list().orderNumber(0), QString("14"));
    QVERIFY(g.lbl_selez->isVisible());
    QVERIFY(!g.orders()->isSelecting());
    QCOMPARE(g.orders()->data(g.orders()->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 174, 174));
    // Loading the same file again must not bring order 9 back while the exclusion is in force.
    g.SpeedButton2->click();
    QCOMPARE(g.orders()->list().rowCount(), 1);
    // Switching off needs the whole list back: while the file is away the exclusion stays marked.
    QVERIFY(QFile::rename(path, path + ".via"));
    g.v_disClick();
    // "A" while the exclusion is on, "D" once it is off. The label may change just when the whole
    // list has really been fetched, otherwise it would say "D" above a list with an order missing.
    QCOMPARE(g.lbl_attdis->text(), QString("A"));
    QVERIFY(g.lbl_selez->isVisible());
    QCOMPARE(g.orders()->list().rowCount(), 1);
    QVERIFY(QFile::rename(path + ".via", path));
    // Switched off: the whole list again, white.
    g.v_disClick();
    QCOMPARE(g.orders()->list().rowCount(), 2);
    QVERIFY(!g.lbl_selez->isVisible());
    QCOMPARE(g.lbl_attdis->text(), QString("D"));
    QVERIFY(g.orders()->data(g.orders()->index(0, 0), Qt::BackgroundRole).value<QColor>() != QColor(255, 174, 174));
    // Another file: shown whole, and the exclusion made on the first one ends, which is said.
    g.v_attClick();
    g.orders()->setTicked(0, true);
    g.v_confClick();
    QCOMPARE(g.orders()->list().rowCount(), 1);
    const QString other = QFileInfo(path).dir().filePath("Altra esportazione.xlsx");
    // The copy has the same orders under another name. If the exclusion ends, it is because of the
    // path and not because of different contents.
    QVERIFY(QFile::copy(path, other));
    // Written straight into the field, without the file dialog, so the load itself has to notice
    // that the file is another one.
    g.edt_path->setText(other);
    dialogs.clear();
    g.SpeedButton2->click();
    QCOMPARE(g.orders()->list().rowCount(), 2);
    QVERIFY2(dialogs.texts().contains("L'esclusione dei mandati valeva per l'elenco di prima: il nuovo elenco è "
                                      "mostrato per intero, senza esclusioni."),
             qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(g.lbl_attdis->text(), QString("D"));
    QVERIFY(!g.lbl_selez->isVisible());
    g.edt_path->setText(path);
    // Back to the first file with no exclusion left: both orders are listed, so row 1 exists for
    // the next step.
    g.SpeedButton2->click();

    // Closing with an exclusion in force switches it off first.
    g.v_attClick();
    // Row 1 is order 14 this time, which leaves order 9.
    g.orders()->setTicked(1, true);
    g.v_confClick();
    QCOMPARE(g.orders()->list().rowCount(), 1);
    g.reject();
    QCOMPARE(g.lbl_attdis->text(), QString("D"));
    QVERIFY(!g.lbl_selez->isVisible());
}

// Builds the report directly from a typed list, without a window. The amounts are 10.5 as a
// Decimal and "2.25" as text, and the total must take in both: 12.75. The second order has no
// creditor and no description, and its date doesn't exist in the calendar.
void tst_ImportPage::summaryReport()
{
    // Amounts as the spreadsheet sources give them (Decimal) and as text; a date that isn't one stays as it is.
    const PaymentOrderList list = PaymentOrderList::typed(
        {"Mandato", "ImportoPagato", "DataPagamento", "Creditore", "DescrizionePagamento"},
        {{qlonglong(3), QVariant::fromValue(Decimal(105, 1)), QDate(2026, 3, 16), "ERARIO DELLO STATO", "Ritenute $F24-100E$"},
         {qlonglong(4), "2.25", "31/02/2026", QVariant(), QVariant()}});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("riepilogo.pdf");
    SummaryReport withCreditor(list, "Distinta n° 7 del 03/11/2025", true);
    QCOMPARE(withCreditor.totalText(), QString("12,75"));
    QString error;
    QVERIFY2(ReportLayout::writePdf(withCreditor, pdf, &error), qPrintable(error));
    // Searched in the text of the finished PDF, so what counts is what gets printed. Creditor and
    // description are expected in small letters although they are given in capitals, and
    // 31/02/2026 has to appear unchanged.
    QString text = pdfText(pdf);
    for (const char *s : {"QUADRO RIEPILOGATIVO MODELLO F24", "Distinta n° 7 del 03/11/2025", "Mand.", "Data", "Importo",
                          "Creditore", "Descrizione pagamento", "16/03/2026", "31/02/2026", "10,50", "2,25",
                          "erario dello stato", "ritenute $f24-100e$", "TOTALE", "12,75", "Pag. 1"})
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    // Written over the same file. The creditor's heading and its value must both be gone, not just
    // one of them.
    SummaryReport noCreditor(list, QString(), false);
    QVERIFY(ReportLayout::writePdf(noCreditor, pdf, &error));
    text = pdfText(pdf);
    QVERIFY(!text.contains("Creditore"));
    QVERIFY(!text.contains("erario dello stato"));
    // Many orders: more pages, the total once at the end.
    QVector<QVariantList> rows;
    // 80 orders of 1.00 each are more than one page holds. The total is 80, and totalText() gives
    // it without decimals.
    for (int i = 1; i <= 80; ++i)
        rows.append({qlonglong(i), QVariant::fromValue(Decimal(100, 2)), QDate(2026, 1, 1), "C", "D"});
    SummaryReport many(PaymentOrderList::typed({"Mandato", "ImportoPagato", "DataPagamento", "Creditore",
                                                "DescrizionePagamento"}, rows),
                       QString(), true);
    QCOMPARE(many.totalText(), QString("80"));
    QVERIFY(ReportLayout::writePdf(many, pdf, &error));
    QVERIFY(pdfPages(pdf) > 1);
    // A total repeated at the foot of each page would be found more than once.
    QCOMPARE(pdfText(pdf).count("TOTALE"), 1);
}

// Checks what the button passes to the preview. The values are copied out while the preview
// function runs, and the test compares them afterwards.
void tst_ImportPage::summaryButton()
{
    ScriptedDialogs dialogs;
    Program p("SIDI");
    // Distinguishes a preview that wasn't called from one with an empty heading. The first click
    // must leave "unset"; after the load the heading is really empty, as a SIDI file has no list
    // number to name.
    QString heading = "unset";
    QString total;
    bool creditor = false;
    p.gestione.setPreview([&](ReportLayout &r) {
        auto &s = dynamic_cast<SummaryReport &>(r);
        heading = s.heading();
        total = s.totalText();
        creditor = s.withCreditor();
    });
    p.gestione.BitBtn1->click();
    QCOMPARE(dialogs.texts(), QStringList{"Visualizzare prima i record!"});
    QCOMPARE(heading, QString("unset"));
    dialogs.answers << writeSidi(p.files.path());
    p.gestione.bbt_imp_sidi->click();
    p.gestione.SpeedButton2->click();
    p.gestione.BitBtn1->click();
    QCOMPARE(heading, QString());
    // The same sum as under the list on the page, but the report's total has no thousands point
    // and no closing zero: 1241,5 and not 1.241,50.
    QCOMPARE(total, QString("1241,5"));
    QVERIFY(creditor);
}

// Makes the application object first, which the windows built in each test need.
QTEST_MAIN(tst_ImportPage)
#include "tst_importpage.moc"
