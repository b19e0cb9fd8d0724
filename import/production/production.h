#pragma once

#include "decimal.h"
#include "fb/dberror.h"
#include "storerefused.h"
#include "taxcodetag.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <algorithm>
#include <functional>

class DataModule;
class PaymentOrderList;

// What production needs of every payment order and of the local tables, and the
// passes that turn the orders into forms: each pass fills one form with the orders
// still left, stores it in its own unit of work, and marks its orders done; a pass
// that places nothing ends the run.
namespace production {

struct Order {
    int row = 0;
    QString number;
    QDate date;   // the payment date; invalid when it can't be read
    QString dateText;
    Decimal amount;
    bool amountPayable = true; // read as an amount, not negative, not too large
    QString amountText;
    TaxCodeTagParts tag;
};

// The orders of a list, their tag read from the field the paying body names (dove_pag),
// parsed with the tax codes when codes is given, else only split. In SIDI mode the
// payment date may be eight digits yyyymmdd.
QList<Order> readOrders(const PaymentOrderList &list, const QString &dovePag, bool notesAllowed,
                        const TaxCodeTable *codes);

// Why a run can't start, or an empty message: every order left out, or payment dates
// that can't be read where the forms need them (datesNeeded false: the F24 EP of a long
// list, which reads them only to name the orders of a short list in the notes).
struct StartProblem {
    QString message;
    bool allExcluded = false;
};
StartProblem startProblem(const QList<Order> &orders, const QSet<int> &excluded, bool datesNeeded);

// The municipalities and regions the place of a tag is looked up in (lower-case keys).
struct Places {
    QHash<QString, QString> municipalityByName; // comune -> id (cadastral code)
    QHash<QString, QString> coregByReg;         // reg -> coreg of a municipality
    QHash<QString, QString> regionByName;       // regione -> id
    static Places load(DataModule &dm);          // throws DbError
};

// A message production shows, as the window shows it.
struct Message {
    enum class Kind { Information, Warning, Error } kind;
    QString text;
};
using Tell = std::function<void(const Message &)>;

// The result of a run.
struct Outcome {
    QList<int> stored;              // the numbers of the stored forms, in order
    QList<QStringList> notStored;   // the orders of each form a store refused
    QStringList left;               // orders no pass could place (the run stopped)
};

// One pass fills the form with orders not yet in done (placing marks them); gives the
// orders it placed. The store gives the new form's number or throws (DbError,
// StoreRefused); refuse, when set, names why a form must not be stored at all.
template<typename Form>
struct Passes {
    std::function<void(Form &)> clear;
    std::function<QList<int>(Form &, QSet<int> &done)> fill;
    std::function<QString(const Form &)> refuse;
    std::function<bool(const Form &)> empty; // nothing to store, nothing to say
    std::function<int(const Form &, const QList<int> &rows)> store; // rows: the orders on the form
    std::function<QString(const QString &error)> storeFailure; // the editor's words for a failed store
};

// The editor's words for a store that failed: "Inserimento non effettuabile!" and the server's text.
QString insertFailure(const QString &error);

// The orders of a form, as messages name them: "12, 15, 16".
QString numbers(const QList<Order> &orders, const QList<int> &rows);

// Runs passes until every order of orders is in done; done starts with the orders left out.
template<typename Form>
Outcome run(const QList<Order> &orders, QSet<int> done, const Passes<Form> &p, const Tell &tell)
{
    Outcome out;
    // Orders only ever become done: the first one not done moves forward, never back,
    // so asking whether all are done costs nothing per form.
    qsizetype first = 0;
    const auto allDone = [&] {
        while (first < orders.size() && done.contains(orders.at(first).row))
            ++first;
        return first == orders.size();
    };
    bool firstPass = true;
    while (!allDone()) {
        Form form;
        p.clear(form);
        // A tag that can't be split is told once, by the first pass, and counts as done:
        // on no line of any form, and (F24 EP) never named in the notes, so once mended
        // and loaded again it does not read as already sent.
        QList<int> placed;
        if (firstPass)
            for (const Order &o : orders)
                if (!done.contains(o.row) && o.tag.malformed) {
                    tell({Message::Kind::Error, tagErrorMessage(o.number)});
                    done.insert(o.row);
                    placed << o.row;
                }
        firstPass = false;
        placed += p.fill(form, done);
        std::sort(placed.begin(), placed.end());
        if (placed.isEmpty()) {
            QList<int> rows;
            for (const Order &o : orders)
                if (!done.contains(o.row))
                    rows << o.row;
            out.left = numbers(orders, rows).split(QStringLiteral(", "));
            tell({Message::Kind::Warning,
                  QStringLiteral("Produzione interrotta: nessun modello può accogliere i mandati rimasti "
                                 "(N. %1). Verificarne il codice tributo.")
                      .arg(numbers(orders, rows))});
            break;
        }
        if (p.empty && p.empty(form))
            continue;
        // The orders of a form that is not stored stay done: never produced twice in a run.
        const QString why = p.refuse ? p.refuse(form) : QString();
        if (!why.isEmpty()) {
            tell({Message::Kind::Warning, why});
            out.notStored << numbers(orders, placed).split(QStringLiteral(", "));
            continue;
        }
        const QString unplaced = QStringLiteral("\nI mandati di questo modello non sono stati prodotti: N. %1.")
                                     .arg(numbers(orders, placed));
        try {
            out.stored << p.store(form, placed);
        } catch (const StoreRefused &r) {
            tell({Message::Kind::Warning, r.text() + unplaced});
            out.notStored << numbers(orders, placed).split(QStringLiteral(", "));
        } catch (const DbError &e) {
            // The database or its disk failed, not this form: every next store would fail the
            // same way, and the clerk would read one block per form. One message, and stop.
            out.notStored << numbers(orders, placed).split(QStringLiteral(", "));
            QList<int> rows;
            for (const Order &o : orders)
                if (!done.contains(o.row))
                    rows << o.row;
            QStringList ids;
            for (int id : std::as_const(out.stored))
                ids << QString::number(id);
            QString end = QStringLiteral("\nProduzione interrotta: ")
                          + (ids.isEmpty() ? QStringLiteral("nessun modello memorizzato")
                                           : QStringLiteral("memorizzati i modelli n. ") + ids.join(QStringLiteral(", ")));
            if (!rows.isEmpty()) {
                out.left = numbers(orders, rows).split(QStringLiteral(", "));
                end += QStringLiteral("; i mandati rimasti non sono stati prodotti: N. %1").arg(numbers(orders, rows));
            }
            tell({Message::Kind::Information, p.storeFailure(e.text()) + unplaced + end + QLatin1Char('.')});
            break;
        }
    }
    return out;
}

// Four-character period of ERARIO, regions and local taxes, and two-character month of
// INPS and the other bodies, with the reference year: month minus mese_rif, January
// under the rule of the month before giving December of the year before.
struct Period {
    QString month; // "0003" or "03"
    int year;
};
Period fourCharacterPeriod(const QDate &date, int meseRif);
Period twoCharacterMonth(const QDate &date, int meseRif);

// What the production page says of the reference period the forms will carry, under
// the paying body's rule (mese_rif 1: the month before): "Periodo riportato sui
// modelli: 01/2026 — mese precedente" for an F24 EP of 02/2026; an ordinary F24 takes
// each order's own month.
QString periodCaption(bool ep, const QString &month, const QString &year, int meseRif);

// An amount added to a field's text (empty counts as nothing), in the shortest form.
QString addAmount(const QString &fieldText, const Decimal &amount);

} // namespace production

