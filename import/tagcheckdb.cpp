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
    // Keys go in lower case because parseTaxCodeTag lowers a code before looking it up. A code
    // that comes twice keeps the row read last.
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

// "like '%mark%'" finds exactly the notes holding mark as it is written, and then only as
// a run from one '[' to the first ']' after it, when nothing between its brackets is a
// bracket or a wildcard.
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

// The runs of a note, each from one '[' to the first ']' after it, that were asked:
// looked up in place, copied only when found.
void collect(QByteArrayView note, const QSet<QByteArray> &asked, QSet<QByteArray> &found)
{
    for (qsizetype open = note.indexOf('['); open >= 0; open = note.indexOf('[', open + 1)) {
        const qsizetype close = note.indexOf(']', open + 1);
        if (close < 0)
            return;
        const QByteArray run = QByteArray::fromRawData(note.data() + open, close - open + 1);
        if (asked.contains(run))
            found.insert(QByteArray(run.constData(), run.size()));
    }
}

} // namespace

std::function<bool(const QString &mark)> sentMarkLookup(DataModule &dm, const QStringList &asked)
{
    // The marks as the notes hold them (UTF-8), and those a note was found holding once
    // every note is read.
    struct Marks {
        QSet<QByteArray> asked;
        std::optional<QSet<QByteArray>> found;
    };
    auto marks = std::make_shared<Marks>();
    for (const QString &mark : asked)
        if (keptAsARun(mark))
            marks->asked.insert(mark.toUtf8());
    return [&dm, marks](const QString &mark) {
        const QByteArray bytes = mark.toUtf8();
        if (!marks->asked.contains(bytes))
            return noteHoldsMark(dm, mark);
        if (!marks->found) {
            QSet<QByteArray> found;
            UnitOfWork work(dm.db);
            work.each(QStringLiteral("select note from f24_ep where note like '%[%'"), {},
                      [&](const FbRowView &row) { collect(row.text(0), marks->asked, found); });
            work.commit();
            marks->found = std::move(found);
        }
        return marks->found->contains(bytes);
    };
}
