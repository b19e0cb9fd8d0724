/*
 * Reads the school's registry or its bank accounts from the SISSI/Axios database over ODBC, with
 * the user and password kept in the paying body's row. Each row returned becomes a map whose keys
 * are the aliases of the select, so the queries and the alias lists in read have to be changed
 * together.
 */
#include "sissiregistry.h"

#include "entearchive.h"
#include "odbcsources.h"

namespace sissiregistry {

QString selectSql(What what)
{
    if (what == What::School)
        return QStringLiteral(
            "SELECT fs_user_id as ID, fs_user_tipo as Denominazione, fs_user_nome as Dedica, fs_user_com_id as IDLocalita, "
            "fs_user_cap as Cap, fs_user_indi as Indirizzo, fs_user_tel as Telefono, fs_user_fax as Fax, fs_user_email as "
            "Mail, fs_user_sito as Sito, fs_user_cod_mec as CM, fs_user_cod_fis as CF FROM sissi.tb_usr_user");
    return QStringLiteral("SELECT fs_prog_desc as Denominazione, fs_prog_cc as ContoCorrente, fs_prog_abi as ABI, "
                          "fs_prog_cab as CAB FROM sissi.tb_cnt_prog");
}

QVector<QVariantMap> read(DataModule &dm, What what)
{
    EnteArchive ente(dm);
    const QVariantMap row = ente.row();
    const std::optional<QString> password = ente.reveal(row.value(QStringLiteral("pw_sissi")).toString());
    // Stops before any connection is tried; an empty optional means the password could not be
    // opened.
    if (!password)
        throw SourceError{QStringLiteral("La password di Sissi/Axios memorizzata non si può leggere con la chiave di "
                                         "questa postazione: digitarla di nuovo e salvare.")};
    // Connected for this read only: the page holds nothing open.
    OdbcConnection c;
    sissi::connect(c, row.value(QStringLiteral("user_sissi")).toString(), *password);
    const OdbcConnection::Result result = c.query(selectSql(what));
    // The aliases as the select spells them, whatever case the driver returns.
    static const QStringList school = {"ID", "Denominazione", "Dedica", "IDLocalita", "Cap", "Indirizzo",
                                       "Telefono", "Fax", "Mail", "Sito", "CM", "CF"};
    static const QStringList bank = {"Denominazione", "ContoCorrente", "ABI", "CAB"};
    const QStringList &aliases = what == What::School ? school : bank;
    QVector<QVariantMap> rows;
    for (const QVariantList &values : result.rows) {
        QVariantMap m;
        // Bounded by both lists, so a row with fewer values than columns just lacks the last keys.
        for (int i = 0; i < result.columns.size() && i < values.size(); ++i) {
            QString name = result.columns.at(i);
            // A driver that returns "DENOMINAZIONE" still gives the key "Denominazione". A column
            // that matches no alias keeps the driver's name.
            for (const QString &a : aliases)
                if (a.compare(name, Qt::CaseInsensitive) == 0)
                    name = a;
            m.insert(name, values.at(i));
        }
        rows.append(m);
    }
    return rows;
}

} // namespace sissiregistry
