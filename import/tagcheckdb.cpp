#include "tagcheck.h"

#include "datamodule.h"
#include "unitofwork.h"

#include <memory>
#include <optional>

// What the check reads of the local database, apart from the check itself.

TagCheckTables TagCheckTables::load(DataModule &dm)
{
    TagCheckTables t;
    UnitOfWork work(dm.db);
    for (const QVariantMap &r : work.rows(QStringLiteral("select codice, sez, sezione from modalita")))
        t.codes.insert(r.value(QStringLiteral("codice")).toString().toLower(),
                       {r.value(QStringLiteral("sez")).toString(), r.value(QStringLiteral("sezione")).toString()});
    for (const QVariantMap &r : work.rows(QStringLiteral("select reg, comune from comuni"))) {
        t.comuniRegions.insert(r.value(QStringLiteral("reg")).toString().toLower());
        t.comuniNames.insert(r.value(QStringLiteral("comune")).toString().toLower());
    }
    for (const QVariantMap &r : work.rows(QStringLiteral("select regione from regioni")))
        t.regions.insert(r.value(QStringLiteral("regione")).toString().toLower());
    return t;
}

bool noteHoldsMark(DataModule &dm, const QString &mark)
{
    UnitOfWork work(dm.db);
    return !work.rows(QStringLiteral("select note from f24_ep WHERE note like '%' || ? || '%'"), {mark}).isEmpty();
}


namespace {

// Every "[...]" run of a note, each from one '[' to the first ']' after it.
void collectMarks(QByteArrayView note, QSet<QString> &marks)
{
    for (qsizetype open = note.indexOf('['); open >= 0; open = note.indexOf('[', open + 1)) {
        const qsizetype close = note.indexOf(']', open + 1);
        if (close < 0)
            return;
        marks.insert(QString::fromUtf8(note.sliced(open, close - open + 1)));
    }
}

// "like '%mark%'" finds exactly the notes holding mark as it is written, and then only at
// a run collectMarks keeps, when nothing between its brackets is a bracket or a wildcard.
bool keptAsARun(const QString &mark)
{
    if (mark.size() < 2 || !mark.startsWith(QLatin1Char('[')) || !mark.endsWith(QLatin1Char(']')))
        return false;
    const QStringView inside = QStringView(mark).sliced(1, mark.size() - 2);
    for (const QChar c : inside)
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            return false;
    return true;
}

} // namespace

std::function<bool(const QString &mark)> sentMarkLookup(DataModule &dm)
{
    auto marks = std::make_shared<std::optional<QSet<QString>>>();
    return [&dm, marks](const QString &mark) {
        if (!keptAsARun(mark))
            return noteHoldsMark(dm, mark);
        if (!*marks) {
            QSet<QString> found;
            UnitOfWork work(dm.db);
            work.each(QStringLiteral("select note from f24_ep where note like '%[%'"), {},
                      [&found](const FbRowView &row) { collectMarks(row.text(0), found); });
            work.commit();
            *marks = std::move(found);
        }
        return (*marks)->contains(mark);
    };
}
