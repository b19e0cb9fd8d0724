/*
 * Loads the payment orders of a source, checks them and prints them. loadSourceList does the first
 * half: it validates the options, connects data, opens the source and fills a SourceList. import
 * passes the result to printChecked, which runs the tag check over the same connection and writes
 * the rows on standard output and the messages on err. The loading half takes the name of the year
 * option and the usage text from its caller, so a command with other options can use it too.
 */
#include "commands.h"

#include "datamodule.h"
#include "decimal.h"
#include "entearchive.h"
#include "importservice.h"
#include "paymentordersource.h"
#include "output.h"
#include "tagcheck.h"

#include <QDate>
#include <QFileInfo>

namespace cli {

namespace {

const char *const kImportUsage =
    "Uso: versia-cli import --source FONTE [--file FILE] [--year ANNO] [--distinta N] [--from N --to N]\n"
    "                       [--sheet FOGLIO] [--model f24|ep]\n"
    "     FONTE: sissi, axios, axios-impegni, argo, argo-file, sidi, sidi-impegni, emilia-romagna\n";

// Accepts 0 to 9999: "2024" and "0" pass, while "-1", "+5", "12345" and "12a" don't. out is
// written even when the answer is false, so it counts only after true.
bool wholeNumber(const QString &text, int *out)
{
    bool ok = false;
    *out = text.toInt(&ok);
    return ok && *out >= 0 && *out <= 9999 && !text.startsWith(QLatin1Char('+'));
}

// One cell as text, in the format of its type. An invalid value becomes an empty field and not a
// skipped one, which keeps the later cells under their columns.
QString field(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (v.userType() == qMetaTypeId<Decimal>())
        return output::amount(v.value<Decimal>());
    if (v.typeId() == QMetaType::QDate)
        return output::date(v.toDate());
    // Goes through Decimal so that a floating value is written like the other amounts. The 'f'
    // format gives plain digits with a point and no exponent: 1234.5 becomes "1234.500000" before
    // it is parsed.
    if (v.typeId() == QMetaType::Double)
        return output::amount(*Decimal::parse(QString::number(v.toDouble(), 'f', 6)));
    return v.toString();
}

} // namespace

int printChecked(DataModule &data, const SourceList &loaded, QTextStream &out, QTextStream &err);

OptionRules importOptions()
{
    // No words are set here, as import is driven by its options alone.
    OptionRules rules;
    rules.valued = QStringList{"--source", "--file", "--year", "--distinta", "--from", "--to", "--sheet", "--model"};
    return rules;
}

int loadSourceList(const QString &drive, const Options &options, const QString &yearOption, const char *usageText,
                   DataModule &data, SourceList &loaded, QTextStream &err)
{
    auto usage = [&err, usageText](const QString &why) {
        err << why << "\n" << usageText;
        return 2;
    };
    const QString source = options.value(QStringLiteral("--source"));
    if (source.isEmpty())
        return usage(QStringLiteral("Manca --source."));
    const QString model = options.has(QStringLiteral("--model")) ? options.value(QStringLiteral("--model"))
                                                                 : QStringLiteral("f24");
    if (model != QLatin1String("f24") && model != QLatin1String("ep"))
        return usage(QStringLiteral("Modello sconosciuto: %1 (f24 oppure ep)").arg(model));
    // For an unknown source this is false, but the next check returns before it is used. From
    // there on, not odbc means a source read from a file.
    const bool odbc = sourceNames().contains(source) && !isFileSource(source);
    if (!sourceNames().contains(source))
        return usage(QStringLiteral("Fonte sconosciuta: %1").arg(source));
    const QString file = options.value(QStringLiteral("--file"));
    // An empty --file counts as none, for both kinds of source.
    if (file.isEmpty() && !odbc)
        return usage(QStringLiteral("La fonte %1 vuole --file.").arg(source));
    if (!file.isEmpty() && odbc)
        return usage(QStringLiteral("La fonte %1 si legge dal database, senza --file.").arg(source));
    int year = 0, from = 0, to = 0;
    // yearOption is the caller's: where --year means something else, the year of the list comes
    // under another name.
    if (options.has(yearOption) && !wholeNumber(options.value(yearOption), &year))
        return usage(QStringLiteral("Anno non valido: %1").arg(options.value(yearOption)));
    const bool hasFrom = options.has(QStringLiteral("--from")), hasTo = options.has(QStringLiteral("--to"));
    if ((hasFrom && !wholeNumber(options.value(QStringLiteral("--from")), &from))
        || (hasTo && !wholeNumber(options.value(QStringLiteral("--to")), &to)))
        return usage(QStringLiteral("--from e --to vogliono numeri interi fino a quattro cifre."));

    // The window's own checks, with its messages.
    using filesources::Kind;
    // By prefix, so that axios and axios-impegni share the rules on the range.
    const bool axios = source.startsWith(QLatin1String("axios"));
    const bool sidiCommitments = source == QLatin1String("sidi-impegni");
    // A range the source would ignore is a mistake in the call, not a silent full list.
    if ((hasFrom || hasTo) && !axios && !sidiCommitments)
        return usage(QStringLiteral("--from e --to valgono solo per axios, axios-impegni e sidi-impegni."));
    // From here the refusals are those of the window: message only, without the usage, and exit
    // code 1 instead of 2.
    if (axios && (!hasFrom || !hasTo)) {
        err << "Indicare DA quale A quale numero considerare!\n";
        return 1;
    }
    // Equal ends pass and ask for a single number: 7 to 7 is accepted, 9 to 7 is refused.
    if (axios && to < from) {
        err << "Il campo \"DA\" deve essere inferiore al campo \"A\"!\n";
        return 1;
    }
    if (sidiCommitments && hasFrom != hasTo) {
        err << "I campi Dal / Al devono essere presenti entrambi o nessuno!\n";
        return 1;
    }

    if (!connectInstalled(drive, data, err))
        return 1;
    QVariantMap ente;
    try {
        ente = EnteArchive(data).row();
    } catch (const DbError &e) {
        err << e.text() << "\n";
        return 1;
    }
    const ImportService service(data, ente);
    LoadChoice choice;
    choice.distinta = options.value(QStringLiteral("--distinta"));
    choice.sheet = options.value(QStringLiteral("--sheet"));
    // The checks above leave no half range: when --from is present, so is --to. Without them range
    // stays unset, which is how sidi-impegni asks for the full list.
    if (hasFrom)
        choice.range = filesources::Range{from, to};
    PaymentOrderList list;
    try {
        const std::unique_ptr<PaymentOrderSource> src = service.open(source, file);
        // The default year belongs to the source, so the source has to be open before it can be
        // asked. The year must also be settled before the lists of that year are looked up just
        // below.
        choice.year = options.has(yearOption) ? year : src->defaultYear();
        // The Argo file opens on the highest list of the year, as its import does.
        if (source == QLatin1String("argo-file") && !options.has(QStringLiteral("--distinta")))
            choice.distinta = src->remittanceLists(choice.year).value(0);
        list = service.load(*src, choice);
    } catch (const SourceError &e) {
        // For a database source the error text is preceded by the name of the source it came from.
        if (odbc)
            err << "Impossibile leggere la fonte " << source << ":\n";
        err << e.text() << "\n";
        return 1;
    }
    // loaded is filled only here, after everything has succeeded; on any other return it is as the
    // caller passed it.
    loaded.year = choice.year;
    loaded.list = list;
    loaded.ente = ente;
    loaded.model = model;
    loaded.source = source;
    return -1;
}

int import(const QString &drive, const Options &options, QTextStream &out, QTextStream &err)
{
    DataModule data;
    SourceList loaded;
    const int refused = loadSourceList(drive, options, QStringLiteral("--year"), kImportUsage, data, loaded, err);
    // Any exit code is 0 or more, so -1 can't be mistaken for one. data is connected by now and is
    // used again by the check.
    if (refused >= 0)
        return refused;
    return printChecked(data, loaded, out, err);
}

int printChecked(DataModule &data, const SourceList &loaded, QTextStream &out, QTextStream &err)
{
    const PaymentOrderList &list = loaded.list;
    TagCheckResult check;
    // The check comes before the first record, so a database error here leaves standard output
    // empty.
    try {
        check = ImportService(data, loaded.ente)
                    .check(list, loaded.model == QLatin1String("ep"), loaded.source, loaded.year);
    } catch (const DbError &e) {
        err << e.text() << "\n";
        return 1;
    }

    // The column names make the first record, so a list of 3 rows gives 4 records.
    output::record(out, list.columns());
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList fields;
        for (const QVariant &v : list.row(r))
            fields << field(v);
        output::record(out, fields);
    }
    // The report isn't made of records: an empty line sets it apart from the table.
    if (!check.report().isEmpty())
        out << "\n" << check.report() << "\n";
    // Everything else the window would show goes with the messages.
    for (const TagCheckResult::Message &m : check.messages)
        if (m.text != check.report())
            err << m.text << "\n";
    err << "Mandati elencati: " << list.rowCount() << "\n";
    // What the check found is told in the messages and doesn't change the exit code: a list with
    // findings still ends with 0.
    return 0;
}

} // namespace cli
