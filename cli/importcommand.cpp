#include "commands.h"

#include "datamodule.h"
#include "decimal.h"
#include "entearchive.h"
#include "filesources.h"
#include "odbcsources.h"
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

const QStringList &fileSources()
{
    static const QStringList s = {"axios", "axios-impegni", "argo-file", "sidi", "sidi-impegni", "emilia-romagna"};
    return s;
}

bool wholeNumber(const QString &text, int *out)
{
    bool ok = false;
    *out = text.toInt(&ok);
    return ok && *out >= 0 && *out <= 9999 && !text.startsWith(QLatin1Char('+'));
}

QString field(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (v.userType() == qMetaTypeId<Decimal>())
        return output::amount(v.value<Decimal>());
    if (v.typeId() == QMetaType::QDate)
        return output::date(v.toDate());
    if (v.typeId() == QMetaType::Double)
        return output::amount(*Decimal::parse(QString::number(v.toDouble(), 'f', 6)));
    return v.toString();
}

} // namespace

int printChecked(const PaymentOrderList &list, DataModule &data, const QString &dovePag, const QString &model,
                 const QString &source, TagCheckContext &context, QTextStream &out, QTextStream &err);

OptionSpec importOptions()
{
    OptionSpec spec;
    spec.valued = QStringList{"--source", "--file", "--year", "--distinta", "--from", "--to", "--sheet", "--model"};
    return spec;
}

int import(const QString &drive, const Options &options, QTextStream &out, QTextStream &err)
{
    auto usage = [&err](const QString &why) {
        err << why << "\n" << kImportUsage;
        return 2;
    };
    const QString source = options.value(QStringLiteral("--source"));
    if (source.isEmpty())
        return usage(QStringLiteral("Manca --source."));
    const QString model = options.has(QStringLiteral("--model")) ? options.value(QStringLiteral("--model"))
                                                                 : QStringLiteral("f24");
    if (model != QLatin1String("f24") && model != QLatin1String("ep"))
        return usage(QStringLiteral("Modello sconosciuto: %1 (f24 oppure ep)").arg(model));
    const bool odbc = source == QLatin1String("sissi") || source == QLatin1String("argo");
    if (!odbc && !fileSources().contains(source))
        return usage(QStringLiteral("Fonte sconosciuta: %1").arg(source));
    const QString file = options.value(QStringLiteral("--file"));
    if (file.isEmpty() && !odbc)
        return usage(QStringLiteral("La fonte %1 vuole --file.").arg(source));
    if (!file.isEmpty() && odbc)
        return usage(QStringLiteral("La fonte %1 si legge dal database, senza --file.").arg(source));
    int year = QDate::currentDate().year(), from = 0, to = 0;
    if (options.has(QStringLiteral("--year")) && !wholeNumber(options.value(QStringLiteral("--year")), &year))
        return usage(QStringLiteral("Anno non valido: %1").arg(options.value(QStringLiteral("--year"))));
    const bool hasFrom = options.has(QStringLiteral("--from")), hasTo = options.has(QStringLiteral("--to"));
    if ((hasFrom && !wholeNumber(options.value(QStringLiteral("--from")), &from))
        || (hasTo && !wholeNumber(options.value(QStringLiteral("--to")), &to)))
        return usage(QStringLiteral("--from e --to vogliono numeri interi fino a quattro cifre."));

    // The window's own checks, with its messages.
    using filesources::Kind;
    const bool axios = source.startsWith(QLatin1String("axios"));
    const bool sidiCommitments = source == QLatin1String("sidi-impegni");
    if (axios && (!hasFrom || !hasTo)) {
        err << "Indicare DA quale A quale numero considerare!\n";
        return 1;
    }
    if (axios && to < from) {
        err << "Il campo \"DA\" deve essere inferiore al campo \"A\"!\n";
        return 1;
    }
    if (sidiCommitments && hasFrom != hasTo) {
        err << "I campi Dal / Al devono essere presenti entrambi o nessuno!\n";
        return 1;
    }

    DataModule data;
    if (!connectInstalled(drive, data, err))
        return 1;
    QString dovePag;
    TagCheckContext context;
    try {
        dovePag = EnteArchive(data).row().value(QStringLiteral("dove_pag")).toString();
        context.tables = TagCheckTables::load(data);
    } catch (const DbError &e) {
        err << e.text() << "\n";
        return 1;
    }

    PaymentOrderList list;
    if (odbc) {
        const QVariantMap ente = EnteArchive(data).row();
        const bool isSissi = source == QLatin1String("sissi");
        const QString user = ente.value(isSissi ? QStringLiteral("user_sissi") : QStringLiteral("user_argo")).toString();
        const QString stored = ente.value(isSissi ? QStringLiteral("pw_sissi") : QStringLiteral("pw_argo")).toString();
        const std::optional<QString> password = EnteArchive(data).reveal(stored);
        if (!password) {
            // Never sent garbled: the user types it again on the paying body's page.
            err << "La password di accesso a " << (isSissi ? "Sissi/Axios" : "Argo")
                << " memorizzata nel database non si può leggere con la chiave di questa postazione.\n";
            return 1;
        }
        OdbcConnection c;
        try {
            if (isSissi) {
                sissi::connect(c, user, *password);
                if (!options.has(QStringLiteral("--year")))
                    year = sissi::latestYear(c.query(sissi::datesSql()));
                const OdbcConnection::Result lists = c.query(sissi::listsSql(year));
                int chosen = lists.rows.isEmpty() ? -1 : 0;
                if (options.has(QStringLiteral("--distinta"))) {
                    chosen = -1;
                    for (int r = 0; r < lists.rows.size() && chosen < 0; ++r)
                        if (QString::number(sissi::Distinta::fromRow(lists, r).numero)
                            == options.value(QStringLiteral("--distinta")).trimmed())
                            chosen = r;
                }
                if (chosen < 0) {
                    err << "Nessuna distinta " << options.value(QStringLiteral("--distinta")) << " nell'anno " << year
                        << ".\n";
                    return 1;
                }
                const sissi::Distinta d = sissi::Distinta::fromRow(lists, chosen);
                const auto r = c.query(sissi::ordersSql(d, dovePag), sissi::ordersParameters(d));
                list = PaymentOrderList::typed(r.columns, r.rows);
            } else {
                c.open(argo::kDataSource, user, *password);
                const auto r = c.query(argo::ordersSql(options.value(QStringLiteral("--distinta")), year, dovePag));
                list = PaymentOrderList::typed(r.columns, r.rows);
            }
        } catch (const SourceError &e) {
            err << "Impossibile leggere la fonte " << source << ":\n" << e.text << "\n";
            return 1;
        }
        return printChecked(list, data, dovePag, model, source, context, out, err);
    }

    std::optional<SheetDatabase> sheets;
    try {
        sheets.emplace(readWorkbook(file));
    } catch (const SpreadsheetError &e) {
        err << "Impossibile connettere il database... Verificare il percorso: <<" << file << ">>\n" << e.text << "\n";
        return 1;
    }
    const QString sheet = options.has(QStringLiteral("--sheet")) ? options.value(QStringLiteral("--sheet"))
                                                                 : filesources::worksheetOfFile(file);
    try {
        QString sql;
        if (axios) {
            sql = filesources::axiosSql(sheet, source == QLatin1String("axios") ? Kind::Mandato : Kind::Impegno,
                                        {from, to}, year, dovePag);
        } else if (source == QLatin1String("argo-file")) {
            QString distinta = options.value(QStringLiteral("--distinta"));
            if (!options.has(QStringLiteral("--distinta"))) {
                // As the import does: the highest list of the year.
                const auto lists = sheets->query(filesources::argoListsSql(sheet, year));
                const QVariant highest = lists.rows.isEmpty() ? QVariant() : lists.rows.first().value(0);
                distinta = highest.typeId() == QMetaType::Double ? QString::number(qint64(highest.toDouble()))
                                                                 : highest.toString();
            }
            sql = filesources::argoSql(sheet, distinta, year, dovePag);
        } else if (source == QLatin1String("sidi")) {
            sql = filesources::sidiSql(Kind::Mandato, QString(), std::nullopt);
        } else if (sidiCommitments) {
            const QString commitments = options.has(QStringLiteral("--sheet")) ? sheet : QStringLiteral("Lista impegni");
            sql = filesources::sidiSql(Kind::Impegno, commitments,
                                       hasFrom ? std::optional<filesources::Range>({from, to}) : std::nullopt);
        } else {
            sql = filesources::emiliaRomagnaSql();
        }
        list = filesources::typedList(sheets->query(sql));
    } catch (const SpreadsheetError &e) {
        err << "Impossibile aprire il file Excel... Verificare il persorso <<" << file << ">>\n" << e.text << "\n";
        return 1;
    }

    return printChecked(list, data, dovePag, model, source, context, out, err);
}

int printChecked(const PaymentOrderList &list, DataModule &data, const QString &dovePag, const QString &model,
                 const QString &source, TagCheckContext &context, QTextStream &out, QTextStream &err)
{
    context.ep = model == QLatin1String("ep");
    context.dovePag = dovePag;
    context.axiosMandato = source == QLatin1String("axios");
    context.alreadySent = [&data](const QString &mark) { return noteHoldsMark(data, mark); };
    TagCheckResult check;
    try {
        check = checkPaymentOrderTags(list, context);
    } catch (const DbError &e) {
        err << e.text() << "\n";
        return 1;
    }

    output::record(out, list.columns());
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList fields;
        for (const QVariant &v : list.row(r))
            fields << field(v);
        output::record(out, fields);
    }
    if (!check.report().isEmpty())
        out << "\n" << check.report() << "\n";
    // Everything else the window would show goes with the messages.
    for (const TagCheckResult::Message &m : check.messages)
        if (m.text != check.report())
            err << m.text << "\n";
    err << "Mandati elencati: " << list.rowCount() << "\n";
    return 0;
}

} // namespace cli
