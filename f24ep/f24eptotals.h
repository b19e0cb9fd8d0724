#pragma once

#include "decimal.h"

#include <QStringList>

#include <optional>

// The F24 EP totals as the editor keeps them: a change in any of the 22 amount (or
// credit) fields sets every empty one of them to "0" and sums them; the balance is
// the amounts' total less the credits'. Totals read with two decimals and no
// thousands points ("1234,50").
namespace f24ep {

// Fills the empty fields with "0" and gives their sum; nothing when a field holds
// what is not an Italian amount (the totals then stay as they were).
std::optional<Decimal> sumFields(QStringList &fields);

QString totalText(const Decimal &total);

struct TotalsText {
    QString debit, credit, balance; // tot_deb, tot_cred, tot_imp
};
// After a change of an amount (credits false) or a credit (credits true): the three
// totals from the fields, the other kind's total taken as it reads. False when a
// field is not an amount; fields and totals are then left as they were.
bool recompute(QStringList &changedKind, bool credits, TotalsText &totals);

} // namespace f24ep
