/*
 * Holds the paying body's record as a table of fields and works out from it the missing-data
 * message and the checks made on a save; the UPDATE text comes from a separate column list. The
 * texts travel as a map from column name to typed text. validate gives the first refusal, and its
 * list of empty columns goes through missingDataMessage, which looks up labels and tabs in the
 * field table. checkDigitFindings and checkDigitWarning lead to a warning, not a refusal.
 * applyDefaults comes last and changes the map itself. Row order in the field table matters,
 * because a column's tab is partly read from its position.
 */
#include "enterules.h"

#include "checkdigits.h"
#include "odbcattribute.h"

#include <QMap>

namespace enterules {

// Built on the first call and kept until the program ends, so the pointers that field() hands out
// stay valid.
const QList<Field> &fields()
{
    // A row reads column, label, limit, upper, yellow, required, kind. Yellow and required are
    // independent: cap is yellow but may be left empty, while user_sissi is marked required
    // without being yellow. cc_banca must stay the last row of its tab, since pageOf stops there,
    // and a new personal column must also go into pageOf's own list.
    static const QList<Field> f = {
        // Dati strutturali: persona giuridica
        {"denom", "Denominazione", 60, true, true, true, Kind::Text},
        {"indir", "Indirizzo", 35, true, true, true, Kind::Text},
        {"comune", "Comune", 40, true, true, true, Kind::Text},
        {"cap", "C.a.p.", 5, true, true, false, Kind::Text},
        {"pr", "PR", 2, true, true, false, Kind::Text},
        {"cf", "Codice Fiscale", 16, true, true, true, Kind::Text},
        {"cm", "Codice Meccanografico", 10, true, false, false, Kind::Text},
        {"tel", "Telefono", 13, true, true, false, Kind::Text},
        {"fax", "Fax", 13, true, false, false, Kind::Text},
        {"mail", "E-Mail", 50, true, true, true, Kind::Text},
        {"sito", "Sito", 50, true, false, false, Kind::Text},
        {"cid_ente", "Codice identificativo", 2, true, false, false, Kind::Text},
        // Dati strutturali: dati bancari
        {"banca", "Denominazione Banca", 30, true, false, false, Kind::Text},
        {"agenzia", "Agenzia", 30, true, false, false, Kind::Text},
        {"pr_ag", "Provincia", 2, true, false, false, Kind::Text},
        {"abi", "ABI", 5, true, true, false, Kind::Text},
        {"cab", "CAB", 5, true, true, false, Kind::Text},
        {"cc_banca", "IBAN", 27, true, true, true, Kind::Text},
        // Dati persona fisica
        {"sesso_dir", "Sesso", 0, false, true, true, Kind::Pick},
        {"cogn_dir", "Cognome", 24, true, true, true, Kind::Text},
        {"nome_dir", "Nome", 20, true, true, true, Kind::Text},
        {"cf_dirigente", "Codice fiscale", 16, true, true, true, Kind::Text},
        {"dnasc_dir", "Data di nascita", 10, false, true, true, Kind::Date},
        {"cnasc_dir", "Comune di nascita", 40, true, true, true, Kind::Text},
        {"prnasc_dir", "PR", 2, true, true, true, Kind::Text},
        {"comres", "Comune di residenza", 40, true, true, true, Kind::Text},
        {"prres", "PR", 2, true, true, true, Kind::Text},
        {"capres", "C.a.p.", 5, true, true, true, Kind::Text},
        {"indres", "Indirizzo", 35, true, true, true, Kind::Text},
        // Parametri vari
        {"regione", "Regione o PR autonoma ricorrente", 0, false, true, true, Kind::Pick},
        {"mese_rif", "Come mese di riferimento riportare:", 0, false, false, false, Kind::Pick},
        {"sede_inps", "Codice sede", 4, true, true, true, Kind::Text},
        {"matr_inps", "Matricola INPS", 17, true, true, true, Kind::Text},
        {"cod_cococo", "Codice CO.CO.CO.", 17, true, false, false, Kind::Text},
        {"sede_inail", "Codice sede", 6, true, false, false, Kind::Text},
        {"n_inail", "Codice Ditta", 8, true, false, false, Kind::Text},
        {"cc_inail", "C.C.", 2, true, false, false, Kind::Text},
        {"rif_inail", "N° riferimento", 6, true, false, false, Kind::Text},
        {"caus_inail", "Causale", 1, true, false, false, Kind::Text},
        {"ente_inail2", "Codice ente", 6, true, true, true, Kind::Text},
        {"sede_inail2", "Codice sede", 2, true, true, true, Kind::Text},
        {"pos_inail2", "Codice posizione", 9, true, false, false, Kind::Text},
        {"co_uff", "Codice Ufficio", 3, true, false, false, Kind::Text},
        {"co_atto", "Codice Atto", 11, true, false, false, Kind::Text},
        {"ep_ici", "Quale modello F24 gestire:", 0, false, false, false, Kind::Pick},
        {"online", "Creare file telematico dopo la stampa:", 0, false, false, false, Kind::Pick},
        {"interfaccia", "Interfaccia di connessione", 0, false, false, false, Kind::Pick},
        {"tipo_xls", "Tipo Excel", 0, false, false, false, Kind::Pick},
        {"dove_pag", "Dove incollare i codici tributi per F24", 0, false, false, false, Kind::Pick},
        {"user_sissi", "User name", 50, false, false, true, Kind::Text},
        {"pw_sissi", "Password", 50, false, false, true, Kind::Password},
        {"user_argo", "User name", 50, false, false, true, Kind::Text},
        {"pw_argo", "Password", 50, false, false, true, Kind::Password},
    };
    return f;
}

// Searches in table order with an exact, case-sensitive match. An unknown column gives null, so
// callers must test the result.
const Field *field(const QString &column)
{
    for (const Field &f : fields())
        if (column == QLatin1String(f.column))
            return &f;
    return nullptr;
}

// Names the same columns as fields() but in another order, and the values must be bound in this
// one. A new column belongs in both lists: left out here, it would be edited and checked but not
// written.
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

// The statement ends after the last assignment and has no WHERE, so run as it stands it sets every
// row of ente.
QString updateSql()
{
    QStringList sets;
    for (const QString &c : updateColumns())
        sets << c + QStringLiteral("=?");
    return QStringLiteral("UPDATE ente SET ") + sets.join(QLatin1String(", "));
}

namespace {

// The tab a field is on, as its caption reads.
QString pageOf(const QString &column)
{
    static const QStringList person = {"sesso_dir", "cogn_dir", "nome_dir", "cf_dirigente", "dnasc_dir",
                                       "cnasc_dir", "prnasc_dir", "comres", "prres", "capres", "indres"};
    // Tested first because these rows come after cc_banca in the table; the loop below would put
    // them under "Parametri vari".
    if (person.contains(column))
        return QStringLiteral("Dati Persona Fisica");
    for (const Field &f : fields()) {
        // The match is tested before the stop, so cc_banca itself still counts as "Dati
        // strutturali". For "cap" the fourth row matches; for "regione" the loop reaches cc_banca,
        // breaks and falls through to "Parametri vari".
        if (column == QLatin1String(f.column))
            return QStringLiteral("Dati strutturali");
        // Wrapped in QByteArray to compare the characters; two bare char pointers would compare
        // addresses.
        if (QByteArray(f.column) == "cc_banca")
            break;
    }
    return QStringLiteral("Parametri vari");
}

// How the message names a field whose label alone is said twice on its page.
QString spokenLabel(const Field &f)
{
    static const QMap<QString, QString> longer = {
        {"prnasc_dir", "PR di nascita"},          {"prres", "PR di residenza"},
        {"capres", "C.a.p. di residenza"},        {"indres", "Indirizzo di residenza"},
        {"cf_dirigente", "Codice fiscale"},       {"sede_inps", "Codice sede INPS"},
        {"ente_inail2", "Codice ente (altri enti)"}, {"sede_inail2", "Codice sede (altri enti)"},
    };
    // Columns without a longer name use their own label, less its colon: "Tipo Excel" stays as it
    // is, "Quale modello F24 gestire:" loses the last character. The label is read as UTF-8
    // because of texts such as "N° riferimento".
    return longer.value(QLatin1String(f.column), QString::fromUtf8(f.label).remove(QLatin1Char(':')).trimmed());
}

} // namespace

// Groups the labels by tab. For denom, cogn_dir, cf it writes a line for "Dati strutturali" with
// "Denominazione, Codice Fiscale", then one for "Dati Persona Fisica" with "Cognome". An empty
// list gives the heading alone.
QString missingDataMessage(const QStringList &columns)
{
    QMap<QString, QStringList> byPage;
    // Keeps the tabs in the order they first turn up; the map alone would sort them by caption and
    // put "Dati Persona Fisica" first.
    QStringList order;
    for (const QString &c : columns) {
        const Field *f = field(c);
        // Columns the field table does not know are dropped without a message.
        if (!f)
            continue;
        const QString page = pageOf(c);
        if (!order.contains(page))
            order << page;
        byPage[page] << spokenLabel(*f);
    }
    QString text = QStringLiteral("Dati essenziali mancanti (quelli evidenziati in giallo):");
    for (const QString &page : std::as_const(order))
        text += QStringLiteral("\n- scheda \"%1\": %2").arg(page, byPage.value(page).join(QStringLiteral(", ")));
    return text;
}

// The checks run from general to specific and stop at the first failure, so the later ones can
// count on the required fields being filled.
QString validate(const QMap<QString, QString> &texts)
{
    // A column absent from the map reads as an empty text, so a required one is reported as
    // missing.
    auto text = [&](const char *column) { return texts.value(QLatin1String(column)); };
    QStringList missing;
    for (const Field &f : fields()) {
        // The access fields are marked required in the table but depend on the chosen source, so
        // they are left out here and checked further down.
        if (!f.required || f.kind == Kind::Password || QByteArray(f.column).startsWith("user_"))
            continue;
        const QString t = text(f.column);
        // An untouched date field holds the mask with its slashes, not an empty text, so the mask
        // counts as empty too.
        if (t.isEmpty() || (f.kind == Kind::Date && t == kEmptyDateMask))
            missing << QLatin1String(f.column);
    }
    if (!missing.isEmpty())
        return missingDataMessage(missing);
    const QString source = text("interfaccia");
    const char *user = nullptr;
    const char *password = nullptr;
    // The names are compared exactly. With another source user stays null, and both access checks
    // below are skipped.
    if (source == QLatin1String("Sissi/Axios")) {
        user = "user_sissi";
        password = "pw_sissi";
    } else if (source == QLatin1String("Argo")) {
        user = "user_argo";
        password = "pw_argo";
    }
    if (user && (text(user).isEmpty() || text(password).isEmpty()))
        return kMissingAccess;
    if (user && odbcattribute::needsBraces(text(user)))
        return kUserNeedsBraces;
    // An empty IBAN has already been refused as missing, so this catches the partly typed ones: 26
    // characters are refused, 27 go on.
    if (text("cc_banca").size() < 27)
        return kShortIban;
    // The field itself takes up to 16 characters, but a body's code has 11, so a personal code of
    // 16 is refused here.
    if (text("cf").size() != 11)
        return kBadTaxCode;
    // The null text means no refusal; callers test it with isEmpty().
    return QString();
}

QStringList checkDigitFindings(const QMap<QString, QString> &texts)
{
    QStringList out;
    // The check functions answer with an empty text when they find nothing, and those answers must
    // not become blank lines in the warning.
    const auto add = [&out](const QString &finding) {
        if (!finding.isEmpty())
            out << finding;
    };
    add(checkdigits::numericTaxCodeFinding(QStringLiteral("Codice fiscale dell'ente"), texts.value(QStringLiteral("cf"))));
    const QString head = texts.value(QStringLiteral("cf_dirigente"));
    // Only a typed code is examined, so a blank one adds no finding about its check digits.
    if (!head.trimmed().isEmpty())
        add(checkdigits::taxCodeFinding(QStringLiteral("Codice fiscale del dirigente"), head));
    const QString iban = texts.value(QStringLiteral("cc_banca"));
    const QString ibanFinding = checkdigits::ibanFinding(QStringLiteral("IBAN dell'ente"), iban);
    add(ibanFinding);
    // "1" F24 EP alone, "3" both models: the F24 EP's account is the treasury's.
    const QString model = texts.value(QStringLiteral("ep_ici")).trimmed();
    // The treasury check waits until the IBAN itself has no finding, so one wrong IBAN is not
    // reported twice. A model text starting with "2" skips it.
    if (ibanFinding.isEmpty() && (model.startsWith(QLatin1Char('1')) || model.startsWith(QLatin1Char('3'))))
        add(checkdigits::treasuryAccountFinding(QStringLiteral("IBAN dell'ente"), iban));
    return out;
}

// Meant for a list with at least one finding; an empty list would still give the opening sentence.
QString checkDigitWarning(const QStringList &findings)
{
    return QStringLiteral("I file telematici che riportano questi dati non si potranno creare finché non saranno "
                          "corretti:\n") + findings.join(QLatin1Char('\n'));
}

// Works in place on the caller's map, which must not be null. None of the four columns it touches
// is required by validate, so running it later hides no missing field.
void applyDefaults(QMap<QString, QString> *texts)
{
    if (texts->value(QStringLiteral("sede_inail")).isEmpty())
        texts->insert(QStringLiteral("sede_inail"), QStringLiteral("."));
    // Sidi overrides a choice already made: with "3" in dove_pag it becomes "1", while under
    // "Argo" the "3" stays.
    if (texts->value(QStringLiteral("dove_pag")).isEmpty()
        || texts->value(QStringLiteral("interfaccia")) == QLatin1String("Sidi"))
        texts->insert(QStringLiteral("dove_pag"), QStringLiteral("1"));
    // Cleared whatever the page held, unlike the other defaults, which keep a filled value.
    texts->insert(QStringLiteral("cid_ente"), QString());
    if (texts->value(QStringLiteral("tipo_xls")).isEmpty())
        texts->insert(QStringLiteral("tipo_xls"), QStringLiteral("2"));
}

// BOLZANO and TRENTO stand as separate entries because the field offers autonomous provinces
// beside the regions.
const QStringList &regions()
{
    static const QStringList r = {"ABRUZZO", "BASILICATA", "BOLZANO",  "CALABRIA", "CAMPANIA", "EMILIA ROMAGNA",
                                  "FRIULI",  "LAZIO",      "LIGURIA",  "LOMBARDIA", "MARCHE",  "MOLISE",
                                  "PIEMONTE", "PUGLIA",    "SARDEGNA", "SICILIA",  "TOSCANA",  "TRENTO",
                                  "UMBRIA",  "VALLE D'AOSTA", "VENETO"};
    return r;
}

} // namespace enterules
