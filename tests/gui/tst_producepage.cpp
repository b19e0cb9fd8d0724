// Production from the import page, end to end: a SIDI export loaded, the button
// pressed, the dialogs answered, then the stored forms, their PDF and the telematic file.

#include "datamodule.h"
#include "datasetgrid.h"
#include "datemaskedit.h"
#include "decimal.h"
#include "f24editorpage.h"
#include "f24form.h"
#include "f24epeditorpage.h"
#include "f24copies.h"
#include "f24print.h"
#include "paymentordermodel.h"
#include "pdftext.h"
#include "picklist.h"
#include "programwindows.h"
#include "reportlayout.h"
#include "scripteddialogs.h"
#include "sidiexport.h"
#include "testinstall.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives F24 and F24 EP production from an imported SIDI sheet through the real windows, then
// checks the questions asked, the stored rows, the preview text and the telematic file. The
// fixture creates an installation, fills in the paying body, turns previews into text instead of
// showing them, writes the orders to a workbook and imports it, so a test starts with its orders
// loaded. Answers are queued before a button is pressed, because the dialogs come up inside the
// press, and the dialogs are cleared between steps so that texts() holds the current step alone.
// rows() reads the results back through a connection of its own.
struct Program : ProgramWindows {
    TestInstall install;
    QTemporaryDir files;
    QStringList previews;
    Program(const QString &model, const QList<SidiOrder> &orders, ScriptedDialogs &dialogs)
    {
        install.create();
        connectTo(install.drive(), install.databaseFile());
        data.runCommand("UPDATE ente SET cf='97000000006', denom='SCUOLA', online='S', sede_inps='7000', "
                        "matr_inps='7000123456', cc_banca='IT52K0100003245000000123456', mese_rif=0, "
                        "cf_dirigente='RSSMRA70C55H501O', cogn_dir='Rossi', nome_dir='Maria', sesso_dir='F', "
                        "dnasc_dir='1970-03-15', cnasc_dir='ROMA', prnasc_dir='RM'");
        // The ordinary F24 takes the authority's codes: the delivered table's are the F24 EP's.
        data.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES('1001', 'Ritenute su retribuzioni', "
                        "'F) ERARIO', '1')");
        // The number in the name is the count before the append, so the first preview is
        // preview0.pdf. A failed QVERIFY here leaves the lambda, not the test: the failure is
        // recorded and the list stays one short.
        auto keep = [this](ReportLayout &r) {
            const QString pdf = files.filePath(QString("preview%1.pdf").arg(previews.size()));
            QVERIFY(ReportLayout::writePdf(r, pdf));
            previews << pdfText(pdf);
        };
        gestione.p_f24->setPreview(keep);
        // The EP page passes three more arguments, dropped here so that both pages fill the same
        // list. keep is copied, but it holds this, so the fixture must stay where it was built.
        gestione.p_editep->setPreview([keep](ReportLayout &r, const QString &, const QString &, bool) { keep(r); });
        gestione.setWorkMode({frm_gestione::WorkMode::Page::Sidi, model == "EP", QString()});
        gestione.show();
        const QString path = files.filePath("Esportazione SIDI.xlsx");
        lxw_workbook *wb = workbook_new(path.toUtf8().constData());
        writeSidiSheet(wb, "Lista mandati", orders, "ERARIO");
        workbook_close(wb);
        // The path answers the file dialog opened by the import button. It can be queued only once
        // workbook_close has written the sheet to disk, or there would be nothing to read.
        dialogs.answers << path;
        gestione.bbt_imp_sidi->click();
        gestione.SpeedButton2->click();
        // Whatever the import itself asked or said is dropped, so a test's first texts() begins
        // with its own button press.
        dialogs.clear();
    }
    QList<QVariantMap> rows(const QString &table)
    {
        // A separate connection sees committed data only, so a form the program stored but left
        // uncommitted would be missing here. The order by id makes index 0 the oldest form.
        DataModule d;
        d.db.setDatabaseName(install.databaseFile());
        d.db.connect();
        d.t_reg.setSelectText("select * from " + table + " order by id");
        d.t_reg.open();
        QList<QVariantMap> out;
        for (int r = 0; r < d.t_reg.recordCount(); ++r)
            out << d.t_reg.rowMap(r);
        return out;
    }
};

} // namespace

class tst_ProducePage : public QObject
{
    Q_OBJECT
private slots:
    void ordinaryF24();
    void f24Ep();
};

void tst_ProducePage::ordinaryF24()
{
    ScriptedDialogs dialogs;
    // Orders 14 and 15 share code 1001 and the default date; 17 has the same code but its own
    // date, 2 April. That makes one row to sum and one to keep apart.
    Program p("ICI",
              {{14, 100, "Ritenute $F24-1001$"}, {15, 20.5, "Ritenute $F24-1001$"}, {16, 300, "Contributi $F24-DM10$"},
               {17, 40, "Ritenute aprile $F24-1001$", 20260402}},
              dialogs);
    QCOMPARE(p.gestione.orders()->list().rowCount(), 4);
    p.gestione.mke_data_f24->setMaskText("16/04/2026");
    p.gestione.rdb_cumsi->setChecked(true);
    const QString file = p.files.filePath("uno.f24");
    // Three yeses for preview, production and creation, then the path for the save dialog. The
    // closing message takes no answer. The save dialog proposes a name built on form ID 1, and the
    // message must name the path chosen instead.
    dialogs.answers << true << true << true << file;
    p.gestione.bbt_f24sissi->click();
    QCOMPARE(dialogs.texts(), (QStringList{"Visualizzare anteprima F24?",
                                           "Produrre il file telematico per F24 del 16/04/2026 (ID: 1)?",
                                           "Creare il file per la trasmissione online del modello F24?",
                                           p.install.drive() + "VERSIA/F24Online/F24online1.f24",
                                           "File creato correttamente!\nFile: " + file}));
    const QList<QVariantMap> forms = p.rows("f24");
    QCOMPARE(forms.size(), 1);
    QCOMPARE(forms[0].value("er_trib1").toString(), QString("1001"));
    // Decimal takes the digits and the number of decimals: 12050 with 2 is 120.50, that is 100 +
    // 20.50.
    QCOMPARE(forms[0].value("er_imp1").value<Decimal>(), Decimal(12050, 2)); // March's two, summed
    QCOMPARE(forms[0].value("er_mese2").toString(), QString("0004"));
    // 120.50 + 300 + 40 = 460.50, the same total the preview prints with a comma.
    QCOMPARE(forms[0].value("tot_gen").value<Decimal>(), Decimal(46050, 2));
    QCOMPARE(p.gestione.lastRun(), QList<int>{1});
    QCOMPARE(p.previews.size(), 1);
    QVERIFY(p.previews.first().contains("460,50"));
    QVERIFY(QFile::exists(file));
    QCOMPARE(QFileInfo(file).size(), 7600);
    QCOMPARE(p.gestione.orders()->ticked(), QSet<int>()); // marks removed

    // A second run, order 15 ticked for exclusion and not confirmed: left out, then unticked.
    // No preview: stored, nothing shown.
    p.gestione.orders()->setSelecting(true);
    // Rows count from 0, so row 1 is order 15. Without its 20.50 the total falls from 460.50 to
    // the 440.00 checked below.
    p.gestione.orders()->setTicked(1, true);
    // Its orders were produced by the first run: asked, default No; produced again on purpose.
    dialogs.clear();
    // The second answer refuses the preview. The form is stored all the same, but no telematic
    // question follows, although the paying body still has online='S'.
    dialogs.answers << true << false;
    p.gestione.bbt_f24sissi->click();
    QCOMPARE(dialogs.texts().size(), 2);
    QVERIFY2(dialogs.texts().at(0).startsWith("I mandati N. ")
                 && dialogs.texts().at(0).endsWith(" sono già stati prodotti (F24 n. 1).\nProdurli di nuovo?"),
             qPrintable(dialogs.texts().at(0)));
    QVERIFY(dialogs.calls[0].defaultNo);
    QCOMPARE(dialogs.texts().at(1), QString("Visualizzare anteprima F24?"));
    QCOMPARE(p.rows("f24").size(), 2);
    QCOMPARE(p.rows("f24")[1].value("tot_gen").value<Decimal>(), Decimal(44000, 2));
    QCOMPARE(p.gestione.orders()->ticked(), QSet<int>());
    QCOMPARE(p.gestione.lastRun(), QList<int>{2});

    // Three copies straight to the printer: no question; the set is this run's own form,
    // not the one of the run before, nor another workstation's stored meanwhile.
    const QString printed = p.files.filePath("printer.pdf");
    // Pages go to a PDF that can be counted. The path is captured by value because the function
    // runs later, inside the button press.
    p.gestione.p_f24->setPrintTarget([printed](QString *) { return f24copies::pdfFile(printed); });
    p.gestione.ckb_copie->setChecked(true);
    p.data.runCommand("UPDATE ente SET online='N'");
    // A form stored elsewhere (another workstation) before this run: numbered above the last shown.
    p.data.runCommand("INSERT INTO f24(data, er_trib1, er_imp1, tot_gen) VALUES ('2026-04-16', '1001', 7, 7)");
    dialogs.clear();
    dialogs.answers << true;
    p.gestione.bbt_f24sissi->click();
    QCOMPARE(dialogs.texts().size(), 1); // produced again on purpose; nothing else asked
    QCOMPARE(p.rows("f24").size(), 4);
    QCOMPARE(p.gestione.lastRun(), QList<int>{4});
    QCOMPARE(pdfPages(printed), 3); // form 4 alone, three copies

    // The stored form tells which orders it holds: all four, produced again on purpose.
    p.gestione.setWorkMode(frm_gestione::WorkMode::Page::F24Archive);
    F24EditorPage *editor = p.gestione.p_f24;
    editor->dbg_f24->selectRow(3);
    // Selecting a row from code is not a click, so the handler that loads the form is called by
    // hand.
    editor->dbg_f24CellClick();
    QCOMPARE(editor->form()->id(), 4);
    QCOMPARE(editor->lbl_mandati->text(), QString("Mandati di questo modello: N. 14, 15, 16, 17 (sidi)"));
    // Emptying the form must also empty the label, or it would go on naming orders of a form no
    // longer shown.
    editor->bbt_pulClick();
    QCOMPARE(editor->lbl_mandati->text(), QString());
}

void tst_ProducePage::f24Ep()
{
    ScriptedDialogs dialogs;
    // Each order becomes a row of its own, in this order: 21 fills row 1, 22 row 2 and 23 row 3.
    // The LAZIO suffix of the third is what gives 08 in ente3.
    Program p("EP",
              {{21, 100, "$F24-100E$"}, {22, 50, "$F24-DM10$"}, {23, 10, "$F24-381E-LAZIO$"}},
              dialogs);
    p.gestione.cmb_mese->setText("03");
    p.gestione.cmb_anno->setText("2026");
    p.gestione.mke_data_f24->setMaskText("16/04/2026");
    p.gestione.edt_note->setText("Marzo");
    // Pressed before ckb_mese_anno is ticked: refused with a single message. The next run still
    // gets ID 1, which shows that nothing was stored here.
    p.gestione.bbt_f24ep->click();
    QCOMPARE(dialogs.texts(),
             QStringList{"Prima di produrre il modulo F24 confermare il mese e l'anno di riferimento!"});
    p.gestione.ckb_mese_anno->setChecked(true);
    const QString file = p.files.filePath("ep.f24");
    dialogs.clear();
    dialogs.answers << true << true << true << file;
    p.gestione.bbt_f24ep->click();
    QCOMPARE(dialogs.texts(), (QStringList{"Visualizzare anteprima F24 EP?",
                                           "Produrre il file telematico per l'F24 del 16/04/2026 (ID: 1)?",
                                           "Creare il file per la trasmissione online dell'F24 EP?",
                                           p.install.drive() + "VERSIA/F24Online/F24EP-1.f24",
                                           "File creato correttamente!\nFile: " + file}));
    const QList<QVariantMap> forms = p.rows("f24_ep");
    QCOMPARE(forms.size(), 1);
    QCOMPARE(forms[0].value("sez2").toString(), QString("I) INPS"));
    QCOMPARE(forms[0].value("ente2").toString(), QString("7000"));
    // Month and year boxes joined: "03" and "2026" give "032026".
    QCOMPARE(forms[0].value("mm2").toString(), QString("032026"));
    QCOMPARE(forms[0].value("ente3").toString(), QString("08"));
    QCOMPARE(forms[0].value("tot_imp").value<Decimal>(), Decimal(16000, 2));
    // The typed note, then for each order a carriage return, its number and date in brackets, and
    // a trailing blank. The same text goes to the form and back into the box on the page.
    const QString entries = "Marzo\r[21 del 16/03/2026] \r[22 del 16/03/2026] \r[23 del 16/03/2026] ";
    QCOMPARE(forms[0].value("note").toString(), entries);
    QCOMPARE(p.gestione.edt_note->text(), entries);
    QCOMPARE(p.gestione.lastRun(), QList<int>{1});
    QCOMPARE(p.previews.size(), 1);
    QVERIFY(p.previews.first().contains("I) INPS"));
    QCOMPARE(QFileInfo(file).size(), 7600);

    // A payment date that does not exist is refused before anything is stored.
    p.gestione.mke_data_f24->setMaskText("31/02/2026");
    dialogs.clear();
    p.gestione.bbt_f24ep->click();
    QCOMPARE(dialogs.texts(), QStringList{"La data di versamento F24 \"31/02/2026\" non è una data valida: correggerla."});
    // The valid date is put back so that the next refusal can come only from the period. The month
    // is still 03: a missing year is enough to refuse.
    p.gestione.mke_data_f24->setMaskText("16/04/2026");

    // A bad period is refused before anything is stored.
    p.gestione.cmb_anno->setText("");
    dialogs.clear();
    p.gestione.bbt_f24ep->click();
    QCOMPARE(dialogs.texts(), QStringList{"Prima di produrre il modulo F24 indicare mese e anno di riferimento"});
    // Still the one form of the good run, which covers both refusals above.
    QCOMPARE(p.rows("f24_ep").size(), 1);
}

QTEST_MAIN(tst_ProducePage)
#include "tst_producepage.moc"
