#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <optional>

class F24EpForm;

// What an entry of the form takes when the user enters it: the references and
// identification data of a line by its section letter, the payment date when empty.
// today gives the month and year; payingBody is the `ente` row, read afresh by the
// caller. Nothing when the entry keeps what it holds.
namespace f24ep {

std::optional<QString> enterDefault(const QString &column, const F24EpForm &form, const QDate &today,
                                    const QVariantMap &payingBody);

// Whether entering the column may change it, so the caller reads the paying body only then.
bool hasEnterDefault(const QString &column);

} // namespace f24ep
