// libFuzzer target: the tax-code tag parser and the check over a one-order list.
#include "paymentorderlist.h"
#include "tagcheck.h"
#include "taxcodetag.h"

#include <QDate>

// Each input is decoded as UTF-8 and used twice: parsed alone, then placed as the description of a
// single order whose tags are checked with ep at its initial value and again with ep set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString field = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const TaxCodeTable codes = {{"100e", {"1", "F) ERARIO"}}, {"381e", {"3", "R) REGIONI"}},
                                {"384e", {"4", "S) ENTI LOCALI"}}, {"vmcf", {"2", "I) INPS"}}};
    const TaxCodeTagParts p = parseTaxCodeTag(field, codes);
    // A key shorter than four characters counts as a parser failure, so the trap turns it into a
    // crash the fuzzer reports.
    if (p.key.size() < 4)
        __builtin_trap();
    PaymentOrderList list({"Mandato", "DataPagamento", "DescrizionePagamento"});
    list.addRow({12, QDate(2026, 3, 16), field});
    TagCheckContext c;
    c.tables.codes = codes;
    c.tables.comuniRegions = {"laz"};
    c.tables.comuniNames = {"roma"};
    checkPaymentOrderTags(list, c);
    c.ep = true;
    checkPaymentOrderTags(list, c);
    return 0;
}
