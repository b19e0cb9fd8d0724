/*
 * Fills F24 EP forms from a list of orders, one order to a line. passes bundles the steps of a run
 * as callbacks: clear prepares a form, fill puts orders on it through place, and refusal and store
 * decide what becomes of it. place returning false means the form is full, which ends fill; the
 * orders left over wait in the list for the next form. The notes text is shared by the whole run,
 * and clear and fill both copy it to the form.
 */
#include "f24epproduction.h"

#include "f24epform.h"
#include "f24eplines.h"
#include "formats.h"

#include <memory>

namespace {

constexpr int kNotesLimit = 1200;

} // namespace

QString F24EpProduction::periodProblem(const QString &month, const QString &year)
{
    const QString missing = QStringLiteral("Prima di produrre il modulo F24 indicare mese e anno di riferimento");
    if (month.trimmed().isEmpty() || year.trimmed().isEmpty())
        return missing;
    bool okMonth = false, okYear = false;
    const int m = month.trimmed().toInt(&okMonth);
    const int y = year.trimmed().toInt(&okYear);
    // toInt accepts "24" and QDate takes it as a real year, so the 1900 floor is what refuses a
    // two-digit year. A month of 0 or 13 fails in QDate.
    if (!okMonth || !okYear || !QDate(y, m, 1).isValid() || y < 1900)
        return missing;
    return QString();
}

production::Passes<F24EpForm> F24EpProduction::passes(const QList<production::Order> &orders, QString &notes,
                                                      std::function<int(const F24EpForm &, const QList<int> &)> store) const
{
    production::Passes<F24EpForm> p;
    // The callbacks hold this, orders and notes by pointer or reference, so all three must outlive
    // the returned passes.
    p.clear = [this, &notes](F24EpForm &f) { clear(f, notes); };
    // The position is shared through a pointer so that it lasts from one form to the next, and
    // copies of the callback move the same one.
    auto from = std::make_shared<qsizetype>(0);
    p.fill = [this, &orders, &notes, from](F24EpForm &f, QSet<int> &done) { return fill(f, orders, done, notes, *from); };
    p.refuse = &F24EpProduction::refusal;
    p.store = std::move(store);
    p.storeFailure = production::insertFailure;
    return p;
}

QString F24EpProduction::refusal(const F24EpForm &form)
{
    const std::optional<Decimal> balance = form.amount(QStringLiteral("tot_imp"));
    // A balance that can't be read is refused just like a zero one.
    return !balance || balance->isZero() ? QStringLiteral("Verificare importi!") : QString();
}

QString F24EpProduction::noteEntry(const production::Order &o)
{
    return QStringLiteral("\r[") + o.number + QStringLiteral(" del ") + o.date.toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral("] ");
}

void F24EpProduction::clear(F24EpForm &form, const QString &notes) const
{
    form.clear(QDate::currentDate());
    form.setText(QStringLiteral("data"), m_s.date);
    form.setText(QStringLiteral("note"), notes.left(kNotesLimit));
}

QList<int> F24EpProduction::fill(F24EpForm &form, const QList<production::Order> &orders, QSet<int> &done,
                                 QString &notes) const
{
    // A call from outside starts at the first order each time; done alone keeps placed orders from
    // going on twice.
    qsizetype from = 0;
    return fill(form, orders, done, notes, from);
}

QList<int> F24EpProduction::fill(F24EpForm &form, const QList<production::Order> &orders, QSet<int> &done,
                                 QString &notes, qsizetype &from) const
{
    // Orders take lines in the list's order: those before from are placed already, and
    // once the form is full no order after it can go on this form.
    while (from < orders.size() && done.contains(orders.at(from).row))
        ++from;
    QList<int> placed;
    for (qsizetype i = from; i < orders.size(); ++i) {
        const production::Order &o = orders.at(i);
        if (done.contains(o.row))
            continue;
        if (!place(form, o))
            break;
        // Marked only once place has succeeded, so an order that found no line stays available for
        // the next form.
        done.insert(o.row);
        placed << o.row;
        if (m_s.notesPerOrder) {
            notes += noteEntry(o);
            if (notes.size() >= kNotesLimit)
                notes.clear();
            if (!notes.isEmpty())
                form.setText(QStringLiteral("note"), notes.left(kNotesLimit));
        }
    }
    return placed;
}

bool F24EpProduction::place(F24EpForm &form, const production::Order &o) const
{
    const int line = form.firstFreeLine();
    if (line == 0)
        return false;
    const QString code = o.tag.code;
    // For VMCF the contribution code stands in for the place in the lookups below.
    const QString place = code == QLatin1String("VMCF") ? o.tag.vmcfCode : o.tag.detail;
    auto body = [&](const char *column) { return m_s.ente.value(QLatin1String(column)).toString(); };

    // The table's keys are in lower case, hence toLower. An unknown code doesn't stop the order:
    // its line gets the error text as section, and the letter is taken from that text.
    const auto found = m_s.codes.constFind(code.toLower());
    const QString section = found != m_s.codes.constEnd() ? found->sezione.toUpper() : QStringLiteral("*** ERRORE ***");
    const QChar letter = f24ep::sectionLetter(section);
    form.setText("sez", line, section);
    form.setText("trib", line, code);

    // The body code: the place as a municipality, then as a region; the offices of I, N, Q instead.
    QString ente = form.text("ente", line);
    // With no place the line keeps the body code it already has. With one, the error text stays
    // unless a lookup finds the name; a name in both tables ends up with the region's code, as
    // that lookup comes second.
    if (!place.trimmed().isEmpty()) {
        ente = QStringLiteral("**ERRORE**");
        const QString p = place.trimmed().toLower();
        if (m_places.municipalityByName.contains(p))
            ente = m_places.municipalityByName.value(p);
        if (m_places.regionByName.contains(p)) {
            const QString id = m_places.regionByName.value(p);
            // Region ids are padded to two digits: "5" becomes "05".
            ente = id.size() == 1 ? QStringLiteral("0") + id : id;
        }
    }
    // The period comes from the reference month, not from the order's own date, so it is the same
    // for every order of the run.
    const production::Period period =
        production::fourCharacterPeriod(m_s.reference, m_s.ente.value(QStringLiteral("mese_rif")).toInt());
    const int month = period.month.right(2).toInt();
    const f24ep::LineDefaults d = f24ep::lineDefaults(letter, code, m_s.ente, month, period.year, false);
    // A body code set by the section's defaults wins over the one found from the place.
    if (d.ente)
        ente = *d.ente;
    form.setText("ente", line, ente);
    if (letter == QLatin1Char('I'))
        form.setText("ei", line, code == QLatin1String("VMCF") ? o.tag.vmcfCode : *d.ei);
    else if (letter == QLatin1Char('N'))
        form.setText("ei", line, body("n_inail") + body("cc_inail"));
    // Any other letter takes letter F's references.
    form.setText("mm", line, d.mm.value_or(period.month));
    // The year follows the source of the month: with a default month it is the default year or
    // blank, never the reference year.
    form.setText("aa", line, d.mm ? d.aa.value_or(QString()) : QString::number(period.year));

    form.addAmount(line, o.amount);
    return true;
}
