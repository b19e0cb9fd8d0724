#pragma once

#include "production.h"

class F24EpForm;

// "PRODUCI  F24  EP": every order of the list on its own line, in the list's order,
// 22 lines to a form; a line's section, body code, identification data and
// references follow from the tax code, the tag's place and the reference month.
class F24EpProduction
{
public:
    struct Settings {
        QVariantMap ente;      // the paying body's row
        TaxCodeTable codes;    // by code in lower case
        QDate reference;       // the first day of the reference month
        QString date;          // the payment date written on every form
        bool notesPerOrder;    // the list holds at most 22 orders: each is named in the notes
    };
    F24EpProduction(Settings settings, production::Places places)
        : m_s(std::move(settings)), m_places(std::move(places))
    {
    }

    // "Prima di produrre ...": why the reference month and year can't be used, or empty.
    static QString periodProblem(const QString &month, const QString &year);

    // notes: the import page's notes, which production extends and every form copies.
    void clear(F24EpForm &form, const QString &notes) const;
    // Puts the orders not in done on the form's free lines; marks them done and appends
    // each order's entry to notes (when the list is short enough).
    QList<int> fill(F24EpForm &form, const QList<production::Order> &orders, QSet<int> &done, QString &notes) const;
    // One order on the first line whose tax code is empty; false when all 22 are taken.
    bool place(F24EpForm &form, const production::Order &order) const;

    // The passes of a run over orders, each form stored by store (the editor's words when
    // it fails, its refusal of a zero balance); notes as fill takes them.
    production::Passes<F24EpForm> passes(const QList<production::Order> &orders, QString &notes,
                                         std::function<int(const F24EpForm &, const QList<int> &)> store) const;

    // The editor's own refusal of a form to store: a final balance of zero ("Verificare importi!").
    static QString refusal(const F24EpForm &form);

    // What an order's entry in the notes reads: CR "[" number " del " dd/mm/yyyy "] ".
    static QString noteEntry(const production::Order &order);

private:
    // fill from the order at from on, which moves past the orders already placed.
    QList<int> fill(F24EpForm &form, const QList<production::Order> &orders, QSet<int> &done, QString &notes,
                    qsizetype &from) const;

    Settings m_s;
    production::Places m_places;
};
