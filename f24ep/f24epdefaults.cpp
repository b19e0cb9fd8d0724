#include "f24epdefaults.h"

#include "f24epform.h"

namespace f24ep {

namespace {

// The line of a control named prefix + line ("edt_mm7" with "edt_mm" gives 7); 0 otherwise.
int lineOf(const QString &control, const QString &prefix)
{
    if (!control.startsWith(prefix))
        return 0;
    bool ok = false;
    const int line = control.mid(prefix.size()).toInt(&ok);
    return ok && line >= 1 && line <= kLines ? line : 0;
}

QString lineText(const F24EpForm &form, const char *prefix, int line)
{
    return form.text(QStringLiteral("edt_") + QLatin1String(prefix) + QString::number(line));
}

bool isEmptyDate(const QString &t)
{
    return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("/  /");
}

} // namespace

bool hasEnterDefault(const QString &control)
{
    return control == QLatin1String("mke_dataep") || lineOf(control, QStringLiteral("edt_mm"))
           || lineOf(control, QStringLiteral("edt_aa")) || lineOf(control, QStringLiteral("edt_ei"));
}

std::optional<QString> enterDefault(const QString &control, const F24EpForm &form, const QDate &today,
                                    const QVariantMap &payingBody)
{
    const QString current = form.text(control);
    if (control == QLatin1String("mke_dataep")) {
        if (isEmptyDate(current))
            return today.toString(QStringLiteral("dd/MM/yyyy"));
        return std::nullopt;
    }
    const QString mm = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    const QString yyyy = QString::number(today.year());
    auto body = [&](const char *column) { return payingBody.value(QLatin1String(column)).toString(); };

    if (const int line = lineOf(control, QStringLiteral("edt_mm"))) {
        if (!current.isEmpty() || lineText(form, "trib", line) == QLatin1String("892E"))
            return std::nullopt;
        const QChar letter = form.letter(line);
        if (letter == QLatin1Char('N'))
            return body("caus_inail");
        if (letter == QLatin1Char('I') || letter == QLatin1Char('Q') || letter == QLatin1Char('W'))
            return mm + yyyy;
        return QStringLiteral("00") + mm;
    }
    if (const int line = lineOf(control, QStringLiteral("edt_aa"))) {
        const QChar letter = form.letter(line);
        if (letter == QLatin1Char('I'))
            return std::nullopt;
        // INPDAP and pension funds take the current period even over a typed one.
        if (letter == QLatin1Char('Q') || letter == QLatin1Char('W'))
            return mm + yyyy;
        if (letter == QLatin1Char('N'))
            return QString();
        if (current.isEmpty())
            return yyyy;
        return std::nullopt;
    }
    if (const int line = lineOf(control, QStringLiteral("edt_ei"))) {
        const QChar letter = form.letter(line);
        if (!current.isEmpty() || letter.isNull())
            return std::nullopt;
        if (letter == QLatin1Char('I'))
            return lineText(form, "trib", line) == QLatin1String("DM10") ? body("matr_inps") : body("cod_cococo");
        if (letter == QLatin1Char('N'))
            return body("n_inail") + body("cc_inail");
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace f24ep
