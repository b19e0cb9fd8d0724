#pragma once

#include "versiaerror.h"

#include <QString>
#include <QVector>
#include <stdexcept>

// A database failure with the server's own text, so screens can show
// "their fixed line" + line break + what the server said.
class DbError : public VersiaError
{
public:
    explicit DbError(const QString &text, const QVector<qint64> &codes = {}) : VersiaError(text), m_codes(codes) {}

    const QVector<qint64> &codes() const { return m_codes; }
    bool hasCode(qint64 code) const { return m_codes.contains(code); }

    // A no-wait transaction met a row held by another transaction.
    bool isLockConflict() const;
    // Work of another attachment got in the way (a row or a definition held, the same
    // definition committed meanwhile): the statement may succeed when tried again.
    bool isConcurrencyConflict() const;
    // Another process (a program with the embedded engine, or a server) holds the file.
    bool isDatabaseInUse() const;
    // The server's words, with what they mean for the user first when they are among the
    // ones an office meets (another workstation holding the data, a lost connection, a
    // database shut down, a full disk); otherwise the server's words alone.
    QString explained() const;
    // The server took the connection but did not answer within the connect timeout.
    bool isNoAnswer() const { return m_noAnswer; }
    void setNoAnswer() { m_noAnswer = true; }
    // The Windows error code the engine met on a file, 0 for none.
    qint64 windowsError() const { return m_windowsError; }
    void setWindowsError(qint64 code) { m_windowsError = code; }

private:
    QVector<qint64> m_codes;
    qint64 m_windowsError = 0;
    bool m_noAnswer = false;
};
