/*
 * Flattens the sections table into one list of columns and finds a column by name. The list is
 * built once, at its first use, and the name index is made from it, so the two agree.
 */
#include "f24columns.h"

#include <QHash>

namespace f24 {

namespace {

QList<Column> build()
{
    // These three belong to no section and so are put in by hand ahead of the loop.
    QList<Column> out = {{"id", Kind::Integer, 0}, {"data", Kind::Date, 10}, {"tot_gen", Kind::Total, 0}};
    auto single = [&](const Single &s) { out.append({QLatin1String(s.column), s.kind, s.limit}); };
    for (const Section &s : sections()) {
        for (const Single &h : s.head)
            single(h);
        // Each column group line by line: er_trib1 to er_trib6, then er_mese1 ...
        for (const LineColumn &c : s.columns)
            for (int line = 1; line <= s.lines; ++line)
                out.append({Section::columnName(c, line), c.kind, c.limit});
        for (const Single &b : s.beforeTotals)
            single(b);
        single(s.debitTotal);
        single(s.creditTotal);
        single(s.balance);
        for (const Single &t : s.tail)
            single(t);
    }
    return out;
}

} // namespace

const QList<Column> &columns()
{
    static const QList<Column> c = build();
    return c;
}

const Column *column(const QString &name)
{
    // Holds positions in columns(), whose list never changes after it is built; the returned
    // pointers therefore stay valid.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < columns().size(); ++i)
            h.insert(columns().at(i).name, i);
        return h;
    }();
    // Only the name asked for is lowered, so the sections table must spell its columns in lower
    // case. An unknown name gives nullptr.
    const auto it = index.constFind(name.toLower());
    return it == index.constEnd() ? nullptr : &columns().at(*it);
}

} // namespace f24
