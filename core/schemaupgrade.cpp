#include "schemaupgrade.h"

namespace {

const char *kStep10Alter =
    "ALTER TABLE F24_EP ADD CRED1 NUMERIC(12,2), ADD CRED2 NUMERIC(12,2), ADD CRED3 NUMERIC(12,2), "
    "ADD CRED4 NUMERIC(12,2), ADD CRED5 NUMERIC(12,2), ADD CRED6 NUMERIC(12,2), ADD CRED7 NUMERIC(12,2), "
    "ADD CRED8 NUMERIC(12,2), ADD CRED9 NUMERIC(12,2), ADD CRED10 NUMERIC(12,2), ADD CRED11 NUMERIC(12,2), "
    "ADD CRED12 NUMERIC(12,2), ADD CRED13 NUMERIC(12,2), ADD CRED14 NUMERIC(12,2), ADD CRED15 NUMERIC(12,2), "
    "ADD CRED16 NUMERIC(12,2), ADD CRED17 NUMERIC(12,2), ADD CRED18 NUMERIC(12,2), ADD CRED19 NUMERIC(12,2), "
    "ADD CRED20 NUMERIC(12,2), ADD CRED21 NUMERIC(12,2), ADD CRED22 NUMERIC(12,2), ADD TOT_DEB NUMERIC(12,2), "
    "ADD TOT_CRED NUMERIC(12,2), ADD ID_TRIB_LOC VARCHAR(20) ";

const char *kStep10Update =
    "UPDATE f24_ep SET  CRED1=0, CRED2=0, CRED3=0, CRED4=0, CRED5=0, CRED6=0, CRED7=0, CRED8=0, CRED9=0, "
    "CRED10=0, CRED11=0, CRED12=0, CRED13=0, CRED14=0, CRED15=0, CRED16=0, CRED17=0, CRED18=0, CRED19=0, "
    "CRED20=0, CRED21=0, CRED22=0, TOT_DEB=0, TOT_CRED=0, ID_TRIB_LOC='' ";

} // namespace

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

bool SchemaUpgrade::columnPresent(const QString &select, const QString &column)
{
    for (const FbColumn &c : describe(select))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void SchemaUpgrade::exec(const QString &sql)
{
    m_dm.runCommand(sql);
    m_done << sql;
}

QStringList SchemaUpgrade::run()
{
    m_done.clear();
    const QString ente = QStringLiteral("select * from ente");
    const QString f24ep = QStringLiteral("select * from f24_ep");

    auto thirdColumnIs = [this](const QString &select, const QString &name) {
        const QVector<FbColumn> cols = describe(select);
        return cols.size() >= 3 && cols[2].name.toUpper() == name;
    };

    if (!columnPresent(ente, QStringLiteral("regione")))
        exec(QStringLiteral("ALTER TABLE ENTE ADD REGIONE CHAR(20)"));
    if (!columnPresent(ente, QStringLiteral("dove_pag")))
        exec(QStringLiteral("ALTER TABLE ENTE ADD DOVE_PAG CHAR"));
    if (!thirdColumnIs(QStringLiteral("select * from f24 ROWS 1 to 1"), QStringLiteral("TOT_GEN")))
        exec(QStringLiteral("ALTER TABLE F24 ALTER COLUMN TOT_GEN POSITION 3"));
    if (!thirdColumnIs(QStringLiteral("select * from f24_ep ROWS 1 to 1"), QStringLiteral("TOT_IMP")))
        exec(QStringLiteral("ALTER TABLE F24_EP ALTER COLUMN TOT_IMP POSITION 3"));
    if (!columnPresent(QStringLiteral("select * from modalita"), QStringLiteral("totale")))
        exec(QStringLiteral("ALTER TABLE MODALITA ADD TOTALE NUMERIC(12,2)"));
    if (!columnPresent(f24ep, QStringLiteral("note"))) {
        exec(QStringLiteral("ALTER TABLE F24_EP ADD NOTE VARCHAR(150)"));
        exec(QStringLiteral("ALTER TABLE F24_EP ALTER COLUMN NOTE POSITION 4"));
    }
    if (!columnPresent(f24ep, QStringLiteral("codice_altri")))
        exec(QStringLiteral("ALTER TABLE F24_EP ADD CODICE_ALTRI CHAR(2), ADD DESCR_ALTRI VARCHAR(100), "
                            "ADD CF_ALTRI VARCHAR(16)"));
    if (!columnPresent(f24ep, QStringLiteral("cod_uff")))
        exec(QStringLiteral("ALTER TABLE F24_EP ADD COD_UFF CHAR(3), ADD COD_ATTO CHAR(11)"));
    for (const FbColumn &c : describe(QStringLiteral("select * from f24_ep ROWS 1 to 1"))) {
        // The buffer of a text column is its declared length plus one.
        if (c.name.compare(QLatin1String("note"), Qt::CaseInsensitive) == 0 && c.charLength + 1 < 1200)
            exec(QStringLiteral("ALTER TABLE F24_EP ALTER COLUMN NOTE TYPE VARCHAR(1200)"));
    }
    if (!columnPresent(f24ep, QStringLiteral("cred1"))) {
        exec(QString::fromLatin1(kStep10Alter));
        exec(QString::fromLatin1(kStep10Update));
    }
    if (!columnPresent(ente, QStringLiteral("tipo_xls")))
        exec(QStringLiteral("ALTER TABLE ENTE ADD TIPO_XLS VARCHAR(100)"));
    return m_done;
}
