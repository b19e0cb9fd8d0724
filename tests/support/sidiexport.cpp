/*
 * Writes order sheets with libxlsxwriter and reads the order numbers back from a loaded list, so a
 * test can compare the two. The caller owns the workbook and must close it, as the file is written
 * at that point.
 */
#include "sidiexport.h"

#include <QByteArray>

void writeSidiSheet(lxw_workbook *wb, const char *name, const QList<SidiOrder> &orders, const char *creditor,
                    bool commitments)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, name);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    const char *header[] = {"NUMERO", commitments ? "IMPORTO TOTALE" : "IMPORTO", "DATA", "CREDITORE", "DESCRIZIONE"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
    lxw_row_t row = 1;
    for (const SidiOrder &o : orders) {
        // A text cell and a numeric cell reach the reader as different types, so both forms are
        // needed.
        if (commitments)
            worksheet_write_string(ws, row, 0, QByteArray::number(o.number).constData(), nullptr);
        else
            worksheet_write_number(ws, row, 0, o.number, nullptr);
        worksheet_write_number(ws, row, 1, o.amount, nullptr);
        // Eight digits go in as a plain number, such as 20260316, with no date format.
        if (o.yyyymmdd) {
            worksheet_write_number(ws, row, 2, o.yyyymmdd, nullptr);
        } else {
            lxw_datetime d = {2026, 3, 16, 0, 0, 0};
            worksheet_write_datetime(ws, row, 2, &d, date);
        }
        worksheet_write_string(ws, row, 3, creditor, nullptr);
        worksheet_write_string(ws, row, 4, o.description, nullptr);
        ++row;
    }
}

QStringList orderNumbers(const PaymentOrderList &list)
{
    QStringList n;
    for (int r = 0; r < list.rowCount(); ++r)
        n << list.orderNumber(r);
    return n;
}
