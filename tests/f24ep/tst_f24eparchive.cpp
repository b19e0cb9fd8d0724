// The F24 EP archive: stores as one unit of work, the filters, and the two summaries.

#include "datamodule.h"
#include "emptytable.h"
#include "f24eparchive.h"
#include "f24epform.h"
#include "f24epsummary.h"
#include "testinstall.h"
#include "unitofwork.h"

#include <QtTest>

namespace {

// A form of one date with lines "code=amount" (section F unless "sect:code=amount").
void fill(F24EpForm &form, const QString &date, const QStringList &lines, const QString &note = QString())
{
    // clear() comes first because it gives the form today's date; the date of the test then
    // replaces it.
    form.clear(QDate::currentDate());
    form.setText("data", date);
    form.setText("note", note);
    // The form's columns are numbered from 1, so the first entry "100E=10" goes to sez1, trib1 and
    // imp1, the second to sez2, trib2 and imp2.
    int n = 1;
    for (const QString &l : lines) {
        form.setText(QString("sez%1").arg(n), "F) ERARIO");
        form.setText(QString("trib%1").arg(n), l.section('=', 0, 0));
        // Everything after the first "=" is the amount, kept as the text a user would type, with a
        // decimal comma: "100E=2,5" gives "2,5".
        form.setText(QString("imp%1").arg(n), l.section('=', 1));
        ++n;
    }
}

// A code's total in a summary; -1 when the summary has no line for it.
Decimal totalOf(const QList<f24ep::CodeTotal> &totals, const QString &code)
{
    for (const f24ep::CodeTotal &t : totals)
        if (t.codice == code)
            return t.total;
    return Decimal(-1, 0);
}

} // namespace

class tst_F24EpArchive : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storeAndLoad();
    void failedStoresLeaveNothing();
    void removeAllRestartsNumbering();
    void filterProblems_data();
    void filterProblems();
    void filters_data();
    void filters();
    void totalsPerCode();
    void duplicatesGoByTheListOrder();
    void singleCodeLines();
    void anotherWorkstationsStoreIsNeverLost();

private:
    // Stores a new form through the archive and returns the number it was given. Errors of
    // insert() pass through to the caller.
    int store(const QString &date, const QStringList &lines, const QString &note = QString());
    QList<int> ids(const F24EpFilter &f);

    TestInstall *m_inst = nullptr;
    DataModule *m_dm = nullptr;
};

void tst_F24EpArchive::init()
{
    // The install is created before the data module connects, as it supplies the database file
    // whose name the connection needs.
    m_inst = new TestInstall;
    m_inst->create();
    m_dm = new DataModule;
    m_dm->db.setDatabaseName(m_inst->databaseFile());
    m_dm->db.connect();
}

void tst_F24EpArchive::cleanup()
{
    // The data module goes first: its connection is open on the database file that belongs to the
    // install.
    delete m_dm;
    delete m_inst;
}

int tst_F24EpArchive::store(const QString &date, const QStringList &lines, const QString &note)
{
    F24EpForm form;
    fill(form, date, lines, note);
    return F24EpArchive(*m_dm).insert(form);
}

// openFiltered() leaves its result in the data module's t_f24ep, not in a return value. The rows
// are read from there in the order the query gave them, so a comparison checks the sorting as well
// as the selection.
QList<int> tst_F24EpArchive::ids(const F24EpFilter &f)
{
    F24EpArchive(*m_dm).openFiltered(f);
    QList<int> out;
    FbDataset &d = m_dm->t_f24ep;
    for (int r = 0; r < d.recordCount(); ++r) {
        d.setRecNo(r);
        out << d.value("id").toInt();
    }
    return out;
}

void tst_F24EpArchive::storeAndLoad()
{
    F24EpArchive archive(*m_dm);
    QCOMPARE(archive.lastId(), 0);
    F24EpForm form;
    fill(form, "15/03/2026", {"100E=1.234,56", "381E=10"}, "\r[12 del 01/03/2026] l'anticipo");
    form.setText("sez2", "R) REGIONI");
    form.setText("ente2", "08");
    form.setText("ei22", "D'ANNUNZIO");
    form.setText("cred3", "4,5");
    form.type("codice_altri", "51");
    form.setText("cf_altri", "RSSMRA80A01H501U");
    form.setText("cod_atto", "12345678901");
    form.setText("id_trib_loc", "ID'LOC");
    const int id = archive.insert(form);
    QCOMPARE(archive.lastId(), id);

    F24EpForm loaded;
    QVERIFY(archive.load(id, loaded));
    QCOMPARE(loaded.id(), id);
    for (const f24ep::Field &f : f24ep::fields())
        if (f.kind != f24ep::Kind::Id && f.kind != f24ep::Kind::Amount && f.kind != f24ep::Kind::Total)
            QCOMPARE(loaded.text(f.column), form.text(f.column));
    QCOMPARE(loaded.text("imp1"), QString("1.234,56"));
    QCOMPARE(loaded.text("cred3"), QString("4,50"));
    QCOMPARE(loaded.text("tot_deb"), QString("1.244,56"));
    QCOMPARE(loaded.text("tot_cred"), QString("4,50"));
    QCOMPARE(loaded.text("tot_imp"), QString("1.240,06"));
    QCOMPARE(loaded.text("descr_altri"), QString("Intervento Sostitutivo"));

    // An update keeps the number and writes what is on screen.
    loaded.setText("note", "rivisto dall'ufficio");
    loaded.setText("imp1", "1");
    archive.update(loaded);
    const QVariantMap row = *archive.row(id);
    QCOMPARE(row.value("note").toString(), QString("rivisto dall'ufficio"));
    QCOMPARE(row.value("tot_imp").value<Decimal>(), Decimal(650, 2));
    QCOMPARE(row.value("data").toDate(), QDate(2026, 3, 15));

    // A loaded form stored again is a new form; the one it came from stays.
    const int copy = archive.insert(loaded);
    QVERIFY(copy > id);
    QCOMPARE(archive.row(id)->value("note").toString(), QString("rivisto dall'ufficio"));

    // Several at once, as a printout asks: each as row() gives it, in the order asked, a
    // form deleted meanwhile as nothing.
    const int gone = store("16/03/2026", {"100E=3"});
    m_dm->runCommand("DELETE FROM f24_ep WHERE id = ?", {gone});
    const QList<std::optional<QVariantMap>> several = archive.rows({copy, gone, id, copy});
    QCOMPARE(several.size(), 4);
    QCOMPARE(several.at(0), archive.row(copy));
    QVERIFY(!several.at(1));
    QCOMPARE(several.at(2), archive.row(id));
    QCOMPARE(several.at(3), several.at(0));
    QVERIFY(several.at(0)->contains("tot_imp"));
}

void tst_F24EpArchive::failedStoresLeaveNothing()
{
    F24EpArchive archive(*m_dm);
    F24EpForm form;
    fill(form, "15/03/2026", {"100E=10"});
    // 120 characters exceed the 100 that the column allows. The insert must be refused as a whole,
    // with a message naming the field, and must not store a shortened text.
    form.setText("descr_altri", QString(120, 'x'));
    try {
        archive.insert(form);
        QFAIL("an overlong description was stored");
    } catch (const StoreRefused &r) {
        QVERIFY2(r.text().startsWith("Descrizione del versamento per conto di altri: "), qPrintable(r.text()));
        QVERIFY(r.text().contains("100 caratteri"));
    }
    // lastId() still being 0 shows that the refused insert left no row behind.
    QCOMPARE(archive.lastId(), 0);

    // A third decimal, a day that doesn't exist and an amount with eleven digits before the comma.
    // Only the first pair names its type; the element type is deduced from it and the other braces
    // convert to it.
    for (const auto &[field, value] : {std::pair<QString, QString>{"imp2", "1,234"},
                                       {"data", "31/02/2026"},
                                       {"imp5", "12345678901,00"}}) {
        // A fresh form for each case, so that the one bad field is the sole reason for the
        // refusal.
        F24EpForm bad;
        fill(bad, "15/03/2026", {"100E=10"});
        bad.setText(field, value);
        QVERIFY_THROWS_EXCEPTION(StoreRefused, archive.insert(bad));
    }
    QCOMPARE(archive.lastId(), 0);

    // A form deleted meanwhile is not stored by an update, and says so.
    const int id = store("01/02/2026", {"100E=1"});
    // Loading before the removal leaves a form that carries a number without a row, as when
    // someone else deletes it while it is on screen.
    F24EpForm loaded;
    archive.load(id, loaded);
    archive.remove(id);
    try {
        archive.update(loaded);
        QFAIL("an update of a deleted form succeeded");
    } catch (const StoreRefused &r) {
        QCOMPARE(r.text(), F24EpArchive::goneMessage(QString::number(id)));
    }
    // The update must not have brought the deleted form back under its old number.
    QVERIFY(!archive.row(id));
}

void tst_F24EpArchive::removeAllRestartsNumbering()
{
    store("01/02/2026", {"100E=1"});
    store("01/02/2026", {"100E=2"});
    F24EpArchive archive(*m_dm);
    archive.removeAll();
    QCOMPARE(archive.lastId(), 0);
    // Two forms were stored before, so without the restart this one would get number 3.
    QCOMPARE(store("03/02/2026", {"100E=3"}), 1);
}

void tst_F24EpArchive::filterProblems_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("problem");
    // "  /  /    " is the text of a date mask with nothing typed. It has to count as empty just as
    // "" does.
    QTest::newRow("both empty") << "  /  /    " << "" << "";
    QTest::newRow("both") << "01/01/2026" << "31/12/2026" << "";
    // The period includes both its ends, so equal dates are a valid period of one day.
    QTest::newRow("one day") << "01/01/2026" << "01/01/2026" << "";
    QTest::newRow("only from") << "01/01/2026" << "  /  /    " << "Le date devono esserci entrambe o nessuna!";
    QTest::newRow("only to") << "" << "31/12/2026" << "Le date devono esserci entrambe o nessuna!";
    QTest::newRow("end before start")
        << "01/02/2026" << "31/01/2026"
        << "La data \"al\" (31/01/2026) è precedente alla data \"Dal\" (01/02/2026): correggere le date del filtro.";
    QTest::newRow("no such day") << "30/02/2026" << "31/12/2026"
                                 << "La data \"30/02/2026\" non esiste: correggere le date del filtro.";
}

void tst_F24EpArchive::filterProblems()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, problem);
    QCOMPARE(f24ep::filterProblem({from, to, QString(), QString()}), problem);
}

void tst_F24EpArchive::filters_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("expected"); // numbers of the forms stored below, in the list's order
    // Form 3 is of 05/01, form 1 of 10/02, form 2 of 20/02 and form 4 of 01/03: the order is by
    // date, not by number.
    QTest::newRow("everything, by date") << "" << "" << "" << "" << QList<int>{3, 1, 2, 4};
    QTest::newRow("period") << "01/02/2026" << "28/02/2026" << "" << "" << QList<int>{1, 2};
    QTest::newRow("notes with an apostrophe, any case") << "" << "" << "DALL'UFFICIO" << "" << QList<int>{2};
    QTest::newRow("code on line 22") << "" << "" << "" << "3802" << QList<int>{4};
    // The stored forms hold "100E". Unlike the notes, the code is compared with its case, so
    // "100e" finds none.
    QTest::newRow("code compares exactly") << "" << "" << "" << "100e" << QList<int>{};
    QTest::newRow("code and period") << "01/02/2026" << "28/02/2026" << "" << "100E" << QList<int>{1};
    // If the quote ended the text inside the query, the condition 1=1 would let forms through; the
    // expected result is an empty list.
    QTest::newRow("a quote in the code is only a character") << "" << "" << "" << "1') OR (1=1" << QList<int>{};
}

void tst_F24EpArchive::filters()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, notes);
    QFETCH(QString, code);
    QFETCH(QList<int>, expected);
    QStringList full;
    // Twenty-one filler lines push 3802 to trib22, so a filter that looked at fewer columns would
    // miss it.
    for (int i = 1; i < 22; ++i)
        full << "1001=1";
    store("10/02/2026", {"100E=1"});
    store("20/02/2026", {"1001=1"}, "pagato dall'ufficio");
    store("05/01/2026", {"100E=2"});
    store("01/03/2026", full + QStringList{"3802=5"});
    QCOMPARE(ids({from, to, notes, code}), expected);
}

void tst_F24EpArchive::totalsPerCode()
{
    // Two forms of one date and balance count once when duplicates are skipped; a form
    // of that date with another balance between them makes both count.
    store("10/02/2026", {"100E=10", "100E=5", "100e=99"});
    store("10/02/2026", {"100E=15"});
    store("11/02/2026", {"100E=15"});
    store("11/02/2026", {"100E=15"});
    store("11/02/2026", {"100E=1", "381E=14", "381E=1"});
    store("11/02/2026", {"100E=15"});
    F24EpSummaries summaries(*m_dm);
    const QList<f24ep::CodeTotal> all = summaries.totals({}, false);
    // Every code of the table, zero totals included.
    QCOMPARE(totalOf(all, "100E"), Decimal(7600, 2));
    QCOMPARE(totalOf(all, "381E"), Decimal(1500, 2));
    QCOMPARE(totalOf(all, "DM10"), Decimal(0, 2));
    QCOMPARE(all.size(), 16);
    const QList<f24ep::CodeTotal> skipping = summaries.totals({}, true);
    QCOMPARE(totalOf(skipping, "100E"), Decimal(6100, 2));

    // The code filter: only that code, its total kept in the table for the report.
    const QList<f24ep::CodeTotal> one = summaries.totals({"01/02/2026", "10/02/2026", "", "100e"}, false);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one.first().codice, QString("100E"));
    // The forms are those holding 100e on a line (the first only); the table's code is
    // found whatever its case, and its total counts the lines of 100E exactly.
    QCOMPARE(one.first().total, Decimal(1500, 2));
    const QList<f24ep::CodeTotal> exact = summaries.totals({"01/02/2026", "10/02/2026", "", "100E"}, false);
    QCOMPARE(exact.first().total, Decimal(3000, 2));
    UnitOfWork work(m_dm->db);
    QCOMPARE(work.rows("select totale from modalita where codice='100E'").first().value("totale").value<Decimal>(),
             Decimal(3000, 2));
    QCOMPARE(work.rows("select totale from modalita where codice='381E'").first().value("totale").value<Decimal>(),
             Decimal(1500, 2)); // outside the selection: the earlier summary's
    work.commit();

    // Another workstation editing a tax code holds its row: the summary is whole all the
    // same, only its copy in the table is left as it was, and said so.
    DataModule other;
    other.db.setDatabaseName(m_inst->databaseFile());
    other.db.connect();
    const int id = UnitOfWork(other.db).rows("select id from modalita where codice='100E'").first().value("id").toInt();
    QVERIFY(other.blocca("modalita", id));
    QString notKept;
    const QList<f24ep::CodeTotal> held = summaries.totals({}, false, &notKept);
    QCOMPARE(totalOf(held, "100E"), Decimal(7600, 2));
    QVERIFY2(notKept.startsWith("I totali non sono stati registrati"), qPrintable(notKept));
    other.sblocca();
    notKept.clear();
    summaries.totals({}, false, &notKept);
    QCOMPARE(notKept, QString());
}

void tst_F24EpArchive::duplicatesGoByTheListOrder()
{
    // Stored out of date order: the form that repeats the one before it in the list (by
    // date, then number) is the fourth, which follows the first there, not the third.
    store("11/02/2026", {"100E=20"});
    store("10/02/2026", {"100E=20"});
    store("12/02/2026", {"100E=20"});
    store("11/02/2026", {"100E=20", "381E=0"});
    store("12/02/2026", {"100E=7", "381E=13"});
    F24EpSummaries summaries(*m_dm);
    QCOMPARE(totalOf(summaries.totals({}, false), "100E"), Decimal(8700, 2));
    QCOMPARE(totalOf(summaries.totals({}, true), "100E"), Decimal(6000, 2));
    // The fifth has the third's date and balance too.
    QCOMPARE(totalOf(summaries.totals({}, true), "381E"), Decimal(0, 2));
    QCOMPARE(totalOf(summaries.totals({}, false), "381E"), Decimal(1300, 2));
    // One code's lines in the list's order.
    const QList<f24ep::CodeLine> lines = summaries.codeLines({"", "", "", "381E"});
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).date, QDate(2026, 2, 11));
    QVERIFY(!lines.at(0).amount);
    QCOMPARE(lines.at(1).date, QDate(2026, 2, 12));
    QCOMPARE(*lines.at(1).amount, Decimal(1300, 2));
}

void tst_F24EpArchive::singleCodeLines()
{
    store("10/02/2026", {"100E=10", "381E=3", "100E=2,5"});
    store("05/02/2026", {"100E=0"});
    store("12/02/2026", {"381E=7"});
    F24EpSummaries summaries(*m_dm);
    const QList<f24ep::CodeLine> lines = summaries.codeLines({"", "", "", "100E"});
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).date, QDate(2026, 2, 5));
    QVERIFY(!lines.at(0).amount); // a zero sum prints an empty line
    QCOMPARE(lines.at(1).date, QDate(2026, 2, 10));
    QCOMPARE(*lines.at(1).amount, Decimal(1250, 2));
    QVERIFY(summaries.codeLines({"", "", "", "1001"}).isEmpty());

    F24EpFilter f{"01/01/2026", "31/01/2026", "l'ufficio", "100E"};
    // Every filter in force is named.
    QCOMPARE(f24ep::totalsTitle(f),
             QString("RIEPILOGO VERSAMENTI TRIBUTO [100E] dal 01/01/2026 al 31/01/2026 (filtro Note: l'ufficio)"));
    QCOMPARE(f24ep::codeTitle(f),
             QString("RIEPILOGO VERSAMENTI TRIBUTO [100E] dal 01/01/2026 al 31/01/2026 (filtro Note: l'ufficio)"));
    QCOMPARE(f24ep::totalsTitle({"  /  /    ", "  /  /    ", "", ""}),
             QString("RIEPILOGO VERSAMENTI DI TUTTI I CODICI TRIBUTO"));
}

void tst_F24EpArchive::anotherWorkstationsStoreIsNeverLost()
{
    // Two workstations on one database: a connection each.
    DataModule other;
    other.db.setDatabaseName(m_inst->databaseFile());
    other.db.connect();
    F24EpArchive here(*m_dm), there(other);
    const int id = store("15/03/2026", {"100E=10"});
    F24EpForm onHere, onThere;
    QVERIFY(here.load(id, onHere));
    QVERIFY(there.load(id, onThere));
    QVERIFY(onHere.rowVersion() > 0);

    // The other desk stores first; this one's "Modifica" and "Elimina" are refused and it keeps its screen.
    onThere.setText("imp1", "20");
    onThere.setRowVersion(there.update(onThere));
    onHere.setText("imp1", "30");
    for (const bool removing : {false, true}) {
        try {
            if (removing)
                here.remove(id, onHere.rowVersion());
            else
                here.update(onHere);
            QFAIL("a store over another workstation's was taken");
        } catch (const StoreRefused &r) {
            QCOMPARE(r.text(), QString("Il modello n. %1 è stato modificato da un'altra postazione dopo che è stato "
                                       "caricato: ricaricarlo prima di %2.")
                                   .arg(id)
                                   .arg(removing ? "eliminarlo" : "modificarlo"));
        }
    }
    F24EpForm stored;
    QVERIFY(here.load(id, stored));
    QCOMPARE(stored.text("imp1"), QString("20,00"));

    // Reloaded, it stores; its own store leaves it free to store again.
    QVERIFY(here.load(id, onHere));
    onHere.setText("imp1", "30");
    onHere.setRowVersion(here.update(onHere));
    onHere.setText("imp1", "40");
    onHere.setRowVersion(here.update(onHere));
    QVERIFY(here.load(id, stored));
    QCOMPARE(stored.text("imp1"), QString("40,00"));

    // Deleted there after it was loaded here: both stores say so, nothing comes back.
    QVERIFY(there.load(id, onThere));
    there.remove(id, onThere.rowVersion());
    QVERIFY_THROWS_EXCEPTION(StoreRefused, here.update(onHere));
    try {
        here.remove(id, onHere.rowVersion());
        QFAIL("a form deleted elsewhere was deleted again without a word");
    } catch (const StoreRefused &r) {
        QVERIFY2(r.text().contains("eliminato da un'altra postazione"), qPrintable(r.text()));
    }
    QVERIFY(!here.row(id));

    // A form just inserted carries its version too.
    F24EpForm fresh;
    fill(fresh, "16/03/2026", {"100E=5"});
    qint64 version = 0;
    const int freshId = here.insert(fresh, &version);
    QVERIFY(version > 0);
    fresh.setId(freshId);
    fresh.setRowVersion(version);
    QVERIFY(there.load(freshId, onThere));
    onThere.setRowVersion(there.update(onThere));
    QVERIFY_THROWS_EXCEPTION(StoreRefused, here.update(fresh));
}

QTEST_GUILESS_MAIN(tst_F24EpArchive)
#include "tst_f24eparchive.moc"
