#pragma once

#include <QString>

#include <optional>

// What "COPIA" and a click in the list do with the chosen line of the tax-code list.
namespace copyroutine {

// The tag of a line: from its first "$" to its last, both included; nothing when
// the line holds fewer than two "$".
std::optional<QString> tagOfLine(const QString &line);
// The text put on the clipboard: "(Codice: " + tag + ")".
QString clipboardText(const QString &tag);
// The message after "COPIA": the tag, how to paste it, and what to replace in it
// (COMUNE, CODICE) when the tag ends with one of those words.
QString message(const QString &tag);

} // namespace copyroutine
