#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The whole content of the shared section, native byte order.
struct InstanceRecord
{
    quint32 window; // window handle of the instance that registered last
    qint32 count;   // instances let through that have not ended yet
};
static_assert(sizeof(InstanceRecord) == 8, "the shared section is exactly 8 bytes");

// Executable path without any '\' or '/': copies in different folders get
// different sections, so they never see each other.
QString sectionName(const QString &executablePath);

// The name one program's instances share: its path, the user running it and the
// installation folder it works on. Another user's copy on the same machine (a terminal
// server), or the same program on another installation, never counts against this one.
QString instanceKey(const QString &executablePath, const QString &user, const QString &installation);
// The user for instanceKey: the numeric id on Unix, the account (domain and name) on Windows.
QString currentUser();

// Returns true when enough instances already run and this process must stop.
// Throws std::runtime_error with the system's text when the section cannot be
// created. Registers CheckPreviousExit() to run at process end.
// A refused instance asks the running one to come to the front; the running
// one then calls the raise handler (see SetRaiseHandler).
// Call it after creating the application object: the short form uses its file
// path, and answering raise requests needs its event loop.
bool CheckPreviousInstance(quint32 window, int maxInstances);
bool CheckPreviousInstance(quint32 window, int maxInstances, const QString &executablePath);

// Gives back this instance's place and drops the section. Safe to call more than once.
void CheckPreviousExit();

// Called in the running instance when a refused one asks it to come to the front.
// Without a handler nothing happens; programs with windows install one through
// InstallWidgetRaiseHandler() from raisewindow.h.
void SetRaiseHandler(std::function<void(quint32 window)> handler);

// Current count in the section of that executable, or -1 when there is none.
// Reading a section left behind by a killed instance also clears it.
int CurrentInstanceCount(const QString &executablePath);

// Takes the lock that serialises the starts and ends of that executable's instances, as a
// start does in the middle of its check, and keeps it until HoldSectionLock(path, false).
// For tools that must be seen holding it (the guard's tests kill one that does).
bool HoldSectionLock(const QString &executablePath, bool hold);
