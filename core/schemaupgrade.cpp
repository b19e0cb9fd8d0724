#include "schemaupgrade.h"

#include "fb/fbservice.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <iterator>
#include <utility>
#include <stdexcept>

namespace {

const char kProducedTable[] =
    "CREATE TABLE MANDATI_PRODOTTI ("
    "FONTE VARCHAR(20) NOT NULL, "
    "CHIAVE VARCHAR(120) NOT NULL, "
    "MODELLO VARCHAR(3) NOT NULL, "
    "ID_MODELLO INTEGER NOT NULL, "
    "NUMERO VARCHAR(30), "
    "ESECUZIONE VARCHAR(60), "
    "POSTAZIONE VARCHAR(100), "
    "QUANDO TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
    "CONSTRAINT PK_MANDATI_PRODOTTI PRIMARY KEY (FONTE, CHIAVE, MODELLO))";
const char *const kOfficialTables[][2] = {
    {"TABELLE_UFFICIALI",
     "CREATE TABLE TABELLE_UFFICIALI ("
     "TABELLA VARCHAR(10) NOT NULL, "
     "FILE VARCHAR(255) NOT NULL, "
     "AGGIORNAMENTO DATE NOT NULL, "
     "RIGHE INTEGER NOT NULL, "
     "CARICATA TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
     "CONSTRAINT PK_TABELLE_UFFICIALI PRIMARY KEY (TABELLA))"},
    {"CODICI_UFFICIALI",
     "CREATE TABLE CODICI_UFFICIALI ("
     "RIGA INTEGER NOT NULL, "
     "CODICE VARCHAR(10) NOT NULL, "
     "USO VARCHAR(10), "
     "TIPO VARCHAR(100), "
     "RIFERIMENTO VARCHAR(10), "
     "ANNO VARCHAR(10), "
     "UFFICIO VARCHAR(10), "
     "ATTO VARCHAR(10), "
     "ANNO_MASSIMO INTEGER, "
     "DESCRIZIONE VARCHAR(2000), "
     "CONSTRAINT PK_CODICI_UFFICIALI PRIMARY KEY (RIGA))"},
    {"CAUSALI_INPS_UFFICIALI",
     "CREATE TABLE CAUSALI_INPS_UFFICIALI ("
     "RIGA INTEGER NOT NULL, "
     "CAUSALE VARCHAR(200) NOT NULL, "
     "SOGGETTO VARCHAR(500), "
     "MATRICOLA VARCHAR(200), "
     "INIZIO VARCHAR(500), "
     "FINE VARCHAR(500), "
     "USO VARCHAR(10), "
     "CONSTRAINT PK_CAUSALI_INPS_UFFICIALI PRIMARY KEY (RIGA))"},
};
const char *const kProducedF24Trigger[] = {
    "F24_AD_PRODOTTI",
    "CREATE TRIGGER F24_AD_PRODOTTI FOR F24 ACTIVE AFTER DELETE POSITION 0 AS BEGIN "
    "DELETE FROM MANDATI_PRODOTTI WHERE MODELLO = 'F24' AND ID_MODELLO = OLD.ID; END"};
const char *const kProducedF24EpTrigger[] = {
    "F24_EP_AD_PRODOTTI",
    "CREATE TRIGGER F24_EP_AD_PRODOTTI FOR F24_EP ACTIVE AFTER DELETE POSITION 0 AS BEGIN "
    "DELETE FROM MANDATI_PRODOTTI WHERE MODELLO = 'EP' AND ID_MODELLO = OLD.ID; END"};

// Which forms were stored, changed in their balance or deleted, by which transaction:
// a list reopened reads only the forms changed since it last read, wherever they were
// changed (see FbDataset::setChangeLog).
const char kListChanges[] =
    "CREATE TABLE ELENCO_MODIFICHE ("
    "TABELLA VARCHAR(31) NOT NULL, "
    "ID INTEGER NOT NULL, "
    "TRANSAZIONE BIGINT NOT NULL)";
const char *const kListChangesIndex[] = {
    "IDX_ELENCO_MODIFICHE",
    "CREATE INDEX IDX_ELENCO_MODIFICHE ON ELENCO_MODIFICHE (TABELLA, TRANSAZIONE)"};
// The log's trigger on a form table, named "<TABLE>_AIUD_ELENCO" (the text of schema.sql).
QString listTrigger(const QString &table, const QString &balance)
{
    const QString log = QStringLiteral("INSERT INTO ELENCO_MODIFICHE (TABELLA, ID, TRANSAZIONE) VALUES ('%1', %2.ID, "
                                       "CURRENT_TRANSACTION); ");
    return QStringLiteral("CREATE TRIGGER %1_AIUD_ELENCO FOR %1 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 1 AS "
                          "BEGIN IF (DELETING OR UPDATING AND NEW.ID <> OLD.ID) THEN ")
               .arg(table)
           + log.arg(table, QStringLiteral("OLD"))
           + QStringLiteral("IF (INSERTING OR UPDATING AND (NEW.ID <> OLD.ID OR NEW.%1 IS DISTINCT FROM OLD.%1)) THEN ")
                 .arg(balance)
           + log.arg(table, QStringLiteral("NEW")) + QStringLiteral("END");
}

const char *kCreditsAlter =
    "ALTER TABLE F24_EP ADD CRED1 NUMERIC(12,2), ADD CRED2 NUMERIC(12,2), ADD CRED3 NUMERIC(12,2), "
    "ADD CRED4 NUMERIC(12,2), ADD CRED5 NUMERIC(12,2), ADD CRED6 NUMERIC(12,2), ADD CRED7 NUMERIC(12,2), "
    "ADD CRED8 NUMERIC(12,2), ADD CRED9 NUMERIC(12,2), ADD CRED10 NUMERIC(12,2), ADD CRED11 NUMERIC(12,2), "
    "ADD CRED12 NUMERIC(12,2), ADD CRED13 NUMERIC(12,2), ADD CRED14 NUMERIC(12,2), ADD CRED15 NUMERIC(12,2), "
    "ADD CRED16 NUMERIC(12,2), ADD CRED17 NUMERIC(12,2), ADD CRED18 NUMERIC(12,2), ADD CRED19 NUMERIC(12,2), "
    "ADD CRED20 NUMERIC(12,2), ADD CRED21 NUMERIC(12,2), ADD CRED22 NUMERIC(12,2), ADD TOT_DEB NUMERIC(12,2), "
    "ADD TOT_CRED NUMERIC(12,2), ADD ID_TRIB_LOC VARCHAR(20) ";

const char *kCreditsZero =
    "UPDATE f24_ep SET  CRED1=0, CRED2=0, CRED3=0, CRED4=0, CRED5=0, CRED6=0, CRED7=0, CRED8=0, CRED9=0, "
    "CRED10=0, CRED11=0, CRED12=0, CRED13=0, CRED14=0, CRED15=0, CRED16=0, CRED17=0, CRED18=0, CRED19=0, "
    "CRED20=0, CRED21=0, CRED22=0, TOT_DEB=0, TOT_CRED=0, ID_TRIB_LOC='' ";

// Finishing the credit columns' zeroing when interrupted: only the rows the ALTER found, whose new columns are all
// still NULL; a form stored since keeps its credits.
QString creditsCompletion()
{
    QStringList nulls;
    for (int i = 1; i <= 22; ++i)
        nulls << QStringLiteral("CRED%1 IS NULL").arg(i);
    nulls << QStringLiteral("TOT_DEB IS NULL") << QStringLiteral("TOT_CRED IS NULL")
          << QStringLiteral("ID_TRIB_LOC IS NULL");
    return QString::fromLatin1(kCreditsZero) + QStringLiteral("WHERE ") + nulls.join(QLatin1String(" AND "));
}

// Enough for another workstation to finish a statement on a large archive.
const int kAttempts = 40;
// Enough for another workstation to finish a whole upgrade.
const int kTurnWaitMs = 120000;

const char kVersionTable[] = "VERSIONE_SCHEMA";
// As in schema.sql; the check keeps it to the one row.
const char kCreateVersionTable[] =
    "CREATE TABLE VERSIONE_SCHEMA (ID INTEGER NOT NULL, VERSIONE INTEGER NOT NULL, "
    "CONSTRAINT PK_VERSIONE_SCHEMA PRIMARY KEY (ID), CONSTRAINT CHK_VERSIONE_SCHEMA_ID CHECK (ID = 1))";
const char kReadVersion[] = "select versione from versione_schema where id = 1";
const char kRecordVersion[] = "UPDATE OR INSERT INTO VERSIONE_SCHEMA (ID, VERSIONE) VALUES (1, ?) MATCHING (ID)";

void pause()
{
    QThread::msleep(50 + QRandomGenerator::global()->bounded(150));
}

bool oldestFormLacksCredits(SchemaUpgrade &u)
{
    // One statement zeroes every row the ALTER found, so the oldest row tells for all of them.
    try {
        const QVector<FbRow> rows = u.read(QStringLiteral("select first 1 tot_deb, id_trib_loc from f24_ep order by id"));
        return !rows.isEmpty() && !rows[0].value(0).isValid() && !rows[0].value(1).isValid();
    } catch (const DbError &) {
        return true;
    }
}

// Everything the releases that kept no version added to their first schema, in their order.
void upToVersion1(SchemaUpgrade &u)
{
    using Probe = SchemaUpgrade::Probe;
    const QString ente = QStringLiteral("select * from ente");
    const QString f24ep = QStringLiteral("select * from f24_ep");
    const QString f24epRow = QStringLiteral("select * from f24_ep ROWS 1 to 1");

    auto missing = [&u](const QString &select, const QString &column) {
        return [&u, select, column] { return !u.columnPresent(select, column); };
    };
    auto notThird = [&u](const QString &select, const QString &column) {
        return [&u, select, column] { return u.columnIndex(select, column) != 2; };
    };

    u.apply(missing(ente, QStringLiteral("regione")), QStringLiteral("ALTER TABLE ENTE ADD REGIONE CHAR(20)"));
    u.apply(missing(ente, QStringLiteral("dove_pag")), QStringLiteral("ALTER TABLE ENTE ADD DOVE_PAG CHAR"));
    u.apply(notThird(QStringLiteral("select * from f24 ROWS 1 to 1"), QStringLiteral("TOT_GEN")),
            QStringLiteral("ALTER TABLE F24 ALTER COLUMN TOT_GEN POSITION 3"));
    u.apply(notThird(f24epRow, QStringLiteral("TOT_IMP")), QStringLiteral("ALTER TABLE F24_EP ALTER COLUMN TOT_IMP POSITION 3"));
    u.apply(missing(QStringLiteral("select * from modalita"), QStringLiteral("totale")),
            QStringLiteral("ALTER TABLE MODALITA ADD TOTALE NUMERIC(12,2)"));
    u.apply(missing(f24ep, QStringLiteral("note")), QStringLiteral("ALTER TABLE F24_EP ADD NOTE VARCHAR(150)"));
    u.apply([&] { return u.columnIndex(f24epRow, QStringLiteral("note")) != 3; },
            QStringLiteral("ALTER TABLE F24_EP ALTER COLUMN NOTE POSITION 4"));
    u.apply(missing(f24ep, QStringLiteral("codice_altri")),
            QStringLiteral("ALTER TABLE F24_EP ADD CODICE_ALTRI CHAR(2), ADD DESCR_ALTRI VARCHAR(100), "
                           "ADD CF_ALTRI VARCHAR(16)"));
    u.apply(missing(f24ep, QStringLiteral("cod_uff")), QStringLiteral("ALTER TABLE F24_EP ADD COD_UFF CHAR(3), ADD COD_ATTO CHAR(11)"));
    u.apply(
        [&] {
            for (const FbColumn &c : u.describe(f24epRow)) {
                // The buffer of a text column is its declared length plus one.
                if (c.name.compare(QLatin1String("note"), Qt::CaseInsensitive) == 0)
                    return c.charLength + 1 < 1200;
            }
            return false;
        },
        QStringLiteral("ALTER TABLE F24_EP ALTER COLUMN NOTE TYPE VARCHAR(1200)"));
    const QString completion = creditsCompletion();
    const Probe unzeroed = [&u] { return oldestFormLacksCredits(u); };
    if (u.apply(missing(f24ep, QStringLiteral("cred1")), QString::fromLatin1(kCreditsAlter)))
        u.apply(unzeroed, QString::fromLatin1(kCreditsZero), true, completion);
    else
        u.apply(unzeroed, completion);
    u.apply(missing(ente, QStringLiteral("tipo_xls")), QStringLiteral("ALTER TABLE ENTE ADD TIPO_XLS VARCHAR(100)"));
}

// The orders production turned into forms, so a rerun leaves them out; written in
// the transaction of the form, freed when the form is deleted.
void toVersion2(SchemaUpgrade &u)
{
    u.apply(u.tableMissing(QStringLiteral("MANDATI_PRODOTTI")), QString::fromLatin1(kProducedTable));
    for (const char *const *t : {kProducedF24Trigger, kProducedF24EpTrigger})
        u.apply(u.triggerMissing(QString::fromLatin1(t[0])), QString::fromLatin1(t[1]));
}

// The tax authority's tables of F24 codes, in the database so every workstation judges
// by the same; the program fills them from the copy it ships, or the office from a newer one.
void toVersion3(SchemaUpgrade &u)
{
    for (const auto &t : kOfficialTables)
        u.apply(u.tableMissing(QString::fromLatin1(t[0])), QString::fromLatin1(t[1]));
}

// The log of changed forms the archive lists reopen from.
void toVersion4(SchemaUpgrade &u)
{
    u.apply(u.tableMissing(QStringLiteral("ELENCO_MODIFICHE")), QString::fromLatin1(kListChanges));
    u.apply(u.indexMissing(QString::fromLatin1(kListChangesIndex[0])), QString::fromLatin1(kListChangesIndex[1]));
    for (const auto &[table, balance] : {std::pair{"F24", "TOT_GEN"}, std::pair{"F24_EP", "TOT_IMP"}})
        u.apply(u.triggerMissing(QLatin1String(table) + QStringLiteral("_AIUD_ELENCO")),
                listTrigger(QLatin1String(table), QLatin1String(balance)));
}

// The produced orders of one form: the delete trigger and the editor look them up by
// form; without the index each deleted form read the whole record, so emptying an
// archive took time in the square of its size.
const char *const kProducedByFormIndex[] = {
    "IDX_MANDATI_PRODOTTI_MODELLO",
    "CREATE INDEX IDX_MANDATI_PRODOTTI_MODELLO ON MANDATI_PRODOTTI (MODELLO, ID_MODELLO)"};

void toVersion5(SchemaUpgrade &u)
{
    u.apply(u.indexMissing(QString::fromLatin1(kProducedByFormIndex[0])), QString::fromLatin1(kProducedByFormIndex[1]));
}

const SchemaUpgrade::Step kSteps[] = {
    {1, upToVersion1},
    {2, toVersion2},
    {3, toVersion3},
    {4, toVersion4},
    {5, toVersion5},
};

} // namespace

QVector<SchemaUpgrade::Step> SchemaUpgrade::steps()
{
    return QVector<Step>(std::begin(kSteps), std::end(kSteps));
}

SchemaUpgrade::SchemaUpgrade(DataModule &dm, QVector<Step> steps)
    : m_dm(dm), m_steps(std::move(steps)), m_turn(dm.db)
{
    for (int i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].version <= (i ? m_steps[i - 1].version : 0) || !m_steps[i].body)
            throw std::logic_error("schema steps must have bodies and ascending versions from 1");
}

QVector<FbColumn> SchemaUpgrade::describe(const QString &select)
{
    // A short transaction of its own: the probe prepares, reads the metadata and lets go.
    FbTransaction t(m_dm.db);
    try {
        FbStatement s(t);
        s.prepare(select);
        QVector<FbColumn> cols = s.columns();
        s.free();
        t.rollback();
        return cols;
    } catch (const DbError &) {
        t.rollback();
        return {};
    }
}

int SchemaUpgrade::columnIndex(const QString &select, const QString &column)
{
    const QVector<FbColumn> cols = describe(select);
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool SchemaUpgrade::columnPresent(const QString &select, const QString &column)
{
    return columnIndex(select, column) >= 0;
}

QVector<FbRow> SchemaUpgrade::read(const QString &select)
{
    FbTransaction t(m_dm.db);
    FbStatement s(t);
    s.prepare(select);
    const QVector<FbRow> rows = s.run();
    s.free();
    t.rollback();
    return rows;
}

SchemaUpgrade::Probe SchemaUpgrade::tableMissing(const QString &table)
{
    const QString select = QStringLiteral("select * from %1").arg(table);
    return [this, select] { return describe(select).isEmpty(); };
}

SchemaUpgrade::Probe SchemaUpgrade::indexMissing(const QString &index)
{
    return [this, index] {
        return read(QStringLiteral("select 1 from rdb$indices where rdb$index_name = '%1'").arg(index)).isEmpty();
    };
}

SchemaUpgrade::Probe SchemaUpgrade::triggerMissing(const QString &trigger)
{
    return [this, trigger] {
        return read(QStringLiteral("select 1 from rdb$triggers where rdb$trigger_name = '%1'").arg(trigger)).isEmpty();
    };
}

int SchemaUpgrade::storedVersion()
{
    FbTransaction t(m_dm.db);
    FbStatement s(t);
    try {
        s.prepare(QString::fromLatin1(kReadVersion));
    } catch (const DbError &) {
        return 0; // no table: a release that kept no version
    }
    const QVector<FbRow> rows = s.run();
    s.free();
    t.rollback();
    return rows.isEmpty() ? 0 : rows.first().value(0).toInt();
}

void SchemaUpgrade::waitForTurn()
{
    if (m_turn.isActive())
        return;
    const QVector<FbColumn> cols = describe(QStringLiteral("select * from ente"));
    if (cols.isEmpty())
        return; // nothing to hold: the retries alone keep the workstations apart
    const QString hold = QStringLiteral("UPDATE ente SET %1=%1").arg(cols.first().name);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            m_turn.start();
            FbStatement s(m_turn);
            s.prepare(hold);
            s.run();
            return;
        } catch (const DbError &e) {
            m_turn.rollback();
            if (!e.isConcurrencyConflict())
                return; // a row that can't be held: the retries alone keep the workstations apart
            if (waited.elapsed() > kTurnWaitMs)
                throw;
        }
        pause();
    }
}

bool SchemaUpgrade::apply(const Probe &behind, const QString &sql, bool probed, const QString &retrySql)
{
    return applyTo(m_done, behind, sql, {}, probed, retrySql);
}

bool SchemaUpgrade::applyTo(QStringList &log, const Probe &behind, const QString &sql, const QVariantList &params,
                            bool probed, const QString &retrySql)
{
    if (!probed && !behind())
        return false;
    if (!m_turn.isActive()) {
        waitForTurn();
        if (!behind())
            return false;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            const QString &text = attempt > 1 && !retrySql.isEmpty() ? retrySql : sql;
            m_dm.runCommand(text, params);
            log << text;
            return true;
        } catch (const DbError &e) {
            // Another workstation may have done the work meanwhile, or still be doing it.
            if (!behind())
                return false;
            if (!e.isConcurrencyConflict() || attempt >= kAttempts)
                throw;
        }
        pause();
    }
}

void SchemaUpgrade::recordVersion(int version)
{
    applyTo(m_versionDone, tableMissing(QString::fromLatin1(kVersionTable)), QString::fromLatin1(kCreateVersionTable),
            {}, false, QString());
    applyTo(m_versionDone, [this, version] { return storedVersion() < version; }, QString::fromLatin1(kRecordVersion),
            {version}, false, QString());
}

void SchemaUpgrade::checkSound()
{
    // The tables every release had from the first that the steps alter.
    QStringList missing;
    for (const char *table : {"ENTE", "MODALITA", "F24", "F24_EP"})
        if (tableMissing(QString::fromLatin1(table))())
            missing << QString::fromLatin1(table);
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("Il database non è un archivio completo di VERSIA (mancano le tabelle %1): non è "
                                     "stato modificato. Ripristinare una copia.")
                          .arg(missing.join(QStringLiteral(", "))));
    QStringList errors;
    try {
        for (const QString &line : fbservice::validate(m_dm.db.databaseName(), {m_dm.db.user(), m_dm.db.password()}))
            if (line.contains(QLatin1String("Error"), Qt::CaseInsensitive))
                errors << line.trimmed();
    } catch (const DbError &) {
        // Validation needs the administrator's rights: without them the upgrade goes on as before.
        return;
    }
    if (!errors.isEmpty())
        throw DbError(QStringLiteral("Il database è danneggiato: non è stato modificato. Ripristinare una copia.\n")
                      + errors.join(QLatin1Char('\n')));
}

QString SchemaUpgrade::newerSchemaText(int version)
{
    return QStringLiteral("Il database è di una versione più recente di VERSIA (schema %1): aggiornare il programma.")
        .arg(version);
}

QStringList SchemaUpgrade::run()
{
    m_done.clear();
    m_versionDone.clear();
    const int found = storedVersion();
    // Its later columns and rules are unknown here: writing to it could break them.
    if (found > latestVersion())
        throw DbError(newerSchemaText(found));
    if (found == latestVersion())
        return m_done;
    // A damaged database is told before anything is changed in it.
    checkSound();
    try {
        waitForTurn();
        // The upgrade waited for may have gone some steps further.
        const int stored = storedVersion();
        for (const Step &step : m_steps) {
            if (step.version <= stored)
                continue;
            step.body(*this);
            recordVersion(step.version);
        }
    } catch (...) {
        m_turn.rollback();
        throw;
    }
    m_turn.rollback();
    return m_done;
}
