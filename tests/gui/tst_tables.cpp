// The reference tables window: paying body, municipalities, tax codes.

#include "comunipage.h"
#include "datamodule.h"
#include "datasetgrid.h"
#include "entepage.h"
#include "unitofwork.h"
#include "enterules.h"
#include "frm_avvia.h"
#include "frm_gestione.h"
#include "frm_menu.h"
#include "frm_tabelle.h"
#include "modalitapage.h"
#include "passwordcipher.h"
#include "pdftext.h"
#include "picklist.h"
#include "reportpreview.h"
#include "scripteddialogs.h"
#include "soon.h"
#include "programwindows.h"
#include "testinstall.h"
#include "tributireport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using Changes = QMap<QString, QString>;

namespace {

// The program's windows joined to a test installation. A test builds its own Program and counts on
// the delivered data being untouched: 7896 listed municipalities, 16 tax codes and an ente row
// without a name. The windows belong to the base, so they are built before install, and the
// database can be connected only in the constructor's body.
struct Program : ProgramWindows {
    TestInstall install;
    Program()
    {
        // The installation has to be created before its drive and database file are handed to
        // connectTo().
        install.create();
        connectTo(install.drive(), install.databaseFile());
    }
    // A second workstation on the same database.
    void connectOther(DataModule &other)
    {
        other.db.setDatabaseName(install.databaseFile());
        other.db.connect();
    }
    // Runs a query that gives one number, on a connection opened for this call alone. Firebird
    // shows a connection only what others have committed, so the result is what a second
    // workstation would see, not what p.data has pending.
    int count(const QString &sql)
    {
        DataModule d;
        connectOther(d);
        d.t_reg.setSelectText(sql);
        d.t_reg.open();
        return d.t_reg.value(0, 0).toInt();
    }
    // Reads one column of the ente row over a fresh connection, so it proves that a save was
    // committed and leaves p.data.t_ente as the page left it. In the delivered row denom comes
    // back as an invalid variant, which the tests take as "nothing written".
    QVariant enteValue(const QString &column)
    {
        DataModule d;
        connectOther(d);
        d.t_ente.setSelectText("select * from ente");
        d.t_ente.open();
        return d.t_ente.value(column);
    }
};

// Values that pass every check of "Salva", by control.
const QMap<QString, QString> &validEnte()
{
    // The codes here satisfy their own check characters. For 97000000006 the sum is 9 + 5 (7
    // doubled is 14, 1+4) = 14, so the last digit is 6. For RSSMRA70C55H501 the letter values add
    // up to 118, and 118 mod 26 = 14 gives the final O; day 55 is 15 + 40, for a woman. The IBAN
    // has ABI 01000 and CAB 03245, the treasury account the F24 EP asks for. Changing one of them
    // brings up the warning tested in saveWarnsOfCheckDigits().
    static const QMap<QString, QString> v = {
        {"edt_denom", "ISTITUTO COMPRENSIVO D'ANNUNZIO"}, {"edt_indir", "VIA ROMA 1"}, {"edt_com_ente", "ROMA"},
        {"edt_cap_ente", "00100"}, {"edt_pr_ente", "RM"}, {"edt_cf_ente", "97000000006"}, {"edt_tel_ente", "06123456"},
        {"edt_mail_ente", "SCUOLA@EXAMPLE.IT"}, {"edt_abi", "01005"}, {"edt_cab", "03200"},
        {"edt_cc_banca", "IT52K0100003245000000123456"}, {"cmb_sesso_dir", "F"}, {"edt_cogn_dir", "ROSSI"},
        {"edt_nome_dir", "MARIA"}, {"edt_cf_dirigente", "RSSMRA70C55H501O"}, {"mke_dnasc_dir", "15/03/1970"},
        {"edt_cnasc_dir", "ROMA"}, {"edt_prnasc_dir", "RM"}, {"edt_comres", "ROMA"}, {"edt_prres", "RM"},
        {"edt_capres", "00100"}, {"edt_indres", "VIA MILANO 2"}, {"cmb_reg", "LAZIO"}, {"edt_sede_inps", "7000"},
        {"edt_matr_inps", "7000123456"}, {"edt_ente_inail2", "P"}, {"edt_sede_inail2", "RM"},
        {"cmb_ep_ici", "3 - Tutti i modelli"}, {"cmb_online", "S"}, {"cmb_connect", "Sidi"}, {"cmb_tipo_xls", "1"},
        {"cmb_dove_pag", "2"}};
    return v;
}

// Controls not named in the map keep what they hold, so a test fills in validEnte() and then lays
// a few changes over it. QMap runs in key order, not in the order written, so a caller can't rely
// on one control being set before another within a single call.
void fill(EntePage *page, const QMap<QString, QString> &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        page->setText(it.key(), it.value());
}

// Takes the text as displayed, in the model's row order, so it shows the ordering in force as well
// as the content. The column is the position in the model's select list.
QStringList gridColumn(QTableView *view, int column)
{
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, column).data().toString();
    return out;
}

// Compares the whole text, case included, and gives -1 when no row matches; the tests use that to
// show that a row is gone. Numbers have to be passed as text, such as "3" for id 3.
int rowOf(QTableView *view, int column, const QString &value)
{
    return gridColumn(view, column).indexOf(value);
}

// Making the row current first scrolls it into view; a row outside the viewport would have a
// rectangle that no click can reach. The rectangle is in viewport coordinates, hence the click on
// viewport() and not on the view. The row must exist: -1 from rowOf() gives an invalid index and
// nothing to click.
void clickRow(QTableView *view, int row)
{
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
}

} // namespace

// QtTest runs the private slots one by one, and a slot ending in _data supplies the rows for the
// one it is named after. The class has no fields and no init or cleanup slot: what a test needs,
// it builds locally. ScriptedDialogs is declared before Program so that it is there while the
// windows are built and outlives them.
class tst_Tables : public QObject
{
    Q_OBJECT
private slots:
    void saveRefusals_data();
    void saveRefusals();
    void saveWritesRowAndMenu();
    void saveWarnsOfCheckDigits();
    void passwordsStoredProtected();
    void passwordOfAnotherKeyTypedAgain();
    void escapeKeepsTypedPanels();
    void loadFillsControls();
    void lockRefusedAtOnce_data();
    void lockRefusedAtOnce();
    void comuniSearchAndOrdering();
    void comuniWrites();
    void comuniLimits();
    void taxCodeWrites();
    void taxCodeResetToDefaults();
    void taxCodeResetAllOrNothing();
    void taxCodeResetStopsAtNo();
    void tributiListPdf();
    void schoolAndBankImports();
    void tributiPreviewFromPage();
};

// A row holds only its differences from validEnte() and the one message expected. Since the other
// fields are right, the message can come only from the changed ones.
void tst_Tables::saveRefusals_data()
{
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QString>("message");
    using M = QMap<QString, QString>;
    const QString missing = QString::fromUtf8("Dati essenziali mancanti (quelli evidenziati in giallo):\n");
    QTest::newRow("name missing") << M{{"edt_denom", ""}} << missing + "- scheda \"Dati strutturali\": Denominazione";
    QTest::newRow("date of birth empty") << M{{"mke_dnasc_dir", ""}}
                                         << missing + "- scheda \"Dati Persona Fisica\": Data di nascita";
    QTest::newRow("region missing") << M{{"cmb_reg", ""}}
                                    << missing + "- scheda \"Parametri vari\": Regione o PR autonoma ricorrente";
    // Two rules in one row. The missing fields are listed under their tab in the page's order, not
    // in the order given here, and the four-character IBAN isn't mentioned, because missing data
    // is reported first and alone.
    QTest::newRow("every missing field, by tab, before a short IBAN")
        << M{{"edt_indres", ""}, {"edt_cc_banca", "IT60"}, {"edt_prres", ""}, {"edt_mail_ente", ""}}
        << missing + "- scheda \"Dati strutturali\": E-Mail\n"
                     "- scheda \"Dati Persona Fisica\": PR di residenza, Indirizzo di residenza";
    QTest::newRow("Sissi/Axios without password") << M{{"cmb_connect", "Sissi/Axios"}, {"edt_user_sissi", "segreteria"}}
                                                 << enterules::kMissingAccess;
    // The mirror of the row above: there the user is given without a password, here the password
    // without a user. Either one missing is enough for the refusal.
    QTest::newRow("Argo without user") << M{{"cmb_connect", "Argo"}, {"edt_pw_argo", "x"}} << enterules::kMissingAccess;
    // The user name goes bare to the driver, which would read braces as part of it.
    QTest::newRow("user name with a semicolon")
        << M{{"cmb_connect", "Sissi/Axios"}, {"edt_user_sissi", "segr;eteria"}, {"edt_pw_sissi", "x;y"}}
        << enterules::kUserNeedsBraces;
    QTest::newRow("user name ending in a blank")
        << M{{"cmb_connect", "Argo"}, {"edt_user_argo", "segreteria "}, {"edt_pw_argo", "x"}}
        << enterules::kUserNeedsBraces;
    // An Italian IBAN has 27 characters: IT, 2 check digits, 1 letter, 5 of ABI, 5 of CAB and 12
    // of account. This one lacks the last digit of the account.
    QTest::newRow("IBAN of 26") << M{{"edt_cc_banca", "IT60X054281110100000012345"}} << enterules::kShortIban;
    // This code is right for a person, but a body's has 11 digits, so it is refused by its form.
    // The row below is one digit short of 11.
    QTest::newRow("body tax code of 16") << M{{"edt_cf_ente", "RSSMRA70C55H501O"}} << enterules::kBadTaxCode;
    QTest::newRow("body tax code of 10") << M{{"edt_cf_ente", "9700000000"}} << enterules::kBadTaxCode;
    // Everything right: only the confirmation is asked (and refused here).
    QTest::newRow("valid, Sidi needs no access") << M{} << enterules::kConfirm;
    QTest::newRow("valid, Sissi with access") << M{{"cmb_connect", "Sissi/Axios"}, {"edt_user_sissi", "u"},
                                                  {"edt_pw_sissi", "p"}}
                                              << enterules::kConfirm;
}

void tst_Tables::saveRefusals()
{
    // The type goes by its alias because QFETCH is a macro: the comma in QMap<QString, QString>
    // would split it into two arguments.
    QFETCH(Changes, changes);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    Program p;
    EntePage *page = p.tabelle.p_ente;
    QVERIFY(page->load());
    fill(page, validEnte());
    fill(page, changes);
    // Used only by the rows that get as far as the confirmation. Answering "No" there lets one set
    // of checks serve refused and valid data alike, since neither may write anything.
    dialogs.answers << false;
    page->bbt_mod_rapClick();
    QCOMPARE(dialogs.texts(), QStringList{message});
    // A complaint about the data is a warning and the confirmation is a question, so the expected
    // icon follows from the expected message.
    QCOMPARE(dialogs.calls.first().icon, message == enterules::kConfirm ? Dialogs::Icon::Question : Dialogs::Icon::Warning);
    // Nothing written; the typed values stay on screen.
    QVERIFY(!p.enteValue("denom").isValid());
    // The expected name is the row's own when it changes the field, otherwise the valid one. For
    // "name missing" the key is present with an empty text, so the field has to stay empty and not
    // go back to a former value.
    QCOMPARE(page->text("edt_denom"), changes.value("edt_denom", validEnte().value("edt_denom")));
}

// Codes the telematic files would refuse: said on saving, and saved all the same.
void tst_Tables::saveWarnsOfCheckDigits()
{
    ScriptedDialogs dialogs;
    Program p;
    EntePage *page = p.tabelle.p_ente;
    QVERIFY(page->load());
    fill(page, validEnte());
    // Each code has the right length and a wrong check character: 1 where 6 is due, X where O is
    // due, and 61 where this account's IBAN has 60. The account isn't a treasury one either, but
    // the message below speaks only of the check digits.
    fill(page, {{"edt_cf_ente", "97000000001"}, {"edt_cf_dirigente", "RSSMRA70C55H501X"},
                {"edt_cc_banca", "IT61X0542811101000000123456"}});
    dialogs.answers << true;
    page->bbt_mod_rapClick();
    // The warning comes before the confirmation and doesn't stop it, so the user answers knowing
    // what is wrong.
    QCOMPARE(dialogs.texts(),
             (QStringList{"I file telematici che riportano questi dati non si potranno creare finché non saranno corretti:\n"
                          "Codice fiscale dell'ente \"97000000001\" non valido (cifra di controllo errata)\n"
                          "Codice fiscale del dirigente \"RSSMRA70C55H501X\" non valido (carattere di controllo errato)\n"
                          "IBAN dell'ente \"IT61X0542811101000000123456\" non valido (cifre di controllo errate)",
                          enterules::kConfirm}));
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Warning);
    // The wrong codes are stored exactly as typed, neither corrected nor dropped.
    QCOMPARE(p.enteValue("cf").toString(), QString("97000000001"));
    QCOMPARE(p.enteValue("cc_banca").toString(), QString("IT61X0542811101000000123456"));

    // Only what is wrong is listed.
    fill(page, validEnte());
    fill(page, {{"edt_cf_dirigente", "RSSMRA70C55H501X"}});
    dialogs.clear();
    dialogs.answers << false;
    page->bbt_mod_rapClick();
    QCOMPARE(dialogs.texts().first(),
             "I file telematici che riportano questi dati non si potranno creare finché non saranno corretti:\n"
             "Codice fiscale del dirigente \"RSSMRA70C55H501X\" non valido (carattere di controllo errato)");

    // A bank account is no account for the F24 EP, which debits the treasury's: said when the
    // body uses that model, not when it uses the ordinary F24 alone.
    fill(page, validEnte());
    // The check digits are right this time, so what remains is the kind of account: ABI 05428 and
    // CAB 11101 instead of 01000 and 03245. validEnte() chooses "3 - Tutti i modelli", which
    // includes the F24 EP.
    fill(page, {{"edt_cc_banca", "IT60X0542811101000000123456"}});
    dialogs.clear();
    dialogs.answers << false;
    page->bbt_mod_rapClick();
    QCOMPARE(dialogs.texts().first(),
             "I file telematici che riportano questi dati non si potranno creare finché non saranno corretti:\n"
             "IBAN dell'ente \"IT60X0542811101000000123456\" non è un conto di tesoreria presso la Banca d'Italia "
             "(ABI 01000, CAB 03245): l'F24 EP si addebita solo su un conto di tesoreria");
    // The same IBAN is still in the field. Only the model has changed, so the warning has to go
    // and the confirmation is all that is asked.
    page->setText("cmb_ep_ici", "2 - Modello F24");
    dialogs.clear();
    dialogs.answers << false;
    page->bbt_mod_rapClick();
    QCOMPARE(dialogs.texts(), QStringList{enterules::kConfirm});
}

// Presses "Salva" twice on the same values, first refused and then confirmed, to tell apart what
// changes on the press from what changes only once the row is written. The fetch entries follow
// the source chosen on screen at once; the model menus wait for the confirmed save.
void tst_Tables::saveWritesRowAndMenu()
{
    ScriptedDialogs dialogs;
    Program p;
    // With these entries hidden beforehand, the Sidi ones found visible further down must have
    // been shown by the button.
    p.menu.hideFetchEntries();
    EntePage *page = p.tabelle.p_ente;
    QVERIFY(page->load());
    fill(page, validEnte());
    page->setText("cmb_ep_ici", "2 - Modello F24");
    // A value that must not reach the database: after the confirmed save cid_ente is expected to
    // be empty, not ZZ.
    page->setText("edt_cid_ente", "ZZ");

    // "No": nothing written, but the chosen source's entries are already in the menu.
    dialogs.answers << false;
    page->bbt_mod_rapClick();
    QVERIFY(p.menu.entry("v_dasidi_ici")->isVisible());
    QVERIFY(p.menu.entry("v_dasidi_ep")->isVisible());
    QVERIFY(!p.menu.entry("v_daargo_ici")->isVisible());
    // "2 - Modello F24" is already chosen on screen, but the answer was "No", so the F24 EP menu
    // must still be there. It goes away after the confirmed save below.
    QVERIFY(p.menu.submenu("m_f24ep")->menuAction()->isVisible());
    QVERIFY(!p.enteValue("denom").isValid());

    dialogs.answers << true;
    page->bbt_mod_rapClick();
    QCOMPARE(dialogs.texts().last(), enterules::kConfirm);
    QVERIFY(dialogs.unexpected.isEmpty());
    QCOMPARE(p.enteValue("denom").toString(), QString("ISTITUTO COMPRENSIVO D'ANNUNZIO"));
    // Typed as 15/03/1970 and stored as a date: the day is read before the month.
    QCOMPARE(p.enteValue("dnasc_dir").toDate(), QDate(1970, 3, 15));
    QCOMPARE(p.enteValue("regione").toString(), QString("LAZIO"));
    QCOMPARE(p.enteValue("interfaccia").toString(), QString("Sidi"));
    // Defaults: Sidi pastes in the description, INAIL office ".", no identification code.
    QCOMPARE(p.enteValue("dove_pag").toString(), QString("1"));
    QCOMPARE(p.enteValue("sede_inail").toString(), QString("."));
    QCOMPARE(p.enteValue("cid_ente").toString(), QString(""));
    QCOMPARE(p.enteValue("tipo_xls").toString(), QString("1"));
    // validEnte() sets no month, so this 1 doesn't come from the test's input.
    QCOMPARE(p.enteValue("mese_rif").toInt(), 1);
    QCOMPARE(p.enteValue("ep_ici").toString(), QString("2 - Modello F24"));
    // The model menus follow at once, without a restart.
    QVERIFY(!p.menu.submenu("m_f24ep")->menuAction()->isVisible());
    QVERIFY(p.menu.submenu("m_f24ici")->menuAction()->isVisible());
    // The save must not leave its dataset open. The enteValue() calls above don't disturb this
    // check, because they read through a DataModule of their own.
    QVERIFY(!p.data.t_ente.isOpen());
}

// Follows a password through three saves: typed for the first time, left alone after reopening,
// and typed again. The middle one matters most to anyone changing the page: what the field shows
// after load() is not the password, so it must not be sealed and stored in its place.
void tst_Tables::passwordsStoredProtected()
{
    ScriptedDialogs dialogs;
    Program p;
    EntePage *page = p.tabelle.p_ente;
    QVERIFY(page->load());
    fill(page, validEnte());
    page->setText("cmb_connect", "Sissi/Axios");
    page->setText("edt_user_sissi", "segreteria");
    // Sends real key events, as from a keyboard; QLineEdit emits textEdited for these but not for
    // setText(). The apostrophe at the end would close a text literal in SQL, so it also shows
    // that the password survives being stored.
    QTest::keyClicks(static_cast<QLineEdit *>(page->control("edt_pw_sissi")), "Pa$$w0rd'");
    dialogs.answers << true;
    page->bbt_mod_rapClick();
    QVERIFY(dialogs.unexpected.isEmpty());
    const QString stored = p.enteValue("pw_sissi").toString();
    QVERIFY(!stored.contains("Pa$$w0rd"));
    QVERIFY(passwordcipher::isProtected(stored));
    // reveal() gives an optional, so a password that can't be read is told apart from one that is
    // empty.
    QCOMPARE(passwordcipher::reveal(stored, p.data.settings.passwordKey), std::optional<QString>("Pa$$w0rd'"));
    // Another key can't read it.
    QCOMPARE(passwordcipher::reveal(stored, "other key"), std::nullopt);

    // Opened again, the field doesn't hold the password; saving again keeps it.
    QVERIFY(page->load());
    QVERIFY(!page->text("edt_pw_sissi").contains("Pa$$"));
    dialogs.answers << true;
    page->bbt_mod_rapClick();
    // The stored text must be the same character for character, which shows that the save left the
    // column's value as it was.
    QCOMPARE(p.enteValue("pw_sissi").toString(), stored);
    // Typed anew, it is sealed anew.
    auto *pw = static_cast<QLineEdit *>(page->control("edt_pw_sissi"));
    // Without selecting first, the keys would be added to whatever the field shows and the new
    // password would not be just "nuova".
    pw->selectAll();
    QTest::keyClicks(pw, "nuova");
    dialogs.answers << true;
    page->bbt_mod_rapClick();
    QCOMPARE(passwordcipher::reveal(p.enteValue("pw_sissi").toString(), p.data.settings.passwordKey),
             std::optional<QString>("nuova"));
}

void tst_Tables::passwordOfAnotherKeyTypedAgain()
{
    // The ente row is changed directly, since the page itself could seal only with this
    // workstation's key. The test then goes through three cases: the source in use has an
    // unreadable password, another source is in use, and the page is saved without retyping.
    ScriptedDialogs dialogs;
    Program p;
    // Sealed on a workstation whose key this one doesn't carry.
    p.data.runCommand("UPDATE ente SET interfaccia='Sissi/Axios', pw_sissi=?",
                      {passwordcipher::protect("segreta", "chiave di un altro ufficio")});
    EntePage *page = p.tabelle.p_ente;
    QVERIFY(page->load());
    QCOMPARE(dialogs.texts(),
             QStringList{QString::fromUtf8("La password di accesso a Sissi/Axios memorizzata nel database non si può "
                                           "leggere con la chiave di questa postazione: digitarla di nuovo nel campo "
                                           "\"Password\" dei Parametri vari e salvare.")});
    QCOMPARE(dialogs.calls[0].icon, Dialogs::Icon::Warning);
    // Nothing garbled on screen: an empty field that asks to be typed again.
    auto *pw = static_cast<QLineEdit *>(page->control("edt_pw_sissi"));
    QCOMPARE(pw->text(), QString());
    QCOMPARE(pw->placeholderText(), QString("da digitare di nuovo"));
    // Another source chosen: its password is not this body's concern, no message.
    p.data.runCommand("UPDATE ente SET interfaccia='Sidi'");
    // Only interfaccia was changed; the unreadable password is still in pw_sissi, so the silence
    // below comes from the choice of source and not from an empty column.
    dialogs.clear();
    QVERIFY(page->load());
    QCOMPARE(dialogs.texts(), QStringList());
    // Saving the page without typing it keeps the stored password for the workstations
    // whose key reads it.
    const QString sealed = p.enteValue("pw_sissi").toString();
    // validEnte() chooses Sidi, which needs no user or password, so the save gets to the
    // confirmation with the password field left empty. An empty field must not overwrite what
    // other workstations can still read.
    fill(page, validEnte());
    dialogs.answers << true;
    page->bbt_mod_rapClick();
    QVERIFY(dialogs.unexpected.isEmpty());
    QCOMPARE(p.enteValue("pw_sissi").toString(), sealed);
}

// Esc and the exit button must ask the same question before typed values are lost. The first
// answer is "No" and the window has to stay with its text; the second is "Yes" and it closes.
void tst_Tables::escapeKeepsTypedPanels()
{
    ScriptedDialogs dialogs;
    Program p;
    p.tabelle.showOnly(p.tabelle.p_comuni);
    p.tabelle.show();
    // Without this wait the key could be sent before the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&p.tabelle));
    ComuniPage *page = p.tabelle.p_comuni;
    // Nothing typed: Esc closes.
    QTest::keyClick(&p.tabelle, Qt::Key_Escape);
    QVERIFY(!p.tabelle.isVisible());
    QCOMPARE(dialogs.texts(), QStringList());

    p.tabelle.show();
    page->edt_id_com->setText("Z997");
    // The first answer is for Esc, the second for the exit button below; they are used in that
    // order.
    dialogs.answers << false << true;
    QTest::keyClick(&p.tabelle, Qt::Key_Escape);
    const QString question = "Le modifiche non memorizzate andranno perse.\nUscire comunque?";
    QCOMPARE(dialogs.texts(), QStringList{question});
    // "No" is the default button, so pressing Enter by habit doesn't discard the typed values.
    QVERIFY(dialogs.calls[0].defaultNo);
    QVERIFY(p.tabelle.isVisible());
    QCOMPARE(page->edt_id_com->text(), QString("Z997"));
    page->bbt_esci_com->click();
    QCOMPARE(dialogs.texts(), (QStringList{question, question}));
    QVERIFY(!p.tabelle.isVisible());
}

void tst_Tables::loadFillsControls()
{
    ScriptedDialogs dialogs;
    Program p;
    p.data.runCommand("UPDATE ente SET denom=?, mese_rif=0, interfaccia='Sissi/Axios', dnasc_dir='1970-03-15'", {"X"});
    EntePage *page = p.tabelle.p_ente;
    // Put there before loading, so that the empty field found afterwards proves that load() clears
    // a control whose column is NULL, instead of skipping it.
    page->setText("edt_indir", "left over");
    QVERIFY(page->load());
    QCOMPARE(page->text("edt_denom"), QString("X"));
    QCOMPARE(page->text("edt_indir"), QString("")); // NULL gives an empty control
    QCOMPARE(page->text("mke_dnasc_dir"), QString("15/03/1970"));
    // isHidden() and not !isVisible(): the window hasn't been shown yet, so nothing in it is
    // visible and the second test would pass whatever load() did.
    QVERIFY(page->pnl_mese_sissi->isHidden()); // mese_rif 0: the month group hidden
    auto *connect = static_cast<PickList *>(page->control("cmb_connect"));
    // Every source, whatever folders the PC has (none here).
    QCOMPARE(connect->count(), 3);
    QCOMPARE(connect->itemText(0), QString("Argo"));
    QCOMPARE(connect->itemText(1), QString("Sissi/Axios"));
    QCOMPARE(connect->itemText(2), QString("Sidi"));
    QCOMPARE(connect->text(), QString("Sissi/Axios"));
    p.tabelle.showOnly(page);
    p.tabelle.show();
    // isVisibleTo() tells whether the panel would show if p_par did, so the result doesn't depend
    // on which tab is in front.
    QVERIFY(page->pnl_sissi->isVisibleTo(page->p_par));
    QVERIFY(!page->pnl_argo->isVisibleTo(page->p_par));
    QVERIFY(!page->pnl_sissi->isEnabled());
    // A double click on "Tipo Excel" lets user and password be changed.
    QTest::mouseDClick(page->lbl_tipo_xls, Qt::LeftButton);
    QVERIFY(page->pnl_sissi->isEnabled());
    p.tabelle.reject();

    // NULL is not treated as 0: with 0 the month group is hidden, with NULL it is shown and the
    // list stands at index 1.
    p.data.runCommand("UPDATE ente SET mese_rif=NULL");
    QVERIFY(page->load());
    QVERIFY(!page->pnl_mese_sissi->isHidden());
    QCOMPARE(static_cast<QComboBox *>(page->control("cmb_mese_rif"))->currentIndex(), 1);
}

void tst_Tables::lockRefusedAtOnce_data()
{
    QTest::addColumn<bool>("comuni");
    QTest::newRow("municipality") << true;
    QTest::newRow("tax code") << false;
}

// Runs the same steps on both grids: another workstation holds the record and the click is
// refused; it lets go and the click loads the record; moving to the next row then releases it.
// DataModule other stands for the second workstation, with a connection of its own.
void tst_Tables::lockRefusedAtOnce()
{
    QFETCH(bool, comuni);
    ScriptedDialogs dialogs;
    Program p;
    DataModule other;
    p.connectOther(other);
    QTableView *grid;
    QLineEdit *nameField;
    QVariant id;
    if (comuni) {
        grid = p.tabelle.p_comuni->dbg_com;
        nameField = p.tabelle.p_comuni->edt_comune;
        // A municipality's key is a text code, a tax code's is a number; QVariant lets blocca() be
        // called the same way for both.
        id = "H501";
        p.data.t_com.setSelectText("select * from comuni WHERE id<>'0' ORDER BY id");
        p.data.t_com.open();
        p.tabelle.p_comuni->refresh();
    } else {
        grid = p.tabelle.p_mod->dbg_mod;
        nameField = p.tabelle.p_mod->edt_detrib;
        id = 3;
        // The order of the columns matters to rowOf(): here id is column 4 and codice column 2.
        p.data.t_mod.setSelectText("select sez, sezione, codice, tributo, id from modalita ORDER BY sez,sezione,codice");
        p.data.t_mod.open();
        p.tabelle.p_mod->refresh();
    }
    const int row = comuni ? rowOf(grid, 0, "H501") : rowOf(grid, 4, "3");
    QVERIFY(row >= 0);

    QVERIFY(other.blocca(comuni ? "comuni" : "modalita", id));
    dialogs.clear();
    QElapsedTimer t;
    t.start();
    clickRow(grid, row);
    // Three seconds is a generous limit for a refusal given at once. If the click waited for the
    // other workstation to finish, it would exceed it, because the lock is released only further
    // down.
    QVERIFY(t.elapsed() < 3000);
    QCOMPARE(dialogs.texts(), QStringList{comuni ? "Record bloccato da un altro utente!" : "Modalità bloccata da un altro utente!"});
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::None);
    // The refused record must not be loaded, or the user could edit values that can't be saved.
    QVERIFY(nameField->text().isEmpty());

    // The same click on the same row now succeeds, so the refusal came from the lock and not from
    // the row.
    other.sblocca();
    dialogs.clear();
    clickRow(grid, row);
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(nameField->text(), QString(comuni ? "ROMA" : "Ritenute su indennità per cessazione di rapporto di lavoro"));
    if (comuni)
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("ROMA"));
    else
        QCOMPARE(p.tabelle.p_mod->lbl_id_mod->text(), QString("3"));
    // Now this workstation holds it: the other one is refused.
    QVERIFY(!other.blocca(comuni ? "comuni" : "modalita", id));
    // A key in the grid acts as a click on the row it moves to.
    QTest::keyClick(grid, Qt::Key_Down);
    // Lets whatever the key press has queued run before the lock is tested.
    QCoreApplication::processEvents();
    // The page holds one record at a time: moving on to the next row has freed the one loaded
    // before, so the other workstation can take it.
    QVERIFY(other.blocca(comuni ? "comuni" : "modalita", id));
    other.sblocca();
}

void tst_Tables::comuniSearchAndOrdering()
{
    ScriptedDialogs dialogs;
    Program p;
    ComuniPage *page = p.tabelle.p_comuni;
    p.data.t_com.setSelectText("select * from comuni WHERE id<>'0' ORDER BY id");
    p.data.t_com.open();
    page->refresh();
    QVERIFY(!gridColumn(page->dbg_com, 0).contains("0"));
    // The count is of the delivered data without row "0", which the query leaves out. It is
    // checked again after the search is cleared.
    QCOMPARE(page->dbg_com->model()->rowCount(), 7896);

    // An apostrophe is searched as an apostrophe, in any case.
    page->edt_cerca_com->setText("l'aQUILA");
    page->bbt_ccomClick();
    QCOMPARE(gridColumn(page->dbg_com, 1), QStringList{"L'AQUILA"});

    // A new ordering keeps the search in force.
    page->edt_cerca_com->setText("san giovanni");
    page->bbt_ccomClick();
    const int found = page->dbg_com->model()->rowCount();
    // The ordering check below would pass on one or two rows almost by chance, so the search has
    // to find a fair number.
    QVERIFY(found > 10);
    page->cmb_ordine_com->setCurrentText("reg,pr,comune");
    QCOMPARE(page->dbg_com->model()->rowCount(), found);
    // Joins the three ordering columns into one text per row, in order of precedence, and compares
    // the list with a sorted copy. fieldIndex() finds the columns by name, so their position in
    // the table doesn't matter.
    QStringList keys;
    for (int r = 0; r < found; ++r)
        keys << p.data.t_com.value(r, p.data.t_com.fieldIndex("reg")).toString() + "|" +
                    p.data.t_com.value(r, p.data.t_com.fieldIndex("pr")).toString() + "|" +
                    p.data.t_com.value(r, p.data.t_com.fieldIndex("comune")).toString();
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(keys, sorted);

    page->bbt_pul_filtri_comClick();
    QVERIFY(page->edt_cerca_com->text().isEmpty());
    QCOMPARE(page->dbg_com->model()->rowCount(), 7896);
    QVERIFY(dialogs.calls.isEmpty());
}

void tst_Tables::comuniWrites()
{
    ScriptedDialogs dialogs;
    Program p;
    ComuniPage *page = p.tabelle.p_comuni;
    // The ordering by code is set before the filters are cleared, which is the call that lists the
    // rows for this test.
    page->cmb_ordine_com->setCurrentText("id");
    page->bbt_pul_filtri_comClick();

    // Insert: code and name required; a duplicate code is refused and the typed values stay.
    page->edt_comune->setText("PROVA");
    page->bbt_ins_comClick();
    QCOMPARE(dialogs.texts(), QStringList{"Dati essenziali mancanti!"});
    page->edt_id_com->setText("H501");
    dialogs.clear();
    dialogs.answers << true;
    page->bbt_ins_comClick();
    QCOMPARE(dialogs.texts(), (QStringList{"Confermi INSERIMENTO?",
                                           "Inserimento non effettuabile...probabile duplicazione codice comune!"}));
    QCOMPARE(page->edt_id_com->text(), QString("H501"));
    QCOMPARE(page->edt_comune->text(), QString("PROVA"));

    page->edt_id_com->setText("Z999");
    // A name with an apostrophe goes through insert, reload and modify, so it must never end a
    // text literal in the SQL.
    page->edt_comune->setText("SANT'ALTRO");
    page->edt_coreg->setText("08");
    dialogs.clear();
    dialogs.answers << true;
    page->bbt_ins_comClick();
    QCOMPARE(dialogs.texts(), QStringList{"Confermi INSERIMENTO?"});
    QCOMPARE(p.data.t_com.value("id").toString(), QString("Z999")); // positioned on the new row
    QCOMPARE(p.data.t_com.value("comune").toString(), QString("SANT'ALTRO"));
    // The fields are emptied only after an insert that succeeded; after the duplicate above they
    // kept what was typed.
    QVERIFY(page->edt_id_com->text().isEmpty());

    // Modify changes the code itself: the row moves, nothing stays under the old code.
    clickRow(page->dbg_com, rowOf(page->dbg_com, 0, "Z999"));
    QCOMPARE(page->edt_comune->text(), QString("SANT'ALTRO"));
    // A new ordering puts the grid's cursor elsewhere; the change still goes to the row loaded.
    page->cmb_ordine_com->setCurrentText("comune");
    // The ordering by name has moved the cursor away from the loaded row. Keeping the name in the
    // first row and comparing it after the change shows that the update went by the loaded code,
    // not by the cursor's position.
    const QString firstBefore = p.data.t_com.value(0, 1).toString();
    page->edt_id_com->setText("Z998");
    dialogs.clear();
    dialogs.answers << true;
    page->bbt_mod_comClick();
    QCOMPARE(dialogs.texts(), QStringList{"Confermi MODIFICA?"});
    QVERIFY(rowOf(page->dbg_com, 0, "Z999") < 0);
    QCOMPARE(p.data.t_com.value("id").toString(), QString("Z998"));
    QCOMPARE(p.data.t_com.value(0, 1).toString(), firstBefore);
    QCOMPARE(p.data.t_com.value("comune").toString(), QString("SANT'ALTRO"));

    // Delete: "No" keeps it, "Yes" removes it.
    clickRow(page->dbg_com, rowOf(page->dbg_com, 0, "Z998"));
    dialogs.clear();
    dialogs.answers << false;
    page->bbt_del_comClick();
    QVERIFY(rowOf(page->dbg_com, 0, "Z998") >= 0);
    // The row isn't clicked again: after "No" it stays selected, so the second press goes straight
    // to the same question.
    dialogs.answers << true;
    page->bbt_del_comClick();
    QVERIFY(rowOf(page->dbg_com, 0, "Z998") < 0);
    QCOMPARE(dialogs.texts(), (QStringList{"Confermi ELIMINAZIONE?", "Confermi ELIMINAZIONE?"}));
    QVERIFY(dialogs.calls[0].defaultNo); // Enter never deletes

    // Nothing selected: the page says so.
    dialogs.clear();
    page->bbt_pul_comClick();
    page->bbt_mod_comClick();
    page->bbt_del_comClick();
    QCOMPARE(dialogs.texts(), (QStringList{"Selezionare prima il comune da modificare!",
                                           "Selezionare prima il comune da eliminare!"}));

    // Row "0" is never listed and can't be deleted even when it is the current row.
    p.data.t_com.setSelectText("select * from comuni where id='0'");
    p.data.t_com.open();
    page->refresh();
    // Code and name are filled in so that the refusal below isn't just the "select first" message.
    // It also comes without a confirmation, since none is listed among the texts.
    page->edt_id_com->setText("0");
    page->edt_comune->setText("-");
    dialogs.clear();
    page->bbt_del_comClick();
    QCOMPARE(dialogs.texts(), QStringList{"Comune non eliminabile!"});
    // Counted over another connection, to show that the row is still in the database and not
    // merely in the page's grid.
    DataModule other;
    p.connectOther(other);
    other.t_com.setSelectText("select count(*) from comuni where id='0'");
    other.t_com.open();
    QCOMPARE(other.t_com.value(0, 0).toInt(), 1);
}

void tst_Tables::comuniLimits()
{
    ScriptedDialogs dialogs;
    Program p;
    ComuniPage *page = p.tabelle.p_comuni;
    // The code takes 4 characters and drops the rest. The field below takes digits only, up to 2:
    // from a1b2c3 the letters are refused, 1 and 2 go in, and 3 finds it full.
    QTest::keyClicks(page->edt_id_com, "ABCDEFG");
    QCOMPARE(page->edt_id_com->text(), QString("ABCD"));
    QTest::keyClicks(page->edt_coreg, "a1b2c3");
    QCOMPARE(page->edt_coreg->text(), QString("12"));
    // Five-digit prefixes of the delivered data fit.
    page->edt_prefisso->setText("05584");
    QCOMPARE(page->edt_prefisso->text(), QString("05584"));
}

// The tax code page's counterpart of comuniWrites(): missing fields, a duplicate, an insert, a
// search, a change, a deletion and the messages when nothing is selected. It ends with the label
// that judges the code.
void tst_Tables::taxCodeWrites()
{
    ScriptedDialogs dialogs;
    Program p;
    ModalitaPage *page = p.tabelle.p_mod;
    page->bbt_pul_filtri_modClick();

    page->edt_detrib->setText("Nuovo tributo");
    page->BitBtn3Click();
    QCOMPARE(dialogs.texts(), QStringList{"Tutti i campi devono essere riempiti!"});

    // Picking a section sets its number; W and Q share 6.
    page->cmb_sez->setCurrentIndex(page->cmb_sez->findText("W) FONDO PENS."));
    page->cmb_sezChange();
    QCOMPARE(page->cmb_sez2->text(), QString("6"));
    // Typed in lower case and held in upper case, so it meets the 100E already among the delivered
    // codes and the insert is refused as a duplicate.
    QTest::keyClicks(page->edt_cotrib, "100e");
    QCOMPARE(page->edt_cotrib->text(), QString("100E"));
    dialogs.clear();
    dialogs.answers << true;
    page->BitBtn3Click();
    QCOMPARE(dialogs.texts(), (QStringList{"Confermi INSERIMENTO?", "Inserimento non effettuabile...probabile duplicazione chiave!"}));
    QCOMPARE(page->edt_detrib->text(), QString("Nuovo tributo"));

    page->edt_cotrib->setText("W001");
    dialogs.clear();
    dialogs.answers << true;
    page->BitBtn3Click();
    QCOMPARE(dialogs.texts(), QStringList{"Confermi INSERIMENTO?"});
    QCOMPARE(p.data.t_mod.value("codice").toString(), QString("W001"));
    QCOMPARE(p.data.t_mod.value("sez").toString(), QString("6"));
    QVERIFY(page->edt_detrib->text().isEmpty());

    // A search in any case, ordered by section number, section and code.
    page->edt_cerca_mod->setText("irpef");
    page->bbt_cmodClick();
    QCOMPARE(gridColumn(page->dbg_mod, 2), (QStringList{"100E", "102E", "381E", "384E", "385E"}));

    // The search for "irpef" is still in force and W001 doesn't match it, so the row couldn't be
    // found without clearing the filter first.
    page->bbt_pul_filtri_modClick();
    clickRow(page->dbg_mod, rowOf(page->dbg_mod, 2, "W001"));
    page->edt_detrib->setText("Fondo pensione");
    dialogs.clear();
    dialogs.answers << true;
    page->BitBtn2Click();
    QCOMPARE(dialogs.texts(), QStringList{"Confermi MODIFICA?"});
    QCOMPARE(p.data.t_mod.value("tributo").toString(), QString("Fondo pensione"));

    clickRow(page->dbg_mod, rowOf(page->dbg_mod, 2, "W001"));
    dialogs.clear();
    dialogs.answers << true;
    page->BitBtn1Click();
    QVERIFY(rowOf(page->dbg_mod, 2, "W001") < 0);
    QVERIFY(dialogs.calls.last().defaultNo);
    dialogs.clear();
    // The deletion has left nothing selected, so both buttons must answer with a message and not
    // act on the deleted code.
    page->BitBtn2Click();
    page->BitBtn1Click();
    QCOMPARE(dialogs.texts(), (QStringList{"Selezionare prima il tributo da modificare!",
                                           "Selezionare prima il tributo da eliminare!"}));

    // Beside the code, what the authority's tables say of it for the ordinary F24.
    clickRow(page->dbg_mod, rowOf(page->dbg_mod, 2, "100E"));
    QVERIFY2(page->lbl_ufficiale->text().startsWith(QString::fromUtf8(
                 "non utilizzabile: il codice 100E non è nella tabella ufficiale dei codici tributo")),
             qPrintable(page->lbl_ufficiale->text()));
    page->bbt_pul_modClick();
    // No row is selected and no button pressed: the label follows the code and the section number
    // as they are set, and needs both to judge.
    page->edt_cotrib->setText("1001");
    page->cmb_sez2->setText("1");
    QCOMPARE(page->lbl_ufficiale->text(), QString("codice delle tabelle ufficiali"));
    page->cmb_sez2->setText("5"); // INAIL: no table to judge by
    QCOMPARE(page->lbl_ufficiale->text(), QString());
}

void tst_Tables::taxCodeResetToDefaults()
{
    ScriptedDialogs dialogs;
    Program p;
    ModalitaPage *page = p.tabelle.p_mod;
    // Leaves the table different from the defaults both ways, with two codes missing and a foreign
    // one added, so neither adding what is missing nor deleting what is extra would be enough.
    p.data.runCommand("DELETE FROM modalita WHERE codice IN ('100E', 'C10')");
    p.data.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES ('ZZZ', 'Altro', 'F) ERARIO', '1')");
    page->bbt_pul_filtri_modClick();
    // The page holds a lock: the reset must not trip over it.
    clickRow(page->dbg_mod, 0);
    // One answer for each of the three questions; the fourth text is the result.
    dialogs.answers << true << true << true;
    page->BitBtn8Click();
    QCOMPARE(dialogs.texts(), (QStringList{"Confermando tutti i codici tributi verranno sostituiti con i tributi F24 EP...\n"
                                           "Confermi importazione?",
                                           "Si è certi di proseguire?", "Ultima conferma?", "Modalità F24 EP aggiornate!"}));
    DataModule other;
    p.connectOther(other);
    other.t_mod.setSelectText("select id, codice from modalita order by id");
    other.t_mod.open();
    QCOMPARE(other.t_mod.recordCount(), 16);
    QStringList codes;
    for (int r = 0; r < 16; ++r) {
        // The ids start again from 1 in the order of the defaults, so the first code has 1 and the
        // last of the 16 has 16.
        QCOMPARE(other.t_mod.value(r, 0).toInt(), r + 1);
        codes << other.t_mod.value(r, 1).toString();
    }
    QCOMPARE(codes, (QStringList{"100E", "102E", "110E", "104E", "620E", "381E", "384E", "385E", "380E", "892E",
                                 "DM10", "CXX", "C10", "P101", "P708", "P909"}));
    QCOMPARE(page->dbg_mod->model()->rowCount(), 16);
    // The numbering goes on after the defaults.
    p.data.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES ('NEW1', 'Nuovo', 'F) ERARIO', '1')");
    other.t_mod.setSelectText("select id from modalita where codice='NEW1'");
    other.t_mod.open();
    QCOMPARE(other.t_mod.value(0, 0).toInt(), 17);
}

void tst_Tables::taxCodeResetAllOrNothing()
{
    ScriptedDialogs dialogs;
    Program p;
    ModalitaPage *page = p.tabelle.p_mod;
    // The database refuses one of the defaults halfway through.
    p.data.runCommand("CREATE EXCEPTION e_rifiuto 'codice rifiutato'");
    // Of the 16 defaults DM10 comes eleventh by id, so the failure falls among the inserts and not
    // at the first. The trigger looks only at that code, which lets the ZZZ below be inserted
    // normally.
    p.data.runCommand("CREATE TRIGGER t_rifiuto FOR modalita BEFORE INSERT AS BEGIN "
                      "IF (NEW.codice = 'DM10') THEN EXCEPTION e_rifiuto; END");
    p.data.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES ('ZZZ', 'Altro', 'F) ERARIO', '1')");
    const int before = p.count("select count(*) from modalita");
    page->bbt_pul_filtri_modClick();
    dialogs.answers << true << true << true;
    page->BitBtn8Click();
    // The three questions and then the failure. The database's own words are looked for inside the
    // last text, since the driver may put others around them.
    QCOMPARE(dialogs.texts().size(), 4);
    QVERIFY(dialogs.texts().last().contains("codice rifiutato"));
    // The codes the office had are all still there.
    QCOMPARE(p.count("select count(*) from modalita"), before);
    QCOMPARE(p.count("select count(*) from modalita where codice='ZZZ'"), 1);
}

void tst_Tables::taxCodeResetStopsAtNo()
{
    ScriptedDialogs dialogs;
    Program p;
    p.data.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES ('ZZZ', 'Altro', 'F) ERARIO', '1')");
    // The two "Yes" before it must have had no effect yet: nothing is deleted until the last
    // question is answered.
    dialogs.answers << true << true << false;
    p.tabelle.p_mod->BitBtn8Click();
    QCOMPARE(dialogs.calls.size(), 3);
    p.data.t_mod.setSelectText("select count(*), max(id) from modalita");
    p.data.t_mod.open();
    // 16 delivered codes and ZZZ make 17, with 17 as the highest id. A reset would have left 16 of
    // each.
    QCOMPARE(p.data.t_mod.value(0, 0).toInt(), 17);
    QCOMPARE(p.data.t_mod.value(0, 1).toInt(), 17);
}

void tst_Tables::schoolAndBankImports()
{
    ScriptedDialogs dialogs;
    Program p;
    EntePage *page = p.tabelle.p_ente;
    QVERIFY(page->load());
    QVariantMap town;
    {
        UnitOfWork work(p.data.db);
        // A real municipality, taken from the database so that its id can be looked up by the
        // page. The block ends the unit of work before the page starts using the same connection.
        town = work.rows("select first 1 * from comuni where id <> '0' order by id").value(0);
    }
    QVERIFY(!town.isEmpty());
    // The school's record carries only the id of the town. The name and province expected on the
    // page must therefore come from comuni, while the fax is null to test how a missing value is
    // handled.
    QVariantMap school{{"ID", "U1"}, {"Denominazione", "ISTITUTO COMPRENSIVO"}, {"IDLocalita", town.value("id")},
                       {"Cap", "00100"}, {"Indirizzo", "VIA ROMA 1"}, {"Fax", QVariant()}, {"CF", "80000000001"}};
    // The name is longer than the page's field: after the import 30 characters are left, ending in
    // COOPERA.
    QVariantMap bank{{"Denominazione", "BANCA DI PROVA SOCIETA COOPERATIVA PER AZIONI"},
                     {"ContoCorrente", "IT60X0542811101000000123456"}, {"ABI", "05428"}, {"CAB", QVariant()}};
    QString failure;
    // Stands in for the outside registry. It captures failure by reference, so the text set near
    // the end of the test makes the same reader fail from then on; while it is empty, one record
    // is returned.
    page->setRegistryReader([&](bool isBank, QString *error) {
        *error = failure;
        return failure.isEmpty() ? QVector<QVariantMap>{isBank ? bank : school} : QVector<QVariantMap>();
    });
    // Old values in two fields for which the records hold null. The import has to empty them, or
    // the page would mix the new school or bank with the former one's data.
    page->setText("edt_fax_ente", "06999");
    page->setText("edt_cab", "99999");

    page->bbt_imp_sissi->click();
    QCOMPARE(page->pgc_ente->currentWidget(), page->p_anas);
    QVERIFY(page->pgc_ente->isTabVisible(page->pgc_ente->indexOf(page->p_anas)));
    // The handler takes the current row, so one has to be chosen before it is called directly.
    page->dbg_anas->setCurrentIndex(page->dbg_anas->model()->index(0, 0));
    page->dbg_anasCellClick();
    QCOMPARE(page->text("edt_denom"), QString("ISTITUTO COMPRENSIVO"));
    QCOMPARE(page->text("edt_com_ente"), town.value("comune").toString());
    QCOMPARE(page->text("edt_pr_ente"), town.value("pr").toString());
    QCOMPARE(page->text("edt_fax_ente"), QString()); // cleared, nothing to take
    QCOMPARE(page->pgc_ente->currentWidget(), page->p_dati);
    QVERIFY(!page->pgc_ente->isTabVisible(page->pgc_ente->indexOf(page->p_anas)));

    // One import page at a time: opening the bank's hides the school's.
    page->bbt_imp_sissi->click();
    page->bbt_imp_banca->click();
    QCOMPARE(page->pgc_ente->currentWidget(), page->p_banca);
    QVERIFY(!page->pgc_ente->isTabVisible(page->pgc_ente->indexOf(page->p_anas)));
    page->dbg_banca->setCurrentIndex(page->dbg_banca->model()->index(0, 0));
    page->dbg_bancaCellClick();
    QCOMPARE(page->text("edt_banca"), QString("BANCA DI PROVA SOCIETA COOPERA"));
    QCOMPARE(page->text("edt_cc_banca"), QString("IT60X0542811101000000123456"));
    QCOMPARE(page->text("edt_abi"), QString("05428"));
    QCOMPARE(page->text("edt_cab"), QString());
    QCOMPARE(page->pgc_ente->currentWidget(), page->p_dati);

    // A source that can't be read: said, the page stays where it was.
    failure = "Impossibile connettersi";
    dialogs.clear();
    page->bbt_imp_banca->click();
    QCOMPARE(dialogs.texts(), QStringList{"Impossibile connettersi"});
    QCOMPARE(page->pgc_ente->currentWidget(), page->p_dati);
    QVERIFY(!page->pgc_ente->isTabVisible(page->pgc_ente->indexOf(page->p_banca)));
}

void tst_Tables::tributiListPdf()
{
    QList<TributiReport::Row> rows = {{"R) REGIONI", "381E", "Addizionale regionale IRPEF"},
                                      {"S) ENTI LOCALI", "384E", "Addizionale comunale IRPEF (saldo)"},
                                      {"I) INPS", "DM10", "Versamenti INPS"}};
    // Enough rows for a second page.
    for (int i = 0; i < 60; ++i)
        rows.append({"F) ERARIO", QString("X%1").arg(i, 3, 10, QChar('0')), "Riga di prova"});
    TributiReport report(rows);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("elenco.pdf");
    QString error;
    QVERIFY2(ReportLayout::writePdf(report, pdf, &error), qPrintable(error));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains("ELENCO CODICI TRIBUTI"));
    for (const char *h : {"Sezione", "Tributo", "Descrizione", "Codice da riportare"})
        QVERIFY2(text.contains(h), h);
    QVERIFY(text.contains("$F24-381E-REGIONE$"));
    QVERIFY(text.contains("$F24-384E-COMUNE$"));
    QVERIFY(text.contains("$F24-DM10$"));
    // The rows added run from X000 to X059, so finding the last one shows that the list isn't cut
    // at the page break.
    QVERIFY(text.contains("$F24-X059$"));
    QVERIFY(text.contains("N.B."));
    QVERIFY(text.contains("le parole COMUNE o REGIONE devono essere"));
    QCOMPARE(pdfPages(pdf), 2);
    QVERIFY(text.contains("Pag. 1"));
    QVERIFY(text.contains("Pag. 2"));
}

void tst_Tables::tributiPreviewFromPage()
{
    ScriptedDialogs dialogs;
    Program p;
    ModalitaPage *page = p.tabelle.p_mod;
    // A search in force limits the list.
    page->edt_cerca_mod->setText("irap");
    page->bbt_cmodClick();
    // Headings in words, the count under the list.
    QCOMPARE(page->lbl_elenco->text(), QString("2 codici tributo"));
    QCOMPARE(page->dbg_mod->model()->headerData(p.data.t_mod.fieldIndex("tributo"), Qt::Horizontal).toString(),
             QString("Descrizione tributo"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("dalla-anteprima.pdf");
    bool shown = false;
    // Set up before the click, because the preview is modal and the click returns only when it is
    // closed. The function runs while the preview is open, saves the PDF and closes it.
    Soon soon([&] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        shown = preview != nullptr;
        // If another window or none is in front, shown stays false and the check after the click
        // reports it, instead of a null pointer being used here.
        if (!preview)
            return;
        // The answer to the file name question that savePdf() asks.
        dialogs.answers << pdf;
        preview->savePdf();
        preview->accept();
    });
    page->bbt_staf24epClick();
    QVERIFY(shown);
    // Proposed in the installation's folder for PDFs; where it went is said.
    QCOMPARE(dialogs.calls.value(0).text, p.install.drive() + "VERSIA/PDF/ElencoCodiciTributi.pdf");
    QCOMPARE(dialogs.calls.value(1).text, "PDF salvato:\n" + pdf);
    const QString text = pdfText(pdf);
    // The two codes the search found are both regional. The absence of 100E shows that the report
    // prints the filtered list and not the whole table.
    QVERIFY(text.contains("$F24-380E-REGIONE$"));
    QVERIFY(text.contains("$F24-892E-REGIONE$"));
    QVERIFY(!text.contains("100E"));
}

// Creates the QApplication and runs the tests. The moc output is included below because a class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_Tables)
#include "tst_tables.moc"
