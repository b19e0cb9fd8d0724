#include "enterules.h"

#include "checkdigits.h"

namespace enterules {

const QList<Field> &fields()
{
    static const QList<Field> f = {
        // Dati strutturali: persona giuridica
        {"edt_denom", "denom", "Denominazione", 60, true, true, true, Kind::Text},
        {"edt_indir", "indir", "Indirizzo", 35, true, true, true, Kind::Text},
        {"edt_com_ente", "comune", "Comune", 40, true, true, true, Kind::Text},
        {"edt_cap_ente", "cap", "C.a.p.", 5, true, true, false, Kind::Text},
        {"edt_pr_ente", "pr", "PR", 2, true, true, false, Kind::Text},
        {"edt_cf_ente", "cf", "Codice Fiscale", 16, true, true, true, Kind::Text},
        {"edt_cm_ente", "cm", "Codice Meccanografico", 10, true, false, false, Kind::Text},
        {"edt_tel_ente", "tel", "Telefono", 13, true, true, false, Kind::Text},
        {"edt_fax_ente", "fax", "Fax", 13, true, false, false, Kind::Text},
        {"edt_mail_ente", "mail", "E-Mail", 50, true, true, true, Kind::Text},
        {"edt_sito_ente", "sito", "Sito", 50, true, false, false, Kind::Text},
        {"edt_cid_ente", "cid_ente", "Codice identificativo", 2, true, false, false, Kind::Text},
        // Dati strutturali: dati bancari
        {"edt_banca", "banca", "Denominazione Banca", 30, true, false, false, Kind::Text},
        {"edt_agenzia", "agenzia", "Agenzia", 30, true, false, false, Kind::Text},
        {"edt_pr_ag", "pr_ag", "Provincia", 2, true, false, false, Kind::Text},
        {"edt_abi", "abi", "ABI", 5, true, true, false, Kind::Text},
        {"edt_cab", "cab", "CAB", 5, true, true, false, Kind::Text},
        {"edt_cc_banca", "cc_banca", "IBAN", 27, true, true, true, Kind::Text},
        // Dati persona fisica
        {"cmb_sesso_dir", "sesso_dir", "Sesso", 0, false, true, true, Kind::Pick},
        {"edt_cogn_dir", "cogn_dir", "Cognome", 24, true, true, true, Kind::Text},
        {"edt_nome_dir", "nome_dir", "Nome", 20, true, true, true, Kind::Text},
        {"edt_cf_dirigente", "cf_dirigente", "Codice fiscale", 16, true, true, true, Kind::Text},
        {"mke_dnasc_dir", "dnasc_dir", "Data di nascita", 10, false, true, true, Kind::Date},
        {"edt_cnasc_dir", "cnasc_dir", "Comune di nascita", 40, true, true, true, Kind::Text},
        {"edt_prnasc_dir", "prnasc_dir", "PR", 2, true, true, true, Kind::Text},
        {"edt_comres", "comres", "Comune di residenza", 40, true, true, true, Kind::Text},
        {"edt_prres", "prres", "PR", 2, true, true, true, Kind::Text},
        {"edt_capres", "capres", "C.a.p.", 5, true, true, true, Kind::Text},
        {"edt_indres", "indres", "Indirizzo", 35, true, true, true, Kind::Text},
        // Parametri vari
        {"cmb_reg", "regione", "Regione o PR autonoma ricorrente", 0, false, true, true, Kind::Pick},
        {"cmb_mese_rif", "mese_rif", "Come mese di riferimento riportare:", 0, false, false, false, Kind::Pick},
        {"edt_sede_inps", "sede_inps", "Codice sede", 4, true, true, true, Kind::Text},
        {"edt_matr_inps", "matr_inps", "Matricola INPS", 17, true, true, true, Kind::Text},
        {"edt_cococo", "cod_cococo", "Codice CO.CO.CO.", 17, true, false, false, Kind::Text},
        {"edt_sede_inail", "sede_inail", "Codice sede", 6, true, false, false, Kind::Text},
        {"edt_n_inail", "n_inail", "Codice Ditta", 8, true, false, false, Kind::Text},
        {"edt_cc_inail", "cc_inail", "C.C.", 2, true, false, false, Kind::Text},
        {"edt_rif_inail", "rif_inail", "N° riferimento", 6, true, false, false, Kind::Text},
        {"edt_caus_inail", "caus_inail", "Causale", 1, true, false, false, Kind::Text},
        {"edt_ente_inail2", "ente_inail2", "Codice ente", 6, true, true, true, Kind::Text},
        {"edt_sede_inail2", "sede_inail2", "Codice sede", 2, true, true, true, Kind::Text},
        {"edt_pos_inail2", "pos_inail2", "Codice posizione", 9, true, false, false, Kind::Text},
        {"edt_co_uff", "co_uff", "Codice Ufficio", 3, true, false, false, Kind::Text},
        {"edt_co_atto", "co_atto", "Codice Atto", 11, true, false, false, Kind::Text},
        {"cmb_ep_ici", "ep_ici", "Quale modello F24 gestire:", 0, false, false, false, Kind::Pick},
        {"cmb_online", "online", "Creare file telematico dopo la stampa:", 0, false, false, false, Kind::Pick},
        {"cmb_connect", "interfaccia", "Interfaccia di connessione", 0, false, false, false, Kind::Pick},
        {"cmb_tipo_xls", "tipo_xls", "Tipo Excel", 0, false, false, false, Kind::Pick},
        {"cmb_dove_pag", "dove_pag", "Dove incollare i codici tributi per F24", 0, false, false, false, Kind::Pick},
        {"edt_user_sissi", "user_sissi", "User name", 50, false, false, true, Kind::Text},
        {"edt_pw_sissi", "pw_sissi", "Password", 50, false, false, true, Kind::Password},
        {"edt_user_argo", "user_argo", "User name", 50, false, false, true, Kind::Text},
        {"edt_pw_argo", "pw_argo", "Password", 50, false, false, true, Kind::Password},
    };
    return f;
}

const Field *field(const QString &control)
{
    for (const Field &f : fields())
        if (control == QLatin1String(f.control))
            return &f;
    return nullptr;
}

const QStringList &updateColumns()
{
    static const QStringList c = {
        "denom",       "indir",       "comune",    "cap",        "pr",         "cf",        "cm",
        "tel",         "fax",         "mail",      "user_sissi", "pw_sissi",   "user_argo", "pw_argo",
        "interfaccia", "sesso_dir",   "cogn_dir",  "nome_dir",   "cf_dirigente", "dnasc_dir", "cnasc_dir",
        "prnasc_dir",  "comres",      "prres",     "capres",     "indres",     "banca",     "agenzia",
        "pr_ag",       "cc_banca",    "abi",       "cab",        "cid_ente",   "sede_inps", "matr_inps",
        "cod_cococo",  "sede_inail",  "n_inail",   "cc_inail",   "rif_inail",  "caus_inail", "ente_inail2",
        "sede_inail2", "pos_inail2",  "co_uff",    "co_atto",    "ep_ici",     "online",    "regione",
        "dove_pag",    "tipo_xls",    "mese_rif",  "sito"};
    return c;
}

QString updateSql()
{
    QStringList sets;
    for (const QString &c : updateColumns())
        sets << c + QStringLiteral("=?");
    return QStringLiteral("UPDATE ente SET ") + sets.join(QLatin1String(", "));
}

QString validate(const QMap<QString, QString> &texts)
{
    auto text = [&](const char *control) { return texts.value(QLatin1String(control)); };
    for (const Field &f : fields()) {
        if (!f.required || f.kind == Kind::Password || QByteArray(f.control).startsWith("edt_user_"))
            continue;
        const QString t = text(f.control);
        if (t.isEmpty() || (f.kind == Kind::Date && t == kEmptyDateMask))
            return kMissingData;
    }
    const QString source = text("cmb_connect");
    const char *user = nullptr;
    const char *password = nullptr;
    if (source == QLatin1String("Sissi/Axios")) {
        user = "edt_user_sissi";
        password = "edt_pw_sissi";
    } else if (source == QLatin1String("Argo")) {
        user = "edt_user_argo";
        password = "edt_pw_argo";
    }
    if (user && (text(user).isEmpty() || text(password).isEmpty()))
        return kMissingAccess;
    if (text("edt_cc_banca").size() < 27)
        return kShortIban;
    if (text("edt_cf_ente").size() != 11)
        return kBadTaxCode;
    return QString();
}

QStringList checkDigitFindings(const QMap<QString, QString> &texts)
{
    QStringList out;
    const auto add = [&out](const QString &finding) {
        if (!finding.isEmpty())
            out << finding;
    };
    add(checkdigits::numericTaxCodeFinding(QStringLiteral("Codice fiscale dell'ente"), texts.value(QStringLiteral("edt_cf_ente"))));
    const QString head = texts.value(QStringLiteral("edt_cf_dirigente"));
    if (!head.trimmed().isEmpty())
        add(checkdigits::taxCodeFinding(QStringLiteral("Codice fiscale del dirigente"), head));
    add(checkdigits::ibanFinding(QStringLiteral("IBAN dell'ente"), texts.value(QStringLiteral("edt_cc_banca"))));
    return out;
}

QString checkDigitWarning(const QStringList &findings)
{
    return QStringLiteral("I file telematici che riportano questi dati non si potranno creare finché non saranno "
                          "corretti:\n") + findings.join(QLatin1Char('\n'));
}

void applyDefaults(QMap<QString, QString> *texts)
{
    if (texts->value(QStringLiteral("edt_sede_inail")).isEmpty())
        texts->insert(QStringLiteral("edt_sede_inail"), QStringLiteral("."));
    if (texts->value(QStringLiteral("cmb_dove_pag")).isEmpty()
        || texts->value(QStringLiteral("cmb_connect")) == QLatin1String("Sidi"))
        texts->insert(QStringLiteral("cmb_dove_pag"), QStringLiteral("1"));
    texts->insert(QStringLiteral("edt_cid_ente"), QString());
    if (texts->value(QStringLiteral("cmb_tipo_xls")).isEmpty())
        texts->insert(QStringLiteral("cmb_tipo_xls"), QStringLiteral("2"));
}

const QStringList &regions()
{
    static const QStringList r = {"ABRUZZO", "BASILICATA", "BOLZANO",  "CALABRIA", "CAMPANIA", "EMILIA ROMAGNA",
                                  "FRIULI",  "LAZIO",      "LIGURIA",  "LOMBARDIA", "MARCHE",  "MOLISE",
                                  "PIEMONTE", "PUGLIA",    "SARDEGNA", "SICILIA",  "TOSCANA",  "TRENTO",
                                  "UMBRIA",  "VALLE D'AOSTA", "VENETO"};
    return r;
}

} // namespace enterules
