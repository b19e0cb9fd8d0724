#pragma once

#include "paymentorderlist.h"

#include <QList>
#include <QStringList>

#include <xlsxwriter.h>

// SIDI exports as the tests write them, and the order numbers of a loaded list.

struct SidiOrder {
    int number;
    double amount;
    const char *description;
    int yyyymmdd = 0; // the date as eight digits; 0: a date cell, 16/03/2026
};

// One worksheet: NUMERO, IMPORTO, DATA, CREDITORE, DESCRIZIONE. A commitments sheet heads
// the amount "IMPORTO TOTALE" and holds its numbers as text, as SIDI writes them.
void writeSidiSheet(lxw_workbook *wb, const char *name, const QList<SidiOrder> &orders, const char *creditor,
                    bool commitments = false);

QStringList orderNumbers(const PaymentOrderList &list);
