#pragma once

#include <QString>

class QApplication;

// What a desktop needs to know of a windowed program: the entry its windows belong to
// (it.scuola.versia.desktop) and the icon they carry, from the sizes built into it.
void setProgramIdentity(QApplication &app, const QString &desktopEntry, const QString &iconName);

// "PROGRAM --version" answers on standard output and starts no window: true when it did.
// Read before the application exists, so it needs no display.
bool answeredVersion(int argc, char *argv[], const char *program);
