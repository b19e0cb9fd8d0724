/*
 * Distributes payment orders over the sections and lines of F24 forms. The callbacks bundled by
 * passes clear a form, fill it, test it for emptiness and store it; filling offers each order not
 * yet done to place, which looks for a line in the order's section and writes its fields. An order
 * that finds no line stays out of the done set, so a later form can take it. With m_cumulate on,
 * an order may also join an occupied line, and the line keys kept in the form tell which period
 * and place that line stands for.
 */
#include "f24production.h"

#include "f24form.h"

namespace {

// Section digit, column and line make the field's name: 1, 4, 2 gives "edt_142".
QString field(int digit, int column, int line)
{
    return QStringLiteral("edt_%1%2%3").arg(digit).arg(column).arg(line);
}

// A line key: the order's month and year, and the region or municipality of the tag.
QString key(const production::Order &o, const QString &detail = QString())
{
    // March 2024 with detail " Bologna " gives "032024|BOLOGNA"; without a detail, "032024|".
    return o.date.toString(QStringLiteral("MMyyyy")) + QLatin1Char('|') + detail.trimmed().toUpper();
}

QString keyPeriod(const QString &k)
{
    return k.section(QLatin1Char('|'), 0, 0);
}

struct SectionRule {
    int digit;
    int lines;
    int occupancy; // the field column whose emptiness makes a line free
};

// {3, 4, 2} reads: section 3 has four lines, each free while its column 2 is empty. The occupancy
// column must be one that place fills, since a line empty there is taken as free and written
// again.
const SectionRule kRules[] = {{1, 6, 1}, {2, 4, 2}, {3, 4, 2}, {4, 4, 2}, {5, 3, 1}, {6, 2, 3}};

} // namespace

production::Passes<F24Form> F24Production::passes(const QList<production::Order> &orders,
                                                  std::function<int(const F24Form &)> store) const
{
    production::Passes<F24Form> p;
    p.clear = [this](F24Form &f) { clear(f); };
    // The orders are captured by reference and this object by pointer: both must stay alive as
    // long as the returned passes are used.
    p.fill = [this, &orders](F24Form &f, QSet<int> &done) { return fill(f, orders, done); };
    p.empty = [this](const F24Form &f) { return isEmpty(f); };
    p.store = std::move(store);
    p.storeFailure = production::insertFailure;
    return p;
}

void F24Production::clear(F24Form &form) const
{
    form.clearFields();
    form.clearLineKeys();
    // Written after the clearing, so each form starts with the same date. isEmpty doesn't look at
    // this field: a form holding only the date still counts as empty.
    form.setText(QStringLiteral("mke_data"), m_date);
}

QList<int> F24Production::fill(F24Form &form, const QList<production::Order> &orders, QSet<int> &done) const
{
    QList<int> placed;
    for (const production::Order &o : orders) {
        // The row identifies an order: once it is in the set, a further order with the same row is
        // skipped.
        if (done.contains(o.row))
            continue;
        // A full section doesn't end the loop, as later orders may belong to a section that still
        // has room.
        if (place(form, o)) {
            done.insert(o.row);
            placed << o.row;
        }
    }
    // Only the rows placed by this call, while the done set grows from form to form.
    return placed;
}

bool F24Production::isEmpty(const F24Form &form) const
{
    for (const SectionRule &r : kRules)
        for (int line = 1; line <= r.lines; ++line)
            if (!form.text(field(r.digit, r.occupancy, line)).isEmpty())
                return false;
    return true;
}

bool F24Production::place(F24Form &form, const production::Order &o) const
{
    // Counting from 0, character 4 is the section and the code starts at 6: a key like
    // "F24-3-3802" gives 3 and "3802". A character that isn't a digit converts to 0, which no rule
    // has, and the order is refused.
    const int digit = o.tag.key.mid(4, 1).toInt();
    const QString code = o.tag.key.mid(6);
    const SectionRule *rule = nullptr;
    for (const SectionRule &r : kRules)
        if (r.digit == digit)
            rule = &r;
    if (!rule)
        return false;
    const QString section = QString::number(digit);
    const QString period = key(o).section(QLatin1Char('|'), 0, 0);
    const QString detail = o.tag.detail.trimmed();
    const production::Period four = production::fourCharacterPeriod(o.date, meseRif());
    const production::Period two = production::twoCharacterMonth(o.date, meseRif());

    // The first line that is free or matches is taken. Lines fill from the top, so a matching line
    // is met before the first free one.
    for (int line = 1; line <= rule->lines; ++line) {
        const auto f = [&](int column) { return field(digit, column, line); };
        const bool free = form.text(f(rule->occupancy)).isEmpty();
        bool matches = false;
        if (!free && m_cumulate) {
            const QString lineKey = form.lineKey(section, line);
            const bool samePeriod = keyPeriod(lineKey) == period;
            switch (digit) {
            case 1:
                matches = form.text(f(1)) == code && samePeriod;
                break;
            case 2:
                // VMCF lines carry each order's own contribution code: never summed.
                matches = form.text(f(2)) == code && samePeriod && form.text(f(2)).toUpper() != QLatin1String("VMCF");
                break;
            case 3:
            case 4:
                // The place must agree too, ignoring case and outer spaces: "Bologna" joins a line
                // keyed BOLOGNA, "Modena" needs another. An order without a detail never joins a
                // line.
                matches = form.text(f(2)) == code && samePeriod && !o.tag.detail.isEmpty()
                          && lineKey.section(QLatin1Char('|'), 1) == detail.toUpper();
                break;
            case 6:
                matches = form.text(f(3)) == code && samePeriod;
                break;
            default: // INAIL orders are never summed
                break;
            }
        }
        if (!free && !matches)
            continue;

        switch (digit) {
        case 1:
            form.setLineKey(section, line, key(o));
            form.setText(f(1), code);
            form.setText(f(2), four.month);
            form.setText(f(3), QString::number(four.year));
            form.setText(f(4), production::addAmount(form.text(f(4)), o.amount));
            break;
        case 2: {
            form.setLineKey(section, line, key(o));
            form.setText(f(1), ente("sede_inps"));
            form.setText(f(2), code.toUpper());
            const QString c = code.trimmed().toUpper();
            // VMCF takes the order's own code, DM10 the body's matr_inps, and the remaining codes
            // its cod_cococo.
            form.setText(f(3), c == QLatin1String("VMCF") ? o.tag.vmcfCode
                               : c == QLatin1String("DM10") ? ente("matr_inps")
                                                            : ente("cod_cococo"));
            form.setText(f(4), two.month);
            form.setText(f(5), QString::number(two.year));
            form.setText(f(8), production::addAmount(form.text(f(8)), o.amount));
            break;
        }
        case 3: {
            if (!detail.isEmpty()) {
                form.setLineKey(section, line, key(o, detail));
                // Three letters select the region. BOL and TRE have fixed codes; others are looked
                // up in lower case, "Lombardia" as "lom".
                const QString reg = detail.left(3).toUpper();
                if (reg == QLatin1String("BOL"))
                    form.setText(f(1), QStringLiteral("03"));
                else if (reg == QLatin1String("TRE"))
                    form.setText(f(1), QStringLiteral("18"));
                // A code already in the field is kept, as when an order is added to an occupied
                // line.
                if (form.text(f(1)).isEmpty())
                    form.setText(f(1), m_places.coregByReg.value(reg.toLower()));
            }
            // Records the period even for an order without a detail; the place part is read back
            // from the line and kept.
            form.setLineKey(section, line, key(o, form.lineKey(section, line).section(QLatin1Char('|'), 1)));
            form.setText(f(2), code);
            form.setText(f(3), four.month);
            form.setText(f(4), QString::number(four.year));
            form.setText(f(5), production::addAmount(form.text(f(5)), o.amount));
            break;
        }
        case 4:
            form.setLineKey(section, line, key(o, detail));
            // Unlike regions, municipalities are looked up by their whole name, in lower case.
            if (!detail.isEmpty())
                form.setText(f(1), m_places.municipalityByName.value(detail.toLower()));
            form.setText(f(2), code);
            form.setText(f(3), four.month);
            form.setText(f(4), QString::number(four.year));
            form.setText(f(5), production::addAmount(form.text(f(5)), o.amount));
            break;
        case 5:
            form.setText(f(1), ente("sede_inail"));
            form.setText(f(2), ente("n_inail"));
            form.setText(f(3), ente("cc_inail"));
            form.setText(f(4), ente("rif_inail"));
            form.setText(f(5), ente("caus_inail"));
            // Set and not added: this section has no matching rule, so the line was free.
            form.setText(f(6), o.amount.toShortString(QLatin1Char(',')));
            break;
        case 6:
            form.setLineKey(section, line, key(o));
            // This field is filled with the first line only; the columns below repeat on each
            // line.
            if (line == 1)
                form.setText(QStringLiteral("edt_611"), ente("ente_inail2"));
            form.setText(f(2), ente("sede_inail2"));
            form.setText(f(3), code);
            form.setText(f(4), ente("pos_inail2"));
            form.setText(f(5), two.month);
            form.setText(f(7), two.month);
            form.setText(f(6), QString::number(two.year));
            form.setText(f(8), QString::number(two.year));
            form.setText(f(9), production::addAmount(form.text(f(9)), o.amount));
            break;
        }
        return true;
    }
    // All the section's lines are taken and none matches: the caller leaves the order for another
    // form.
    return false;
}
