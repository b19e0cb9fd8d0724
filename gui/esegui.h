#pragma once

#include <QString>

// Opens a program, a document or an address with the desktop's default action.
// With wait set, returns only when the started process ends. Failures are silent:
// the callers have nothing better to offer than the desktop's own feedback.
void esegui(const QString &file, bool wait);
