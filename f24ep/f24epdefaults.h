#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <optional>

class F24EpForm;

// What the editor puts into a control when the focus enters it: the references and
// identification data of a line by its section letter, the payment date when empty.
// today gives the month and year; payingBody is the `ente` row, read afresh by the
// caller. Nothing when the control keeps what it holds.
namespace f24ep {

std::optional<QString> enterDefault(const QString &control, const F24EpForm &form, const QDate &today,
                                    const QVariantMap &payingBody);

// Whether entering the control may change it, so the caller reads the paying body only then.
bool hasEnterDefault(const QString &control);

} // namespace f24ep
