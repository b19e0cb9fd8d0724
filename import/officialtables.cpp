/*
 * Turns the authority's spreadsheets of F24 codes into typed tables and keeps the database's copy
 * up to date. readFile recognises a sheet by its headings and returns one kind of table, which
 * storeRead writes to the database. Two paths lead there: current() brings in the copies inside
 * the program, update() a file the office chose, and both compare the date carried by the file
 * name with that of the table in use. Cache stands in front of current() and goes back to it when
 * the stored sources no longer match the ones it holds.
 */
#include "officialtables.h"

#include "datamodule.h"
#include "fb/dberror.h"
#include "workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace officialtables {

using officialcodes::InpsReason;
using officialcodes::Kind;
using officialcodes::Source;
using officialcodes::TaxCode;
using officialcodes::Tables;

namespace {

// Each name does three jobs: it finds the resource, gives the update's date, and by the prefix
// "Causali" tells current() which kind it is. A replacement has to keep that form.
const char *const kShipped[] = {"TABELLA_EREL_11_11_2025.xlsx", "Causali_INPS_08_09_2025.xls"};

// A cell as the authority wrote it: numbers without a decimal part as integers.
QString text(const QVector<QVariant> &row, int column)
{
    if (column >= row.size())
        return QString();
    const QVariant &v = row.at(column);
    // 1001.0 reads as "1001", while 12.5 keeps its decimals. Below 1e15 a double holds whole
    // numbers exactly and the conversion to qint64 can't overflow.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
    }
    return v.toString().trimmed();
}

// Spreadsheets store "0000" typed as a number as 0.
QString form(const QVector<QVariant> &row, int column)
{
    const QString t = text(row, column);
    return t == QLatin1String("0") ? QStringLiteral("0000") : t.toUpper();
}

QString upper(const QVector<QVariant> &row, int column)
{
    return text(row, column).toUpper();
}

// The ERARIO / REGIONI / local-tax table: "TRIBUTO", "MODALITA' DI UTILIZZO", "TIPO TRIBUTO", ...
int codesHeading(const Worksheet &sheet)
{
    // Title rows may stand above the heading, so the first twenty are tried. Matching only the
    // start "MODALITA" avoids depending on how the accent or apostrophe was typed.
    for (int r = 0; r < sheet.rows.size() && r < 20; ++r) {
        const auto &row = sheet.rows.at(r);
        if (upper(row, 0) == QLatin1String("TRIBUTO") && upper(row, 1).startsWith(QLatin1String("MODALITA"))
            && upper(row, 2).startsWith(QLatin1String("TIPO TRIBUTO")))
            return r;
    }
    return -1;
}

// The INPS reasons: "Causale", "Tipo Soggetto", ..., "Inizio riferimento", "Fine riferimento".
int inpsHeading(const Worksheet &sheet)
{
    for (int r = 0; r < sheet.rows.size() && r < 20; ++r) {
        const auto &row = sheet.rows.at(r);
        if (upper(row, 0) == QLatin1String("CAUSALE") && upper(row, 3).startsWith(QLatin1String("INIZIO RIFERIMENTO"))
            && upper(row, 4).startsWith(QLatin1String("FINE RIFERIMENTO")))
            return r;
    }
    return -1;
}

// One to six letters or digits; a heading made of several words fails on its spaces.
bool isCode(const QString &code)
{
    if (code.isEmpty() || code.size() > 6)
        return false;
    for (const QChar c : code)
        if (!c.isLetterOrNumber())
            return false;
    return true;
}

QVector<TaxCode> codesOf(const Worksheet &sheet, int heading)
{
    QVector<TaxCode> out;
    for (int r = heading + 1; r < sheet.rows.size(); ++r) {
        const auto &row = sheet.rows.at(r);
        QString code = upper(row, 0);
        // The explanatory notes follow the rows.
        if (code == QLatin1String("NOTE"))
            break;
        if (!isCode(code) || text(row, 2).isEmpty())
            continue; // the second heading row, blank rows
        // A code typed as a number has lost its leading zeros: 101 becomes "0101" again. Codes
        // with letters make toInt() return 0 and stay as they are.
        if (code.size() < 4 && code.toInt() > 0)
            code = code.rightJustified(4, QLatin1Char('0'));
        TaxCode c;
        c.code = code;
        c.usage = upper(row, 1);
        c.kind = text(row, 2);
        c.reference = form(row, 3);
        c.year = form(row, 4);
        c.office = upper(row, 5);
        c.deed = upper(row, 6);
        c.maxYears = text(row, 7).toInt();
        c.description = text(row, 8);
        out << c;
    }
    return out;
}

// Columns are taken by position up to the row "NOTE". Only usage is put in upper case; the other
// cells keep the authority's spelling.
QVector<InpsReason> reasonsOf(const Worksheet &sheet, int heading)
{
    QVector<InpsReason> out;
    for (int r = heading + 1; r < sheet.rows.size(); ++r) {
        const auto &row = sheet.rows.at(r);
        const QString reasons = text(row, 0);
        if (reasons.compare(QLatin1String("NOTE"), Qt::CaseInsensitive) == 0)
            break;
        if (reasons.isEmpty())
            continue;
        InpsReason c;
        c.reasons = reasons;
        c.payer = text(row, 1);
        c.number = text(row, 2);
        c.start = text(row, 3);
        c.end = text(row, 4);
        c.usage = upper(row, 5);
        out << c;
    }
    return out;
}

const QString kNotATable = QStringLiteral(
    "Il file %1 non è una delle tabelle ufficiali dei codici F24 (la tabella dei codici tributo ERARIO, REGIONI ed "
    "enti locali, o quella delle causali INPS dell'Agenzia delle Entrate): nulla è cambiato.");

} // namespace

// Works on the file alone, without the database, so a refusal can't leave anything half changed.
// The first sheet with a known heading decides the kind, and later sheets are not looked at.
Read readFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        throw Refused(QStringLiteral("Il file %1 non esiste o non è un file: nulla è cambiato.")
                          .arg(QDir::toNativeSeparators(path)));
    Workbook wb;
    try {
        wb = readWorkbook(path);
    } catch (const SpreadsheetError &e) {
        // The reader's words are added after arg(), so a percent sign in them is not taken for a
        // placeholder.
        throw Refused(kNotATable.arg(name) + QLatin1Char('\n') + e.text());
    }
    Read read;
    for (const Worksheet &sheet : wb.sheets) {
        if (const int h = codesHeading(sheet); h >= 0) {
            read.kind = Kind::Codes;
            read.codes = codesOf(sheet, h);
            read.source.rows = read.codes.size();
            break;
        }
        if (const int h = inpsHeading(sheet); h >= 0) {
            read.kind = Kind::Inps;
            read.reasons = reasonsOf(sheet, h);
            read.source.rows = read.reasons.size();
            break;
        }
    }
    // A heading over a handful of rows is no table of the authority's.
    if (read.source.rows < 10)
        throw Refused(kNotATable.arg(name));
    read.source.file = name;
    read.source.date = officialcodes::dateInName(name);
    if (!read.source.date.isValid())
        throw Refused(QStringLiteral("Il nome del file %1 non porta la data dell'aggiornamento (come "
                                     "TABELLA_EREL_11_11_2025.xlsx o Causali_INPS_08_09_2025.xls): usare il file con il "
                                     "nome che gli dà l'Agenzia delle Entrate. Nulla è cambiato.")
                          .arg(name));
    return read;
}

namespace {

Read readShipped(const char *name)
{
    // The readers take files: the copy inside the program goes through a temporary one.
    QTemporaryDir dir;
    // The copy keeps the shipped name because readFile takes the update's date from it.
    const QString file = dir.filePath(QString::fromLatin1(name));
    if (!dir.isValid() || !QFile::copy(QStringLiteral(":/official/") + QString::fromLatin1(name), file))
        throw Refused(QStringLiteral("La tabella dei codici F24 fornita con il programma (%1) non si può leggere: "
                                     "manca spazio nella cartella temporanea?")
                          .arg(QString::fromLatin1(name)));
    return readFile(file);
}

void put(Tables &t, const Read &r)
{
    if (r.kind == Kind::Codes) {
        t.codesSource = r.source;
        t.codes = r.codes;
    } else {
        t.inpsSource = r.source;
        t.reasons = r.reasons;
    }
}

void storeRead(DataModule &dm, const Read &r)
{
    if (r.kind == Kind::Codes)
        officialcodes::store(dm, r.source, r.codes);
    else
        officialcodes::store(dm, r.source, r.reasons);
}

// Compares these three facts instead of the rows, so Cache::get can check for a change without
// loading the tables.
bool sameSource(const Source &a, const Source &b)
{
    return a.file == b.file && a.date == b.date && a.rows == b.rows;
}

} // namespace

Tables shipped()
{
    Tables t;
    for (const char *name : kShipped)
        put(t, readShipped(name));
    t.index();
    return t;
}

// For each shipped table, one in the database of the same or a later date stays. With 11/11/2025
// shipped, a stored 11/11/2025 is kept and a stored 10/11/2025 is replaced.
Tables current(DataModule &dm)
{
    Source codes, inps;
    officialcodes::loadSources(dm, codes, inps);
    for (const char *name : kShipped) {
        const QDate date = officialcodes::dateInName(QString::fromLatin1(name));
        const Source &inUse = QByteArray(name).startsWith("Causali") ? inps : codes;
        if (inUse.loaded() && inUse.date >= date)
            continue;
        const Read r = readShipped(name);
        // A failed store is forgiven only when the sources, read afresh, show a table of this kind
        // loaded; otherwise the same DbError goes on to the caller.
        try {
            storeRead(dm, r);
        } catch (const DbError &) {
            // Another workstation putting the same table in at this moment: its copy serves.
            Source c2, i2;
            officialcodes::loadSources(dm, c2, i2);
            if (!(r.kind == Kind::Codes ? c2 : i2).loaded())
                throw;
        }
    }
    return officialcodes::load(dm);
}

// Each call after the first reads the sources again to notice another update. The reference is to
// the member itself, so a later get() may change the tables behind it.
const Tables &Cache::get(DataModule &dm)
{
    if (m_read) {
        Source codes, inps;
        officialcodes::loadSources(dm, codes, inps);
        if (sameSource(codes, m_tables.codesSource) && sameSource(inps, m_tables.inpsSource))
            return m_tables;
    }
    m_tables = current(dm);
    m_read = true;
    return m_tables;
}

const f24rules::Territory &Cache::territory(DataModule &dm)
{
    // The flag is set after the read, so if that throws, the next call tries again.
    if (!m_territoryRead) {
        m_territory = f24rules::Territory::of(dm);
        m_territoryRead = true;
    }
    return m_territory;
}

// A date not written as dd/MM/yyyy, such as an empty one, reaches fromColumns as an invalid QDate.
QVector<f24rules::Finding> Cache::judge(DataModule &dm, const std::function<QString(const QString &column)> &column)
{
    const QDate paid = QDate::fromString(column(QStringLiteral("data")).trimmed(), QStringLiteral("dd/MM/yyyy"));
    return f24rules::judge(f24rules::fromColumns(column, paid), get(dm), territory(dm));
}

// An empty answer from codeProblem means no objection, and only those codes are copied; the table
// passed in stays untouched.
TaxCodeTable forOrdinaryF24(const TaxCodeTable &codes, const Tables &tables)
{
    TaxCodeTable out;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        if (f24rules::codeProblem(it.value().sez.toInt(), it.key(), false, tables).isEmpty())
            out.insert(it.key(), it.value());
    return out;
}

// The file is read and checked in full before the database is asked anything. A file of the same
// date as the table in use is accepted, so an update can be loaded again; only an earlier date is
// refused.
QString update(DataModule &dm, const QString &path)
{
    const Read r = readFile(path);
    Source codes, inps;
    officialcodes::loadSources(dm, codes, inps);
    const Source &inUse = r.kind == Kind::Codes ? codes : inps;
    // Passing both texts to one arg() call fills them in a single pass, so a "%2" inside the first
    // is left alone.
    if (inUse.loaded() && r.source.date < inUse.date)
        throw Refused(QStringLiteral("La tabella %1 è più vecchia di quella in uso, %2: nulla è cambiato.")
                          .arg(officialcodes::describe(r.source), officialcodes::describe(inUse)));
    storeRead(dm, r);
    return (r.kind == Kind::Codes ? QStringLiteral("Letti %1 codici tributo da %2.")
                                  : QStringLiteral("Lette %1 causali INPS da %2."))
        .arg(r.source.rows)
        .arg(officialcodes::describe(r.source));
}

} // namespace officialtables
