#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "f24rules.h"

// Reads back a telematic file, ordinary F24 (either layout) or F24 EP, one or more
// forms, and finds what the tax authority's checker would refuse: record lengths and
// line ends, record order and counts, totals against their lines, signs, dates, tax
// codes and IBAN check digits, characters outside printable Windows-1252.
namespace telematiccheck {

struct Finding {
    int record;   // from 1, in file order
    int position; // from 1, within the record
    QString text; // Italian

    // "record 3 position 1793: ..."
    QString line() const;
};

// The authority's tables an ordinary F24's lines are judged by (f24rules.h).
struct Rules {
    const officialcodes::Tables &tables;
    const f24rules::Territory &territory;
};

// The findings in file order; none for a sound file. Without rules the lines' codes are
// not judged.
QList<Finding> check(const QByteArray &file, const Rules *rules = nullptr);

} // namespace telematiccheck
