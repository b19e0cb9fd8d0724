#pragma once

#include "decimal.h"
#include "f24eparchive.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class DataModule;

// The two summaries of the F24 EP archive over the filtered forms: the total paid
// per tax code ("Riepilogo totale di tutti i codici tributo") and the amounts of one code
// form by form ("Riepilogo date/importi singolo Tributo"). Codes compare exactly.
namespace f24ep {

// The paying body's heading of both summaries: name, address, mail and phone, codes.
QString bodyHeading(const QVariantMap &ente);
// "RIEPILOGO VERSAMENTI DI TUTTI I CODICI TRIBUTO dal .. al .. (filtro Note: ..)", or "TRIBUTO [code]"
// in place of all codes when the totals are of one: every filter in force is named.
QString totalsTitle(const F24EpFilter &filter);
// "RIEPILOGO VERSAMENTI TRIBUTO [code] dal .. al .. (filtro Note: ..)"
QString codeTitle(const F24EpFilter &filter);

struct CodeTotal {
    int id = 0;
    QString sez, sezione, codice, tributo;
    Decimal total;
};

// A form of the single-code summary: its date and the code's amount; empty (a blank
// line on paper) when the lines of the code add up to zero.
struct CodeLine {
    QDate date;
    std::optional<Decimal> amount;
};

} // namespace f24ep

class F24EpSummaries
{
public:
    explicit F24EpSummaries(DataModule &dm) : m_dm(dm) {}

    // Every tax code of the table in its order ("sez, sezione, codice"), or only the
    // filter's code when it has one, with its total over the filtered forms, zero
    // totals included; computed by reading alone. The totals are then kept in
    // modalita.totale, one unit of work tried a few times: while another summary or a
    // workstation editing the tax codes holds the table they are not kept, and
    // notKept (when given) says so. Throws DbError.
    QList<f24ep::CodeTotal> totals(const F24EpFilter &filter, bool skipDuplicates, QString *notKept = nullptr);

    // The forms of the filter (whose code must be set) with the code's amount each.
    QList<f24ep::CodeLine> codeLines(const F24EpFilter &filter);

private:
    DataModule &m_dm;
};
