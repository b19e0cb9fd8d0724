#pragma once

#include <QString>

class QFileDevice;

// Why a file could not be read or written, in Italian: the system's own words
// (strerror) are English whatever the desktop's language.
QString fileError(const QFileDevice &file);
