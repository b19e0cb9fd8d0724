#pragma once

#include "production.h"

class F24Form;

// "Produci F24": the orders of a list on ordinary F24 forms. Each order goes to the
// section its tax code names, on the first free line, or, when the user cumulates,
// onto the line of the same code and period (and region or municipality); a section
// with no line left sends the order to the next form.
class F24Production
{
public:
    // ente: the paying body's row; date: the payment date written on every form.
    F24Production(QVariantMap ente, production::Places places, bool cumulate, QString date)
        : m_ente(std::move(ente)), m_places(std::move(places)), m_cumulate(cumulate), m_date(std::move(date))
    {
    }

    // A cleared form with the payment date.
    void clear(F24Form &form) const;
    // Places every order not in done that finds a line; marks them done; gives them.
    QList<int> fill(F24Form &form, const QList<production::Order> &orders, QSet<int> &done) const;
    // The passes of a run over orders, each form stored by store (the editor's words
    // when it fails).
    production::Passes<F24Form> passes(const QList<production::Order> &orders,
                                       std::function<int(const F24Form &, const QList<int> &)> store) const;

    // No line of any section holds an order (its orders were all told as unreadable).
    bool isEmpty(const F24Form &form) const;
    // One order on the form; false when its section has no line for it.
    bool place(F24Form &form, const production::Order &order) const;

private:
    // The orders still to place, by section, as positions in the list: a pass takes a
    // section's orders while it has a free line and then, when cumulating, those that
    // add to one of its lines, never looking again at orders placed before.
    struct Queues {
        QList<qsizetype> orders[7];                     // by section digit, in the list's order
        qsizetype next[7] = {};                          // the first that may still be left
        QHash<QString, QList<qsizetype>> adding[7];     // cumulation: line match -> orders
    };
    Queues queues(const QList<production::Order> &orders) const;
    QList<int> fill(F24Form &form, const QList<production::Order> &orders, QSet<int> &done, Queues &q) const;

    QString ente(const char *column) const { return m_ente.value(QLatin1String(column)).toString(); }
    int meseRif() const { return m_ente.value(QStringLiteral("mese_rif")).toInt(); }

    QVariantMap m_ente;
    production::Places m_places;
    bool m_cumulate;
    QString m_date;
};
