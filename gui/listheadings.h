#pragma once

#include <QString>

// The headings of the table lists in words, by column (lower case); an empty text
// for a column they don't name, which then shows its own name.
namespace listheadings {

QString taxCodes(const QString &column);       // modalita
QString municipalities(const QString &column); // comuni
QString regions(const QString &column);        // regioni

} // namespace listheadings
