#include "tagcheck.h"

#include "datamodule.h"
#include "unitofwork.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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

// The asked marks as the notes' bytes (UTF-8), and those a note was found holding.
struct Marks {
    std::vector<std::string> asked;
    std::unordered_set<std::string_view> wanted; // views of asked
    std::optional<QSet<QString>> found;          // once every note is read
};

void collect(QByteArrayView note, const Marks &m, QSet<QString> &found)
{
    for (qsizetype open = note.indexOf('['); open >= 0; open = note.indexOf('[', open + 1)) {
        const qsizetype close = note.indexOf(']', open + 1);
        if (close < 0)
            return;
        const std::string_view run(note.data() + open, size_t(close - open + 1));
        if (m.wanted.count(run))
            found.insert(QString::fromUtf8(run.data(), qsizetype(run.size())));
    }
}

} // namespace

std::function<bool(const QString &mark)> sentMarkLookup(DataModule &dm, const QStringList &asked)
{
    auto marks = std::make_shared<Marks>();
    for (const QString &mark : asked)
        if (keptAsARun(mark))
            marks->asked.push_back(mark.toStdString());
    for (const std::string &m : marks->asked)
        marks->wanted.insert(m);
    return [&dm, marks](const QString &mark) {
        if (!marks->wanted.count(mark.toStdString()))
            return noteHoldsMark(dm, mark);
        if (!marks->found) {
            QSet<QString> found;
            UnitOfWork work(dm.db);
            work.each(QStringLiteral("select note from f24_ep where note like '%[%'"), {},
                      [&](const FbRowView &row) { collect(row.text(0), *marks, found); });
            work.commit();
            marks->found = std::move(found);
        }
        return marks->found->contains(mark);
    };
}
