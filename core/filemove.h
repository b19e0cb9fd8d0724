#pragma once

#include <QString>

namespace filemove {

// Puts `from` in place of `to` in one step, replacing what was there: the name never
// points at a half-written file. Never falls back to copying.
bool replace(const QString &from, const QString &to);

// The same file, also through another name (a hard link).
bool sameFile(const QString &a, const QString &b);

} // namespace filemove
