#pragma once

#include <QString>

#include <stdexcept>

// The one base of the program's failures: each carries the text the user is shown,
// so whoever catches one it did not expect can still say what went wrong.
class VersiaError : public std::runtime_error
{
public:
    explicit VersiaError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};
