/*
 * Creates a new Firebird database from the script and data files held as program resources, and
 * reads that same script to tell which tables, triggers and sequences it defines. build makes the
 * file and hands it to fill, which runs the script statement by statement and then loads three
 * tab-separated files through loadTable. Both fill and objects go through splitScript, so they see
 * the same statements. Failures travel up as exceptions, and once the file has been created build
 * deletes it before passing them on.
 */
#include "deliveredschema.h"

#include "fb/fbstatement.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace deliveredschema {

QStringList splitScript(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    for (const QString &raw : script.split(QLatin1Char('\n'))) {
        // Blank and "--" lines are skipped only between statements; inside one they are kept and
        // go to the server with it.
        const QString line = raw.trimmed();
        if (current.isEmpty() && (line.isEmpty() || line.startsWith(QLatin1String("--"))))
            continue;
        if (current.isEmpty()) {
            const auto m = setTerm.match(line);
            // The change counts only when the second word is the terminator in force: with ";"
            // active, "SET TERM ^ ;" switches to "^", and "SET TERM ; ^" later switches back.
            if (m.hasMatch() && m.captured(2) == term) {
                term = m.captured(1);
                continue;
            }
        }
        current += raw + QLatin1Char('\n');
        // A terminator ends the statement only at the end of a line, so under "^" the lines of a
        // trigger body ending in ";" stay together.
        if (line.endsWith(term)) {
            QString stmt = current.trimmed();
            stmt.chop(term.size());
            out << stmt.trimmed();
            current.clear();
        }
    }
    // A last statement without its terminator is still returned.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

Objects objects()
{
    static const QRegularExpression table(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trigger(QStringLiteral("^CREATE\\s+TRIGGER\\s+(\\w+)\\s+FOR\\s+(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression next(QStringLiteral("NEXT\\s+VALUE\\s+FOR\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    Objects o;
    QFile f(QStringLiteral(":/schema/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema.sql missing from the program");
    for (const QString &stmt : splitScript(QString::fromUtf8(f.readAll()))) {
        // The patterns are anchored at the start, which works because splitScript trims each
        // statement and drops the comments before it.
        if (const auto m = table.match(stmt); m.hasMatch())
            o.tables << m.captured(1).toUpper();
        if (const auto m = trigger.match(stmt); m.hasMatch()) {
            o.triggers << m.captured(1).toUpper();
            // Only the first sequence named in the trigger is paired with its table; a trigger
            // that names none is listed without a pair.
            if (const auto n = next.match(stmt); n.hasMatch())
                o.numbering << qMakePair(m.captured(2).toUpper(), n.captured(1).toUpper());
        }
    }
    return o;
}

// The first non-empty line gives the columns. Row widths are not checked here but in loadTable.
DataFile readDataFile(const QString &resourcePath)
{
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(resourcePath, f.errorString()).toStdString());
    DataFile d;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &l : lines) {
        if (l.isEmpty())
            continue;
        if (d.columns.isEmpty())
            d.columns = l.split(QLatin1Char('\t'));
        else
            d.rows << l.split(QLatin1Char('\t'));
    }
    return d;
}

namespace {

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, f.errorString()).toStdString());
    return QString::fromUtf8(f.readAll());
}

void loadTable(FbTransaction &tr, const QString &table, const DataFile &data)
{
    QStringList marks;
    for (int i = 0; i < data.columns.size(); ++i)
        marks << QStringLiteral("?");
    // Prepared once and run for each row. Placeholders stand only for values, so the table and
    // column names are written into the text: three columns give "VALUES (?, ?, ?)".
    FbStatement insert(tr);
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, data.columns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))));
    for (const QStringList &row : data.rows) {
        if (row.size() != data.columns.size())
            throw std::runtime_error(QStringLiteral("%1: riga con %2 campi invece di %3")
                                         .arg(table).arg(row.size()).arg(data.columns.size()).toStdString());
        QVariantList params;
        for (const QString &v : row)
            params << v;
        insert.run(params);
    }
}

void fill(FbDatabase &db)
{
    // DDL must be committed before the same attachment uses it: one transaction each.
    for (const QString &stmt : splitScript(readResource(QStringLiteral(":/schema/schema.sql")))) {
        FbTransaction t(db);
        FbStatement s(t);
        s.prepare(stmt);
        s.run();
        s.free();
        t.commit();
    }
    // The three tables share one transaction, so their rows are committed together or not at all.
    FbTransaction t(db);
    loadTable(t, QStringLiteral("REGIONI"), readDataFile(QStringLiteral(":/schema/regioni.tsv")));
    loadTable(t, QStringLiteral("MODALITA"), readDataFile(QStringLiteral(":/schema/modalita.tsv")));
    loadTable(t, QStringLiteral("COMUNI"), readDataFile(QStringLiteral(":/schema/comuni.tsv")));
    t.commit();
}

} // namespace

void build(const QString &path, const QString &user, const QString &password)
{
    // This check must stay ahead of the try block: the cleanup below would otherwise delete a
    // database that was already there.
    if (QFile::exists(path))
        throw std::runtime_error(
            QStringLiteral("Il database %1 esiste già.").arg(QDir::toNativeSeparators(path)).toStdString());
    FbDatabase db;
    db.setDatabaseName(path);
    db.setCredentials(user, password);
    db.create();
    try {
        fill(db);
        db.disconnect();
    } catch (...) {
        // The attachment is closed first because the engine keeps the file open, and Windows
        // refuses to delete an open file.
        db.disconnect();
        QFile::remove(path);
        throw;
    }
}

} // namespace deliveredschema
