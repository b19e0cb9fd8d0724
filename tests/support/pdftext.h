#pragma once

#include <QString>

// The text of a PDF as pdftotext reads it (layout kept), or a null string when it can't.
QString pdfText(const QString &path);
// How many pages the PDF has, from pdfinfo (on Windows, from the page tree); -1 when it can't be read.
int pdfPages(const QString &path);
