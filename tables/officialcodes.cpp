/*
 * Keeps the official F24 code tables in the database and answers lookups on them in memory. store
 * replaces one table together with its source record; load reads both back in their stored order
 * and calls index, which code() and reason() depend on. The lookups work on row positions, so
 * index must run again after either list changes.
 */
#include "officialcodes.h"

#include "datamodule.h"
#include "unitofwork.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace officialcodes {

// A cell such as "DMDP-DMDD" gives two names, in upper case to match what reason() looks up. Empty
// pieces between dashes are dropped.
QStringList InpsReason::names() const
{
    QStringList out;
    for (const QString &n : reasons.split(QLatin1Char('-'), Qt::SkipEmptyParts))
        if (const QString t = n.trimmed().toUpper(); !t.isEmpty())
            out << t;
    return out;
}

void Tables::index()
{
    // Cleared first, so calling it again after a reload leaves no positions from the old rows.
    m_codes.clear();
    m_reasons.clear();
    m_reasonPatterns.clear();
    for (int i = 0; i < codes.size(); ++i)
        m_codes.insert(codes.at(i).code.toUpper(), i);
    for (int i = 0; i < reasons.size(); ++i)
        for (const QString &n : reasons.at(i).names()) {
            // "PXX", "CXX", "PXXR": the rate's two digits stand for XX; "CXX" itself is no reason.
            if (n.contains(QLatin1String("XX")))
                m_reasonPatterns.append({QRegularExpression(QLatin1Char('^')
                                                            + QRegularExpression::escape(n).replace(QLatin1String("XX"),
                                                                                                    QLatin1String("\\d\\d"))
                                                            + QLatin1Char('$')),
                                         i});
            else if (!m_reasons.contains(n))
                m_reasons.insert(n, i);
        }
}

// The pointers lead into codes, so they last only as long as this object and its unchanged list.
// An unknown code gives an empty list.
QVector<const TaxCode *> Tables::code(const QString &c) const
{
    QVector<const TaxCode *> out;
    const QList<int> at = m_codes.values(c.trimmed().toUpper());
    // values() gives the latest insert first: the table's order back.
    for (auto i = at.crbegin(); i != at.crend(); ++i)
        out << &codes.at(*i);
    return out;
}

const InpsReason *Tables::reason(const QString &name) const
{
    const QString n = name.trimmed().toUpper();
    // Exact names go before patterns, so a row naming C10 outright wins over an earlier row that
    // covers it through CXX. Among patterns the first in table order wins.
    if (const auto i = m_reasons.constFind(n); i != m_reasons.cend())
        return &reasons.at(*i);
    for (const auto &[pattern, row] : m_reasonPatterns)
        if (pattern.match(n).hasMatch())
            return &reasons.at(row);
    return nullptr;
}

QDate dateInName(const QString &fileName)
{
    static const QRegularExpression date(QStringLiteral("(\\d{1,2})[_.-](\\d{1,2})[_.-](\\d{4})"));
    QDate found;
    // Only the file name is searched, so a date in a folder's name has no effect.
    auto it = date.globalMatch(QFileInfo(fileName).fileName());
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        // Impossible dates such as 31_02_2025 are passed over, and with several valid ones the
        // last wins. "Causali_INPS_08_09_2025.xls" gives 8 September 2025, day first.
        if (d.isValid())
            found = d;
    }
    return found;
}

QString describe(const Source &source)
{
    // Both values go in through one arg call, so a "%2" inside a file name is not taken for the
    // date's place.
    return QStringLiteral("%1 (aggiornamento: %2)").arg(source.file, source.date.toString(QStringLiteral("dd/MM/yyyy")));
}

namespace {

// These keys are stored in TABELLE_UFFICIALI and compared again in loadSources; changing one here
// would leave its source unrecognised.
const char *tableName(Kind kind)
{
    return kind == Kind::Codes ? "CODICI" : "INPS";
}

Source sourceOf(const QVariantMap &row)
{
    Source s;
    s.file = row.value(QStringLiteral("file")).toString();
    s.date = row.value(QStringLiteral("aggiornamento")).toDate();
    s.rows = row.value(QStringLiteral("righe")).toInt();
    return s;
}

// MATCHING keeps one record per table, updated at each load. It runs in the caller's unit and does
// not commit, so the record and the rows are stored together or not at all.
void writeSource(UnitOfWork &work, Kind kind, const Source &source)
{
    work.exec(QStringLiteral("UPDATE OR INSERT INTO TABELLE_UFFICIALI (TABELLA, FILE, AGGIORNAMENTO, RIGHE, CARICATA) "
                             "VALUES (?, ?, ?, ?, CURRENT_TIMESTAMP) MATCHING (TABELLA)"),
              {QString::fromLatin1(tableName(kind)), source.file.left(255), source.date, source.rows});
}

// Cells longer than their column are cut: a later table may write longer texts, and
// only the codes and rules, all short, are ever judged by.
QString fit(const QString &text, int length)
{
    return text.left(length);
}

} // namespace

void loadSources(DataModule &dm, Source &codes, Source &inps)
{
    // Both are reset first, so a table without a record comes back as not loaded instead of
    // keeping the caller's old value.
    codes = Source();
    inps = Source();
    UnitOfWork work(dm.db);
    for (const QVariantMap &r : work.rows(QStringLiteral("SELECT TABELLA, FILE, AGGIORNAMENTO, RIGHE FROM TABELLE_UFFICIALI"))) {
        const QString t = r.value(QStringLiteral("tabella")).toString().trimmed();
        if (t == QLatin1String("CODICI"))
            codes = sourceOf(r);
        else if (t == QLatin1String("INPS"))
            inps = sourceOf(r);
    }
    work.commit();
}

Tables load(DataModule &dm)
{
    Tables t;
    // Runs and commits its own unit of work before the one below opens.
    loadSources(dm, t.codesSource, t.inpsSource);
    UnitOfWork work(dm.db);
    // The order by RIGA restores the order the rows were stored in, which decides the winner among
    // repeated reasons.
    for (const QVariantMap &r : work.rows(QStringLiteral("SELECT CODICE, USO, TIPO, RIFERIMENTO, ANNO, UFFICIO, ATTO, "
                                                         "ANNO_MASSIMO, DESCRIZIONE FROM CODICI_UFFICIALI ORDER BY RIGA"))) {
        TaxCode c;
        c.code = r.value(QStringLiteral("codice")).toString();
        c.usage = r.value(QStringLiteral("uso")).toString();
        c.kind = r.value(QStringLiteral("tipo")).toString();
        c.reference = r.value(QStringLiteral("riferimento")).toString();
        c.year = r.value(QStringLiteral("anno")).toString();
        c.office = r.value(QStringLiteral("ufficio")).toString();
        c.deed = r.value(QStringLiteral("atto")).toString();
        c.maxYears = r.value(QStringLiteral("anno_massimo")).toInt();
        c.description = r.value(QStringLiteral("descrizione")).toString();
        t.codes << c;
    }
    for (const QVariantMap &r : work.rows(QStringLiteral("SELECT CAUSALE, SOGGETTO, MATRICOLA, INIZIO, FINE, USO "
                                                         "FROM CAUSALI_INPS_UFFICIALI ORDER BY RIGA"))) {
        InpsReason c;
        c.reasons = r.value(QStringLiteral("causale")).toString();
        c.payer = r.value(QStringLiteral("soggetto")).toString();
        c.number = r.value(QStringLiteral("matricola")).toString();
        c.start = r.value(QStringLiteral("inizio")).toString();
        c.end = r.value(QStringLiteral("fine")).toString();
        c.usage = r.value(QStringLiteral("uso")).toString();
        t.reasons << c;
    }
    work.commit();
    // Must follow the filling of both lists; without it every lookup would come back empty.
    t.index();
    return t;
}

// Deletes and refills within one unit, so a failed insert leaves the previous table in place. An
// empty list empties the table and still records the source.
void store(DataModule &dm, const Source &source, const QVector<TaxCode> &codes)
{
    UnitOfWork work(dm.db);
    work.exec(QStringLiteral("DELETE FROM CODICI_UFFICIALI"));
    int row = 0;
    for (const TaxCode &c : codes)
        work.exec(QStringLiteral("INSERT INTO CODICI_UFFICIALI (RIGA, CODICE, USO, TIPO, RIFERIMENTO, ANNO, UFFICIO, ATTO, "
                                 "ANNO_MASSIMO, DESCRIZIONE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {++row, fit(c.code, 10), fit(c.usage, 10), fit(c.kind, 100), fit(c.reference, 10), fit(c.year, 10),
                   fit(c.office, 10), fit(c.deed, 10), c.maxYears, fit(c.description, 2000)});
    writeSource(work, Kind::Codes, source);
    work.commit();
}

// Works like the overload for tax codes but on the INPS table alone, so either table can be
// replaced without touching the other.
void store(DataModule &dm, const Source &source, const QVector<InpsReason> &reasons)
{
    UnitOfWork work(dm.db);
    work.exec(QStringLiteral("DELETE FROM CAUSALI_INPS_UFFICIALI"));
    int row = 0;
    for (const InpsReason &c : reasons)
        work.exec(QStringLiteral("INSERT INTO CAUSALI_INPS_UFFICIALI (RIGA, CAUSALE, SOGGETTO, MATRICOLA, INIZIO, FINE, USO) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {++row, fit(c.reasons, 200), fit(c.payer, 500), fit(c.number, 200), fit(c.start, 500), fit(c.end, 500),
                   fit(c.usage, 10)});
    writeSource(work, Kind::Inps, source);
    work.commit();
}

} // namespace officialcodes
