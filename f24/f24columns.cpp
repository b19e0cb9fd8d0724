#include "f24columns.h"

namespace f24 {

namespace {

QList<Column> build()
{
    QList<Column> out = {{"id", "lbl_idf24", Kind::Integer, 0},
                         {"data", "mke_data", Kind::Date, 10},
                         {"tot_gen", "edt_saldo", Kind::Total, 0}};
    auto single = [&](const Single &s) {
        out.append({QLatin1String(s.column), QLatin1String(s.field), s.kind, s.limit});
    };
    for (const Section &s : sections()) {
        for (const Single &h : s.head)
            single(h);
        // Each column group line by line: er_trib1 to er_trib6, then er_mese1 ...
        for (const LineColumn &c : s.columns)
            for (int line = 1; line <= s.lines; ++line)
                out.append({Section::columnName(c, line), s.fieldName(c, line), c.kind, c.limit});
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
    for (const Column &c : columns())
        if (name.compare(c.name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const Column *columnOfField(const QString &field)
{
    for (const Column &c : columns())
        if (field == c.field)
            return &c;
    return nullptr;
}

} // namespace f24
