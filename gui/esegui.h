#pragma once

#include <QString>

// Opens a program, a document or an address with the desktop's default action.
// With wait set, returns only when the started process ends. False when nothing
// could be started (no program for the document's kind, no desktop opener).
bool esegui(const QString &file, bool wait);
