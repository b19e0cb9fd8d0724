#include "f24production.h"

#include "f24form.h"

#include <memory>

namespace {

// A line key: the order's month and year, and the region or municipality of the tag.
QString key(const production::Order &o, const QString &detail = QString())
{
    return o.date.toString(QStringLiteral("MMyyyy")) + QLatin1Char('|') + detail.trimmed().toUpper();
}

QString keyPeriod(const QString &k)
{
    return k.section(QLatin1Char('|'), 0, 0);
}

struct SectionRule {
    int digit;
    int lines;
    const char *occupancy; // the line column whose emptiness makes a line free
    const char *code;      // the line column of the tax code
};

const SectionRule kRules[] = {{1, 6, "er_trib", "er_trib"},          {2, 4, "inps_contr", "inps_contr"},
                              {3, 4, "reg_trib", "reg_trib"},        {4, 4, "ici_trib", "ici_trib"},
                              {5, 3, "inail_cod", nullptr},          {6, 2, "inail_contr", "inail_contr"}};

// A line holds an order: its occupancy column is filled. INAIL lines take the body's
// INAIL office there, which may be empty: their amount tells then.
bool occupied(const F24Form &form, const SectionRule &r, int line)
{
    if (!form.text(r.occupancy, line).isEmpty())
        return true;
    if (r.digit != 5)
        return false;
    const std::optional<Decimal> amount = form.amount(QStringLiteral("inail_imp") + QString::number(line));
    return amount && !amount->isZero();
}

bool hasFreeLine(const F24Form &form, const SectionRule &r)
{
    for (int line = 1; line <= r.lines; ++line)
        if (!occupied(form, r, line))
            return true;
    return false;
}

// A tag's key, "F24-" + section + "-" + code: the section's digit and the tax code.
int sectionDigit(const production::Order &o)
{
    return o.tag.key.mid(4, 1).toInt();
}

QString taxCode(const production::Order &o)
{
    return o.tag.key.mid(6);
}

const SectionRule *ruleOf(int digit)
{
    for (const SectionRule &r : kRules)
        if (r.digit == digit)
            return &r;
    return nullptr;
}

// What an order must share with a line to be added to it: the tax code, the period and,
// for regions and municipalities, the place; empty for an order never added to a line
// (a VMCF contribution, a region or municipality tag without its place).
QString orderMatch(const production::Order &o, int digit)
{
    const QString code = taxCode(o);
    if (digit == 2 && code.toUpper() == QLatin1String("VMCF"))
        return QString();
    const bool placeCounts = digit == 3 || digit == 4;
    if (placeCounts && o.tag.detail.isEmpty())
        return QString();
    return code + QLatin1Char('\n') + keyPeriod(key(o)) + QLatin1Char('\n')
           + (placeCounts ? o.tag.detail.trimmed().toUpper() : QString());
}

// The same for a line on the form, so an order is added to it when the two are equal.
QString lineMatch(const F24Form &form, const SectionRule &r, int line)
{
    const QString lineKey = form.lineKey(r.digit, line);
    const bool placeCounts = r.digit == 3 || r.digit == 4;
    return form.text(r.code, line) + QLatin1Char('\n') + keyPeriod(lineKey) + QLatin1Char('\n')
           + (placeCounts ? lineKey.section(QLatin1Char('|'), 1) : QString());
}

} // namespace

production::Passes<F24Form> F24Production::passes(const QList<production::Order> &orders,
                                                  std::function<int(const F24Form &, const QList<int> &)> store) const
{
    production::Passes<F24Form> p;
    p.clear = [this](F24Form &f) { clear(f); };
    auto q = std::make_shared<Queues>(queues(orders));
    p.fill = [this, &orders, q](F24Form &f, QSet<int> &done) { return fill(f, orders, done, *q); };
    p.empty = [this](const F24Form &f) { return isEmpty(f); };
    p.store = std::move(store);
    p.storeFailure = production::insertFailure;
    return p;
}

void F24Production::clear(F24Form &form) const
{
    form.clear();
    form.clearLineKeys();
    form.setText(QStringLiteral("data"), m_date);
}

QList<int> F24Production::fill(F24Form &form, const QList<production::Order> &orders, QSet<int> &done) const
{
    Queues q = queues(orders);
    return fill(form, orders, done, q);
}

F24Production::Queues F24Production::queues(const QList<production::Order> &orders) const
{
    Queues q;
    for (qsizetype at = 0; at < orders.size(); ++at) {
        const production::Order &o = orders.at(at);
        const int digit = sectionDigit(o);
        const SectionRule *rule = ruleOf(digit);
        if (!rule)
            continue; // no section takes it: the run stops on it
        q.orders[digit] << at;
        if (m_cumulate && rule->code)
            if (const QString m = orderMatch(o, digit); !m.isEmpty())
                q.adding[digit][m] << at;
    }
    return q;
}

QList<int> F24Production::fill(F24Form &form, const QList<production::Order> &orders, QSet<int> &done,
                               Queues &q) const
{
    QList<int> placed;
    const auto take = [&](qsizetype at) {
        const production::Order &o = orders.at(at);
        if (done.contains(o.row) || !place(form, o))
            return;
        done.insert(o.row);
        placed << o.row;
    };
    for (const SectionRule &r : kRules) {
        const QList<qsizetype> &section = q.orders[r.digit];
        qsizetype &next = q.next[r.digit];
        // While the section has a free line, every order of it finds a line.
        for (; next < section.size() && hasFreeLine(form, r); ++next)
            take(section.at(next));
        if (!m_cumulate || !r.code || hasFreeLine(form, r))
            continue;
        // Full: only the orders adding to one of its lines still go on this form.
        for (int line = 1; line <= r.lines; ++line) {
            const auto it = q.adding[r.digit].find(lineMatch(form, r, line));
            if (it == q.adding[r.digit].end())
                continue;
            for (qsizetype at : std::as_const(*it))
                take(at);
            q.adding[r.digit].erase(it);
        }
    }
    return placed;
}

bool F24Production::isEmpty(const F24Form &form) const
{
    for (const SectionRule &r : kRules)
        for (int line = 1; line <= r.lines; ++line)
            if (occupied(form, r, line))
                return false;
    return true;
}

bool F24Production::place(F24Form &form, const production::Order &o) const
{
    const int digit = sectionDigit(o);
    const QString code = taxCode(o);
    const SectionRule *rule = ruleOf(digit);
    if (!rule)
        return false;
    const QString period = key(o).section(QLatin1Char('|'), 0, 0);
    const QString detail = o.tag.detail.trimmed();
    const production::Period four = production::fourCharacterPeriod(o.date, meseRif());
    const production::Period two = production::twoCharacterMonth(o.date, meseRif());

    for (int line = 1; line <= rule->lines; ++line) {
        const auto get = [&](const char *prefix) { return form.text(prefix, line); };
        const auto set = [&](const char *prefix, const QString &value) { form.setText(prefix, line, value); };
        const auto add = [&](const char *prefix) {
            form.addAmount(QLatin1String(prefix) + QString::number(line), o.amount);
        };
        const bool free = !occupied(form, *rule, line);
        bool matches = false;
        if (!free && m_cumulate && rule->code) {
            const QString lineKey = form.lineKey(digit, line);
            const QString lineCode = get(rule->code);
            matches = lineCode == code && keyPeriod(lineKey) == period;
            // VMCF lines carry each order's own contribution code: never summed.
            if (digit == 2)
                matches = matches && lineCode.toUpper() != QLatin1String("VMCF");
            // Regions and municipalities sum only orders of the same place.
            if (digit == 3 || digit == 4)
                matches = matches && !o.tag.detail.isEmpty()
                          && lineKey.section(QLatin1Char('|'), 1) == detail.toUpper();
        }
        if (!free && !matches)
            continue;

        switch (digit) {
        case 1:
            form.setLineKey(digit, line, key(o));
            set("er_trib", code);
            set("er_mese", four.month);
            set("er_anno", QString::number(four.year));
            add("er_imp");
            break;
        case 2: {
            form.setLineKey(digit, line, key(o));
            set("inps_sede", ente("sede_inps"));
            set("inps_contr", code.toUpper());
            const QString c = code.trimmed().toUpper();
            set("inps_matr", c == QLatin1String("VMCF")   ? o.tag.vmcfCode
                             : c == QLatin1String("DM10") ? ente("matr_inps")
                                                          : ente("cod_cococo"));
            set("inps_dam", two.month);
            set("inps_daa", QString::number(two.year));
            add("inps_imp");
            break;
        }
        case 3: {
            if (!detail.isEmpty()) {
                form.setLineKey(digit, line, key(o, detail));
                const QString reg = detail.left(3).toUpper();
                if (reg == QLatin1String("BOL"))
                    set("reg_cod", QStringLiteral("03"));
                else if (reg == QLatin1String("TRE"))
                    set("reg_cod", QStringLiteral("18"));
                if (get("reg_cod").isEmpty())
                    set("reg_cod", m_places.coregByReg.value(reg.toLower()));
            }
            form.setLineKey(digit, line, key(o, form.lineKey(digit, line).section(QLatin1Char('|'), 1)));
            set("reg_trib", code);
            set("reg_mese", four.month);
            set("reg_anno", QString::number(four.year));
            add("reg_imp");
            break;
        }
        case 4:
            form.setLineKey(digit, line, key(o, detail));
            if (!detail.isEmpty())
                set("ici_cod", m_places.municipalityByName.value(detail.toLower()));
            set("ici_trib", code);
            set("ici_mese", four.month);
            set("ici_anno", QString::number(four.year));
            add("ici_imp");
            break;
        case 5:
            set("inail_cod", ente("sede_inail"));
            set("inail_pos", ente("n_inail"));
            set("inail_cc", ente("cc_inail"));
            set("inail_n", ente("rif_inail"));
            set("inail_caus", ente("caus_inail"));
            form.setAmount(QStringLiteral("inail_imp") + QString::number(line), o.amount);
            break;
        case 6:
            form.setLineKey(digit, line, key(o));
            if (line == 1)
                form.setText(QStringLiteral("inail_ce"), ente("ente_inail2"));
            set("inail_cs", ente("sede_inail2"));
            set("inail_contr", code);
            set("inail_cp", ente("pos_inail2"));
            set("inail_dam", two.month);
            set("inail_am", two.month);
            set("inail_daa", QString::number(two.year));
            set("inail_aa", QString::number(two.year));
            add("inail_imp2");
            break;
        }
        return true;
    }
    return false;
}
