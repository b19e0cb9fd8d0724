// The delivered database and its upgrade at start.

#include "datamodule.h"
#include "decimal.h"
#include "deliveredschema.h"
#include "formats.h"
#include "schemaupgrade.h"
#include "testinstall.h"

#include <QtTest>

#include <thread>

namespace {

// Tables of an older release: no regione/dove_pag/tipo_xls in ente, tot_gen and
// tot_imp out of place, no totale, an f24_ep without any later column, holding
// two stored forms.
QStringList olderRelease()
{
    // The statements run in list order, so tables come before their rows. TOT_GEN follows ER_TRIB1
    // and TOT_IMP follows IMP1, which gives the upgrade columns to move. The two forms have
    // amounts but no credit columns, so the upgrade also has data to complete.
    return {"CREATE TABLE ENTE (DENOM VARCHAR(60), EP_ICI VARCHAR(30), INTERFACCIA VARCHAR(20))",
            "CREATE TABLE MODALITA (ID INTEGER NOT NULL PRIMARY KEY, CODICE VARCHAR(10), TRIBUTO VARCHAR(100), "
            "SEZIONE VARCHAR(20), SEZ VARCHAR(1))",
            "CREATE TABLE F24 (ID INTEGER NOT NULL PRIMARY KEY, DATA DATE, ER_TRIB1 VARCHAR(4), TOT_GEN NUMERIC(12,2))",
            "CREATE TABLE F24_EP (ID INTEGER NOT NULL PRIMARY KEY, DATA DATE, SEZ1 VARCHAR(20), TRIB1 VARCHAR(6), "
            "IMP1 NUMERIC(12,2), TOT_IMP NUMERIC(12,2))",
            "INSERT INTO ENTE (DENOM) VALUES ('SCUOLA')",
            "INSERT INTO F24_EP (ID, DATA, TRIB1, IMP1, TOT_IMP) VALUES (1, '2011-03-15', '100E', 10.5, 10.5)",
            "INSERT INTO F24_EP (ID, DATA, TRIB1, IMP1, TOT_IMP) VALUES (2, '2011-04-15', '381E', 7, 7)"};
}

// The ALTER adding the credit columns, as an older start ran it before being stopped.
QString creditColumnsAlter()
{
    // One ALTER carries all 25 additions, CRED1 to CRED22 and three more, so a stop can't leave
    // only some of these columns behind.
    QStringList adds;
    for (int i = 1; i <= 22; ++i)
        adds << QString("ADD CRED%1 NUMERIC(12,2)").arg(i);
    adds << "ADD TOT_DEB NUMERIC(12,2)" << "ADD TOT_CRED NUMERIC(12,2)" << "ADD ID_TRIB_LOC VARCHAR(20)";
    return "ALTER TABLE F24_EP " + adds.join(", ");
}

// Runs the query on the shared t_reg dataset and joins the cells of its first row with '|'; three
// blank cells give "||". Row 0 is read without looking at the record count, so the query has to
// return a row.
QString rowText(DataModule &d, const QString &sql, const QVariantList &params = {})
{
    d.t_reg.setSelectText(sql);
    d.t_reg.open(params);
    QStringList parts;
    for (int c = 0; c < d.t_reg.columns().size(); ++c)
        parts << formats::displayValue(d.t_reg.value(0, c));
    return parts.join('|');
}

// Reads the first cell of the first row, so it is meant for "select count(*)" queries, which
// return one row even on an empty table. It reuses t_reg and so replaces what an earlier helper
// call left there.
int count(DataModule &d, const QString &sql)
{
    d.t_reg.setSelectText(sql);
    d.t_reg.open();
    return d.t_reg.value(0, 0).toInt();
}

// Columns of a table in position order, with declared character length for texts.
QStringList columnsOf(DataModule &d, const QString &table)
{
    // The names come from Firebird's system tables, where they are padded with blanks; without the
    // trim they would not equal the plain names the tests compare with. Only the names are
    // returned, and their order is what the position checks rely on.
    d.t_reg.setSelectText("select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$character_length, "
                          "f.rdb$field_scale from rdb$relation_fields rf join rdb$fields f "
                          "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = ? "
                          "order by rf.rdb$field_position");
    // Unquoted names are stored in upper case, so "f24_ep" must become "F24_EP" to match. A table
    // that doesn't exist gives an empty list, not an error.
    d.t_reg.open({table.toUpper()});
    QStringList out;
    for (int r = 0; r < d.t_reg.recordCount(); ++r)
        out << d.t_reg.value(r, 0).toString();
    return out;
}

} // namespace

// Tests start either from the delivered database, made by TestInstall::create, or from an older
// one built out of statement lists in a temporary folder. SchemaUpgrade then runs on it, and the
// checks look at three things: the statements it reports, the version it stores, and the columns
// and rows it leaves. Only the rows of deliveredComuni share a database.
class tst_Schema : public QObject
{
    Q_OBJECT
private slots:
    void splitScript();
    void deliveredContents();
    void deliveredComuni_data();
    void deliveredComuni();
    void generatorsAndTriggers();
    void deliveredNeedsNoUpgrade();
    void upgradeOldDatabase();
    void interruptedStepsComplete();
    void laterFormsKeepTheirCredits();
    void otherWorkstationWaitedFor_data();
    void otherWorkstationWaitedFor();
    void producedIndexAfterAStore();
    void failingAlterStopsUpgrade();
    void damagedDatabaseLeftAlone();
    void storedVersionIsTrusted();
    void laterStepRunsOnce();
    void failedStepRetried();
    void buildRefusesExistingFile();

private:
    void open(DataModule &d, const QString &path);
};

// The name and credentials have to be set before connect uses them. A module that was disconnected
// can be opened again this way to get a fresh attachment.
void tst_Schema::open(DataModule &d, const QString &path)
{
    d.db.setDatabaseName(path);
    d.db.setCredentials("SYSDBA", "masterkey");
    d.db.connect();
}

void tst_Schema::splitScript()
{
    // The trigger body holds a semicolon of its own, so the script switches the terminator to ^
    // around it. The splitter must follow that switch, or "X = 1;" would cut the trigger in two.
    // The comment and the SET TERM lines are not statements, which leaves three.
    const QStringList s = deliveredschema::splitScript(
        "-- comment\nCREATE TABLE A (X INTEGER);\n\nSET TERM ^ ;\nCREATE TRIGGER T FOR A AS\nBEGIN\n  X = 1;\nEND^\n"
        "SET TERM ; ^\nINSERT INTO A VALUES (1);\n");
    QCOMPARE(s.size(), 3);
    QCOMPARE(s[0], QString("CREATE TABLE A (X INTEGER)"));
    QVERIFY(s[1].startsWith("CREATE TRIGGER T FOR A AS\nBEGIN\n  X = 1;\nEND"));
    QCOMPARE(s[2], QString("INSERT INTO A VALUES (1)"));
}

void tst_Schema::deliveredContents()
{
    TestInstall inst;
    inst.create();
    DataModule d;
    open(d, inst.databaseFile());

    QCOMPARE(count(d, "select count(*) from ente"), 1);
    QCOMPARE(rowText(d, "select denom, interfaccia, ep_ici from ente"), QString("||"));

    QCOMPARE(count(d, "select count(*) from regioni"), 21);
    // LIST joins values in the order the rows reach it, so the sorting is done in the inner
    // select.
    QCOMPARE(rowText(d, "select list(id || '=' || regione, ',') from (select id, regione from regioni order by id)"),
             QString("1=ABRUZZO,2=BASILICATA,3=BOLZANO,4=CALABRIA,5=CAMPANIA,6=EMILIA ROMAGNA,7=FRIULI,8=LAZIO,"
                     "9=LIGURIA,10=LOMBARDIA,11=MARCHE,12=MOLISE,13=PIEMONTE,14=PUGLIA,15=SARDEGNA,16=SICILIA,"
                     "17=TOSCANA,18=TRENTO,19=UMBRIA,20=VALLE D'AOSTA,21=VENETO"));

    QCOMPARE(count(d, "select count(*) from modalita"), 16);
    // The position in this list is also the id: 381E comes sixth and P101 fourteenth, as the two
    // checks below confirm.
    QCOMPARE(rowText(d, "select list(codice, ',') from (select codice from modalita order by id)"),
             QString("100E,102E,110E,104E,620E,381E,384E,385E,380E,892E,DM10,CXX,C10,P101,P708,P909"));
    QCOMPARE(rowText(d, "select id, tributo, sezione, sez from modalita where codice='381E'"),
             QString("6|Addizionale regionale IRPEF|R) REGIONI|3"));
    QCOMPARE(rowText(d, "select id, tributo, sezione, sez from modalita where codice='P101'"),
             QString("14|INPDAP (24,20 + 8,80)|Q) INPDAP|6"));

    QCOMPARE(count(d, "select count(*) from f24"), 0);
    QCOMPARE(count(d, "select count(*) from f24_ep"), 0);

    const QStringList f24 = columnsOf(d, "f24");
    QCOMPARE(f24.size(), 178);
    QCOMPARE(f24.mid(0, 4), (QStringList{"ID", "DATA", "TOT_GEN", "ER_TRIB1"}));
    // The columns are grouped by field and not by line of the form: six ER_TRIB columns come
    // first, then ER_MESE1.
    QCOMPARE(f24.mid(3, 7), (QStringList{"ER_TRIB1", "ER_TRIB2", "ER_TRIB3", "ER_TRIB4", "ER_TRIB5", "ER_TRIB6", "ER_MESE1"}));
    for (const char *c : {"ER_COATTO", "INPS_MATR4", "REG_COD1", "ICI_DETR", "INAIL_CAUS3", "INAIL_CE",
                          "INAIL_IMPC22", "INAIL_SALDO2"})
        QVERIFY2(f24.contains(c), c);
    // The names below take the last numbered line and the columns outside the lines. QVERIFY2 gets
    // the name as its message, so a failure says which column is absent.
    const QStringList ep = columnsOf(d, "f24_ep");
    QCOMPARE(ep.mid(0, 4), (QStringList{"ID", "DATA", "TOT_IMP", "NOTE"}));
    for (const char *c : {"SEZ22", "TRIB22", "ENTE22", "EI22", "MM22", "AA22", "IMP22", "CRED22", "TOT_DEB", "TOT_CRED",
                          "CODICE_ALTRI", "DESCR_ALTRI", "CF_ALTRI", "COD_UFF", "COD_ATTO", "ID_TRIB_LOC"})
        QVERIFY2(ep.contains(c), c);
    // Four leading columns, 22 lines of eight columns each (SEZ, TRIB, ENTE, EI, MM, AA, IMP,
    // CRED) and eight single columns: 4 + 176 + 8 = 188. A new column in the delivered table
    // changes this sum.
    QCOMPARE(ep.size(), 4 + 22 * 8 + 8);
}

void tst_Schema::deliveredComuni_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");
    // The expected text is the whole row as rowText joins it. The seventh cell agrees with the id
    // in regioni, written with two digits: LAZIO is 8 there and Rome has 08.
    QTest::newRow("Rome") << "H501" << "H501|ROMA|RM|00186|06|LAZ|08|3";
    QTest::newRow("Bolzano: BOL 03") << "A952" << "A952|BOLZANO|BZ|39100|0471|BOL|03|2";
    QTest::newRow("Trento: TRE 18") << "L378" << "L378|TRENTO|TN|38121|0461|TRE|18|2";
    QTest::newRow("Aosta") << "A326" << "A326|AOSTA|AO|11100|0165|VAL|20|1";
    QTest::newRow("accented name upper case") << "D704" << "D704|FORLÌ|FC|47121|0543|EMI|06|2";
    QTest::newRow("island") << "G273" << "G273|PALERMO|PA|90144|091|SIC|16|5";
    // This row has an id and nothing else: seven separators with blank cells between and after
    // them.
    QTest::newRow("row 0") << "0" << "0|||||||";
}

void tst_Schema::deliveredComuni()
{
    // Static, so the database is built once, by the first data row, and serves the others. That
    // works because these tests only read from it; a row that wrote would affect the ones after
    // it.
    static TestInstall inst;
    static DataModule d;
    if (!d.db.isConnected()) {
        inst.create();
        open(d, inst.databaseFile());
        QCOMPARE(count(d, "select count(*) from comuni"), 7897);
        // Every municipality but row "0" has its region and zone.
        QCOMPARE(count(d, "select count(*) from comuni where coalesce(coreg, '') = '' or coalesce(zona, '') = ''"), 1);
    }
    QFETCH(QString, id);
    QFETCH(QString, expected);
    QCOMPARE(rowText(d, "select * from comuni where id=?", {id}), expected);
}

void tst_Schema::generatorsAndTriggers()
{
    TestInstall inst;
    inst.create();
    DataModule d;
    open(d, inst.databaseFile());
    // Inserts leave id out; the triggers fill it from the generators.
    QCOMPARE(d.runCommand("INSERT INTO f24(data) VALUES('01/16/2026') RETURNING id").value(0).toInt(), 1);
    QCOMPARE(d.runCommand("INSERT INTO f24(data) VALUES(null) RETURNING id").value(0).toInt(), 2);
    QCOMPARE(d.runCommand("INSERT INTO f24_ep(data) VALUES(null) RETURNING id").value(0).toInt(), 1);
    // The delivered table already holds 16 codes, so the generator must stand at 16 and the next
    // id is 17. A generator left at 0 would hand out ids already taken.
    QCOMPARE(d.runCommand("INSERT INTO modalita(codice) VALUES('NEW1') RETURNING id").value(0).toInt(), 17);

    // Emptying a table restarts its generator: numbering begins again at 1.
    d.runCommand("DELETE FROM f24");
    // DELETE doesn't touch a generator, so without the restart the next form would get 3. After a
    // restart with 0 the first insert must get 1.
    d.runCommand("ALTER SEQUENCE GEN_F24_ID RESTART WITH 0");
    QCOMPARE(d.runCommand("INSERT INTO f24(data) VALUES(null) RETURNING id").value(0).toInt(), 1);
    d.runCommand("DELETE FROM f24_ep");
    d.runCommand("ALTER SEQUENCE GEN_F24_EP_ID RESTART WITH 0");
    QCOMPARE(d.runCommand("INSERT INTO f24_ep(data) VALUES(null) RETURNING id").value(0).toInt(), 1);
    d.runCommand("DELETE FROM modalita");
    d.runCommand("ALTER SEQUENCE GEN_MODALITA_ID RESTART WITH 0");
    // The table was emptied just before, so this 100E goes in and becomes the row that the insert
    // below collides with.
    QCOMPARE(d.runCommand("INSERT INTO modalita(codice) VALUES('100E') RETURNING id").value(0).toInt(), 1);
    // The code is unique: a duplicate is refused by the database.
    QVERIFY_THROWS_EXCEPTION(DbError, d.runCommand("INSERT INTO modalita(codice) VALUES('100E')"));
}

void tst_Schema::deliveredNeedsNoUpgrade()
{
    TestInstall inst;
    inst.create();
    DataModule d;
    open(d, inst.databaseFile());
    SchemaUpgrade upgrade(d);
    QVERIFY(upgrade.latestVersion() > 0);
    // The delivered database must carry the latest version from the beginning. When a step is
    // added to the upgrade, the delivered schema has to follow, or this check and the empty list
    // below fail.
    QCOMPARE(upgrade.storedVersion(), upgrade.latestVersion());
    QCOMPARE(upgrade.run(), QStringList());
    QCOMPARE(upgrade.versionStatements(), QStringList());
    // Same columns in the same order as upgradeOldDatabase finds in the table the upgrade creates,
    // so both ways lead to one layout.
    QCOMPARE(columnsOf(d, "versione_schema"), (QStringList{"ID", "VERSIONE"}));
    // As the upgrade makes it.
    QCOMPARE(rowText(d, "select trim(rdb$relation_name) from rdb$indices where "
                        "rdb$index_name = 'IDX_MANDATI_PRODOTTI_MODELLO'"),
             QString("MANDATI_PRODOTTI"));
}

void tst_Schema::upgradeOldDatabase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("OLD.FDB");
    TestInstall::createDatabase(path, olderRelease());
    DataModule d;
    open(d, path);
    // A dataset open on the table being altered must not get in the way.
    d.t_f24ep.setSelectText("select * from f24_ep order by id");
    d.t_f24ep.open();

    SchemaUpgrade upgrade(d);
    // A database without a version table counts as version 0, which puts all the steps ahead of
    // it.
    QCOMPARE(upgrade.storedVersion(), 0);
    const QStringList done = upgrade.run();
    // The releases without a version, the table of produced orders and its two triggers,
    // then the three tables of the authority's codes, then the log of changed forms, its
    // index and its two triggers, then the index of the produced orders by form.
    QCOMPARE(done.size(), 24);
    QCOMPARE(done.first(), QString("ALTER TABLE ENTE ADD REGIONE CHAR(20)"));
    QVERIFY(done.contains("ALTER TABLE F24_EP ALTER COLUMN NOTE TYPE VARCHAR(1200)"));
    // Places 0 to 12 are the 13 statements of the releases without a version. Then come 3 for the
    // produced orders, 3 for the codes, 4 for the log and 1 for the last index: 13 + 3 + 3 + 4 + 1
    // = 24. A statement added to an early step shifts the places checked below.
    QCOMPARE(done.at(12), QString("ALTER TABLE ENTE ADD TIPO_XLS VARCHAR(100)"));
    QVERIFY(done.at(13).startsWith("CREATE TABLE MANDATI_PRODOTTI"));
    QVERIFY(done.at(15).startsWith("CREATE TRIGGER F24_EP_AD_PRODOTTI"));
    QVERIFY(done.at(16).startsWith("CREATE TABLE TABELLE_UFFICIALI"));
    QVERIFY(done.at(18).startsWith("CREATE TABLE CAUSALI_INPS_UFFICIALI"));
    QVERIFY(done.at(19).startsWith("CREATE TABLE ELENCO_MODIFICHE"));
    QVERIFY(done.at(22).startsWith("CREATE TRIGGER F24_EP_AIUD_ELENCO"));
    QVERIFY(done.last().startsWith("CREATE INDEX IDX_MANDATI_PRODOTTI_MODELLO"));
    // The latest version is 5: one CREATE, one INSERT and the updates for the four later steps
    // make 6. They are kept apart from the list run returns, which is why the 24 above doesn't
    // count them.
    QCOMPARE(upgrade.versionStatements().size(), 6); // the table, its row, then one update per later step
    QCOMPARE(upgrade.storedVersion(), upgrade.latestVersion());
    QCOMPARE(columnsOf(d, "versione_schema"), (QStringList{"ID", "VERSIONE"}));

    const QStringList ente = columnsOf(d, "ente");
    // Added columns go after the existing ones, so the order here is also the order in which the
    // upgrade adds them.
    QCOMPARE(ente, (QStringList{"DENOM", "EP_ICI", "INTERFACCIA", "REGIONE", "DOVE_PAG", "TIPO_XLS"}));
    QCOMPARE(rowText(d, "select f.rdb$field_type, f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                        "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name='ENTE' and "
                        "rf.rdb$field_name='DOVE_PAG'"),
             QString("14|1")); // CHAR(1)
    QCOMPARE(columnsOf(d, "f24").mid(0, 3), (QStringList{"ID", "DATA", "TOT_GEN"}));
    QVERIFY(columnsOf(d, "modalita").contains("TOTALE"));

    const QStringList ep = columnsOf(d, "f24_ep");
    // NOTE is new to this table and TOT_IMP stood last, so both had to be moved behind ID and
    // DATA.
    QCOMPARE(ep.mid(0, 4), (QStringList{"ID", "DATA", "TOT_IMP", "NOTE"}));
    QCOMPARE(rowText(d, "select f.rdb$field_type, f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                        "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name='F24_EP' and "
                        "rf.rdb$field_name='NOTE'"),
             QString("37|1200")); // VARCHAR(1200)
    for (const char *c : {"CODICE_ALTRI", "DESCR_ALTRI", "CF_ALTRI", "COD_UFF", "COD_ATTO", "CRED1", "CRED22",
                          "TOT_DEB", "TOT_CRED", "ID_TRIB_LOC"})
        QVERIFY2(ep.contains(c), c);

    // Stored forms: credits and totals zeroed, local-tax id empty, the rest untouched.
    d.t_f24ep.setSelectText("select * from f24_ep order by id");
    // Opened again because the rows read before the upgrade had none of the new columns.
    d.t_f24ep.open();
    QCOMPARE(d.t_f24ep.recordCount(), 2);
    for (int r = 0; r < 2; ++r) {
        d.t_f24ep.setRecNo(r);
        for (int i = 1; i <= 22; ++i)
            QCOMPARE(d.t_f24ep.value(QString("cred%1").arg(i)).value<Decimal>(), Decimal(0, 2));
        QCOMPARE(d.t_f24ep.value("tot_deb").value<Decimal>(), Decimal(0, 2));
        QCOMPARE(d.t_f24ep.value("tot_cred").value<Decimal>(), Decimal(0, 2));
        // A null would also turn into an empty string in the comparison below, so only this check
        // tells the two apart.
        QVERIFY(!d.t_f24ep.isNull("id_trib_loc"));
        QCOMPARE(d.t_f24ep.value("id_trib_loc").toString(), QString(""));
        // NOTE has no filling statement, so stored forms keep it null, unlike the credits and
        // totals.
        QVERIFY(d.t_f24ep.isNull("note"));
    }
    d.t_f24ep.first();
    // Decimal takes the digits and the number of decimals: 1050 with 2 is 10.50, the 10.5 inserted
    // by olderRelease.
    QCOMPARE(d.t_f24ep.value("imp1").value<Decimal>(), Decimal(1050, 2));
    QCOMPARE(d.t_f24ep.value("data").toDate(), QDate(2011, 3, 15));

    // The next start finds nothing to do and changes nothing.
    QCOMPARE(SchemaUpgrade(d).run(), QStringList());
    // A new attachment sees only what was committed, so the second module shows that the version
    // and the columns really reached the database.
    d.disconnect();
    DataModule again;
    open(again, path);
    QCOMPARE(SchemaUpgrade(again).run(), QStringList());
}

void tst_Schema::interruptedStepsComplete()
{
    // Starts stopped after the ALTER adding NOTE and after the one adding the credit columns,
    // before the statements that follow each; a form was stored with its credits since.
    QTemporaryDir dir;
    const QString path = dir.filePath("HALF.FDB");
    // Here NOTE exists but is still short and in last place, and the credit columns exist but are
    // null in forms 1 and 2. Form 3 has values of its own, which the upgrade must not overwrite.
    TestInstall::createDatabase(path, olderRelease() + QStringList{
        "ALTER TABLE F24_EP ADD NOTE VARCHAR(150)",
        creditColumnsAlter(),
        "INSERT INTO F24_EP (ID, DATA, CRED1, TOT_DEB, TOT_CRED, ID_TRIB_LOC) VALUES (3, '2012-01-10', 4.5, 9, 4.5, 'T1')"});
    DataModule d;
    open(d, path);
    const QStringList done = SchemaUpgrade(d).run();
    // Each statement is decided by its own condition. Finding NOTE present skips the ADD, yet the
    // move to position 4 and the widening still have to run; one test for the whole group would
    // leave the column half done.
    QVERIFY(done.contains("ALTER TABLE F24_EP ALTER COLUMN NOTE POSITION 4"));
    QVERIFY(!done.contains("ALTER TABLE F24_EP ADD NOTE VARCHAR(150)"));
    QVERIFY(!done.filter("ADD CRED1").size());

    QCOMPARE(columnsOf(d, "f24_ep").mid(0, 4), (QStringList{"ID", "DATA", "TOT_IMP", "NOTE"}));
    QCOMPARE(rowText(d, "select f.rdb$field_type, f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                        "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name='F24_EP' and "
                        "rf.rdb$field_name='NOTE'"),
             QString("37|1200"));
    // NOTE is settled, now the data: the first and last credit stand for the 22, next to the
    // totals and the local-tax id.
    d.t_reg.setSelectText("select id, cred1, cred22, tot_deb, tot_cred, id_trib_loc from f24_ep order by id");
    d.t_reg.open();
    QStringList rows;
    for (int r = 0; r < d.t_reg.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c) {
            // An invalid variant is a database null. It is spelled out here so that it can't pass
            // for a zero or an empty text in the comparison.
            const QVariant v = d.t_reg.value(r, c);
            cells << (!v.isValid() ? "NULL" : v.canConvert<Decimal>() ? v.value<Decimal>().toString(',') : v.toString());
        }
        rows << cells.join('|');
    }
    // The completion works by form and not by cell. Forms 1 and 2 had no credits at all and get
    // zeros; form 3 already had some, so even its null CRED22 stays null.
    QCOMPARE(rows, (QStringList{"1|0,00|0,00|0,00|0,00|", "2|0,00|0,00|0,00|0,00|", "3|4,50|NULL|9,00|4,50|T1"}));

    QCOMPARE(SchemaUpgrade(d).run(), QStringList());
}

void tst_Schema::laterFormsKeepTheirCredits()
{
    // The credits were zeroed long ago, by a release that kept no version; the oldest form
    // has its zeros, a newer one was stored with its credit columns left empty. Nothing is behind.
    QTemporaryDir dir;
    const QString path = dir.filePath("OLD.FDB");
    TestInstall::createDatabase(path, olderRelease());
    DataModule d;
    open(d, path);
    // The first run brings the old database fully up to date and zeroes forms 1 and 2. Dropping
    // the version table afterwards gives the state of a release that kept none.
    SchemaUpgrade(d).run();
    // A later start: the engine lets a table go only when this attachment has not used it.
    d.disconnect();
    open(d, path);
    d.runCommand("DROP TABLE VERSIONE_SCHEMA");
    d.runCommand("INSERT INTO F24_EP (ID, DATA) VALUES (3, '2020-05-05')");
    SchemaUpgrade upgrade(d);
    // With no version to go by, the conditions of the steps decide alone. They must find nothing
    // to do, although form 3 has null credits.
    QCOMPARE(upgrade.run(), QStringList());
    // The version is stored again even though no statement was needed, so the next start can skip
    // the conditions.
    QCOMPARE(upgrade.storedVersion(), upgrade.latestVersion());
    // Had the zeroing run again, form 3 would now hold zeros and an empty id, and the count would
    // be 0.
    QCOMPARE(count(d, "select count(*) from f24_ep where id = 3 and cred1 is null and tot_deb is null "
                      "and id_trib_loc is null"), 1);
}

void tst_Schema::otherWorkstationWaitedFor_data()
{
    // Both updates set a column to itself: no data changes, but the row stays locked until the
    // transaction ends.
    QTest::addColumn<QString>("held");
    // One starting before: its upgrade holds the paying body's row while it runs.
    QTest::newRow("an upgrade under way") << "UPDATE ente SET denom=denom";
    // One editing a stored form this upgrade has to complete.
    QTest::newRow("a form being edited") << "UPDATE f24_ep SET id=id WHERE id=1";
}

void tst_Schema::otherWorkstationWaitedFor()
{
    QFETCH(QString, held);
    QTemporaryDir dir;
    const QString path = dir.filePath("HALF.FDB");
    // The credit columns are there but not filled, so the upgrade has to update the stored forms,
    // one of which is locked in the second data row.
    TestInstall::createDatabase(path, olderRelease() + QStringList{creditColumnsAlter()});
    DataModule other;
    open(other, path);
    // The lock belongs to a separate connection and its own transaction, as it would on another
    // workstation. Both live in this function, so the thread that uses them must be joined before
    // it returns.
    FbTransaction holding(other.db);
    holding.start();
    FbStatement hold(holding);
    hold.prepare(held);
    hold.run();
    // Freed before the thread starts, which then has only the transaction to end.
    hold.free();
    std::thread release([&] {
        // Long enough for the upgrade below to reach the locked row while it is still held.
        // Without this delay the lock could be gone before the wait is put to the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        holding.rollback();
    });
    DataModule d;
    open(d, path);
    QStringList done;
    try {
        done = SchemaUpgrade(d).run();
    } catch (const DbError &e) {
        // QFAIL returns from the function, and destroying a thread that was not joined ends the
        // program. The join therefore comes first here, and again on the normal path.
        release.join();
        QFAIL(qPrintable(e.text()));
    }
    release.join();
    // Listed once: having to wait must neither drop the update nor report it twice.
    QCOMPARE(done.filter("UPDATE f24_ep SET").size(), 1);
    QCOMPARE(count(d, "select count(*) from f24_ep where cred1 = 0 and tot_deb = 0 and id_trib_loc = ''"), 2);
    // TIPO_XLS comes from the last statement of the first step, so the upgrade went on after the
    // wait.
    QCOMPARE(columnsOf(d, "ente").last(), QString("TIPO_XLS"));
}

void tst_Schema::producedIndexAfterAStore()
{
    // A database of the step before, where another workstation is storing a form.
    TestInstall inst;
    inst.create();
    DataModule d;
    open(d, inst.databaseFile());
    // Without the index and with the version set back to 4, only the last step is left to run.
    d.runCommand("DROP INDEX IDX_MANDATI_PRODOTTI_MODELLO");
    d.runCommand("UPDATE VERSIONE_SCHEMA SET VERSIONE = 4");
    DataModule other;
    open(other, inst.databaseFile());
    FbTransaction storing(other.db);
    storing.start();
    FbStatement store(storing);
    // The row is not committed yet, so the table is in use by another transaction when the upgrade
    // wants to build an index on it.
    store.prepare("INSERT INTO mandati_prodotti(fonte, chiave, modello, id_modello) VALUES('sidi', 'k', 'EP', 1)");
    store.run();
    store.free();
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // Committed, where otherWorkstationWaitedFor rolls back: the stored row must survive and
        // be found once the index exists.
        storing.commit();
    });
    QStringList done;
    try {
        done = SchemaUpgrade(d).run();
    } catch (const DbError &e) {
        commit.join();
        QFAIL(qPrintable(e.text()));
    }
    commit.join();
    // Only the step from 4 to 5 was behind, so its single statement is the whole list.
    QCOMPARE(done, QStringList{"CREATE INDEX IDX_MANDATI_PRODOTTI_MODELLO ON MANDATI_PRODOTTI (MODELLO, ID_MODELLO)"});
    QCOMPARE(SchemaUpgrade(d).storedVersion(), 5);
    QCOMPARE(count(d, "select count(*) from mandati_prodotti where modello = 'EP' and id_modello = 1"), 1);
}

void tst_Schema::failingAlterStopsUpgrade()
{
    // f24 without tot_gen: the third ALTER can't succeed. The first two stay done.
    QTemporaryDir dir;
    const QString path = dir.filePath("BROKEN.FDB");
    // The four tables that olderRelease also creates are present, so the upgrade gets past the
    // check for missing tables and reaches the ALTERs.
    TestInstall::createDatabase(path, {"CREATE TABLE ENTE (DENOM VARCHAR(60))",
                                       "CREATE TABLE MODALITA (ID INTEGER NOT NULL PRIMARY KEY)",
                                       "CREATE TABLE F24 (ID INTEGER NOT NULL PRIMARY KEY, DATA DATE)",
                                       "CREATE TABLE F24_EP (ID INTEGER NOT NULL PRIMARY KEY, DATA DATE)"});
    DataModule d;
    open(d, path);
    try {
        SchemaUpgrade(d).run();
        // Reached only if run returned normally. QFAIL leaves by return and not by exception, so
        // the catch below doesn't swallow it.
        QFAIL("the upgrade must stop at the failing ALTER");
    } catch (const DbError &e) {
        QVERIFY2(e.text().contains("TOT_GEN", Qt::CaseInsensitive), qPrintable(e.text()));
    }
    // Each ALTER is committed by itself: the two columns added before the failure remain, and
    // TIPO_XLS, due later, is absent.
    QCOMPARE(columnsOf(d, "ente"), (QStringList{"DENOM", "REGIONE", "DOVE_PAG"}));
    // The failed statement left no transaction open: the next one runs.
    d.runCommand("UPDATE ente SET denom=denom");
    // The version moves only when a step is complete, so the next start takes this step again and
    // its conditions pass over the columns already added.
    QCOMPARE(SchemaUpgrade(d).storedVersion(), 0);
}

void tst_Schema::damagedDatabaseLeftAlone()
{
    // A table of every release gone: nothing of the upgrade runs, the rest stays as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath("DAMAGED.FDB");
    QStringList statements = olderRelease();
    // Drops three of the seven statements: the CREATE of F24_EP and its two INSERTs. The plain F24
    // table stays, because its CREATE doesn't contain the longer name.
    statements.removeIf([](const QString &s) { return s.contains("F24_EP"); });
    TestInstall::createDatabase(path, statements);
    DataModule d;
    open(d, path);
    try {
        SchemaUpgrade(d).run();
        QFAIL("a database without F24_EP was upgraded");
    } catch (const DbError &e) {
        // The message has to name the missing table, so that the user can tell damage from an
        // ordinary failed upgrade.
        QVERIFY2(e.text().contains("mancano le tabelle F24_EP"), qPrintable(e.text()));
    }
    // REGIONE is the first column the upgrade adds. Its absence shows that the tables are checked
    // before the first ALTER, not in the course of the steps.
    QVERIFY(!columnsOf(d, "ente").contains("REGIONE"));
    QCOMPARE(SchemaUpgrade(d).storedVersion(), 0);
}

void tst_Schema::storedVersionIsTrusted()
{
    // The version says up to date: not one probe, whatever the tables look like.
    QTemporaryDir dir;
    const QString path = dir.filePath("OLD.FDB");
    TestInstall::createDatabase(path, olderRelease());
    DataModule d;
    open(d, path);
    const int latest = SchemaUpgrade(d).latestVersion();
    d.runCommand("CREATE TABLE VERSIONE_SCHEMA (ID INTEGER NOT NULL PRIMARY KEY, VERSIONE INTEGER NOT NULL)");
    // The latest version is written by hand over tables that were never upgraded, so version and
    // columns disagree on purpose.
    d.runCommand("INSERT INTO VERSIONE_SCHEMA (ID, VERSIONE) VALUES (1, ?)", {latest});
    SchemaUpgrade upgrade(d);
    QCOMPARE(upgrade.run(), QStringList());
    QCOMPARE(upgrade.versionStatements(), QStringList());
    // ENTE keeps its three old columns. It follows that a change made inside an existing step
    // never reaches a database already at that version; such a change needs a step with a new
    // number.
    QCOMPARE(columnsOf(d, "ente"), (QStringList{"DENOM", "EP_ICI", "INTERFACCIA"}));
}

namespace {

// Gives the program's own steps plus one with the next version, 6 after 5. The body is a plain
// function pointer, so the lambdas passed in can't capture anything and work only through the
// SchemaUpgrade they receive.
QVector<SchemaUpgrade::Step> withLaterStep(void (*body)(SchemaUpgrade &))
{
    QVector<SchemaUpgrade::Step> steps = SchemaUpgrade::steps();
    steps.append({steps.last().version + 1, body});
    return steps;
}

} // namespace

void tst_Schema::laterStepRunsOnce()
{
    TestInstall inst;
    inst.create();
    DataModule d;
    open(d, inst.databaseFile());
    // The insert has no probe: only the version keeps it from running twice.
    const auto steps = withLaterStep([](SchemaUpgrade &u) {
        // apply takes a condition and a statement: the statement runs, and enters the list run
        // returns, when the condition holds.
        u.apply(u.tableMissing("LATER"), "CREATE TABLE LATER (A INTEGER)");
        u.apply([] { return true; }, "INSERT INTO LATER (A) VALUES (1)");
    });
    SchemaUpgrade upgrade(d, steps);
    QCOMPARE(upgrade.run(), (QStringList{"CREATE TABLE LATER (A INTEGER)", "INSERT INTO LATER (A) VALUES (1)"}));
    QCOMPARE(upgrade.storedVersion(), steps.last().version);
    // A new SchemaUpgrade, so what stops the second run is the version in the database and not
    // something the first object remembers.
    QCOMPARE(SchemaUpgrade(d, steps).run(), QStringList());
    QCOMPARE(count(d, "select count(*) from later"), 1);
    // The program's own steps find the database ahead of them: refused, and left alone.
    try {
        // Without the added step the latest known version is one below the stored one. An older
        // program must not work on a schema it doesn't know, so run throws and the stored version
        // stays.
        SchemaUpgrade(d).run();
        QFAIL("a database of a later schema was taken");
    } catch (const DbError &e) {
        QCOMPARE(e.text(), SchemaUpgrade::newerSchemaText(steps.last().version));
    }
    QCOMPARE(SchemaUpgrade(d).storedVersion(), steps.last().version);
}

void tst_Schema::failedStepRetried()
{
    TestInstall inst;
    inst.create();
    DataModule d;
    open(d, inst.databaseFile());
    // Its second statement needs a table that isn't there yet.
    const auto steps = withLaterStep([](SchemaUpgrade &u) {
        u.apply(u.tableMissing("LATER"), "CREATE TABLE LATER (A INTEGER)");
        // The step can't get past this point while MISSING doesn't exist. LATER has already been
        // created by then, which leaves the step half done.
        u.apply([&u] { return !u.columnPresent("select * from missing", "b"); }, "ALTER TABLE MISSING ADD B INTEGER");
    });
    const int before = SchemaUpgrade(d).storedVersion();
    QVERIFY_THROWS_EXCEPTION(DbError, SchemaUpgrade(d, steps).run());
    // The failed step leaves the version where it was, and that is what makes a later run try it
    // again.
    QCOMPARE(SchemaUpgrade(d).storedVersion(), before);
    // The query succeeding at all is the point: LATER was created and kept although its step
    // failed.
    QCOMPARE(count(d, "select count(*) from later"), 0);

    d.runCommand("CREATE TABLE MISSING (A INTEGER)");
    SchemaUpgrade again(d, steps);
    // The retry goes through the step from its beginning. LATER is found and skipped, so only the
    // ALTER is listed; a step must bear being run again after a partial failure.
    QCOMPARE(again.run(), QStringList{"ALTER TABLE MISSING ADD B INTEGER"});
    QCOMPARE(again.storedVersion(), steps.last().version);
    QCOMPARE(columnsOf(d, "missing"), (QStringList{"A", "B"}));
}

void tst_Schema::buildRefusesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("F24.FDB");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Any known content will do; it is not a database, and reading it back shows whether build
    // touched the file.
    f.write("keep me");
    // Closing writes the bytes out and lets go of the file before build looks at it.
    f.close();
    // The refusal has to come before anything is created or emptied, since the path could hold a
    // user's data.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, deliveredschema::build(path, "SYSDBA", "masterkey"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep me"));
}

// Runs the tests on a core application, without a display. The class with Q_OBJECT is defined in
// this source file, so its moc output is included below, after the definition.
QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
