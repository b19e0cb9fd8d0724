/*
 * Chooses the text an entry takes when the user enters it, from its column, the line's section
 * letter, the date and the paying body's row. hasEnterDefault judges by the column name alone, so
 * it may say yes where enterDefault then gives nothing. enterDefault changes no entry itself: it
 * hands back the new text, or nullopt when the entry is to stay as it is.
 */
#include "f24epdefaults.h"

#include "f24epform.h"

namespace f24ep {

namespace {

// The line of a column named prefix + line ("mm7" with "mm" gives 7); 0 otherwise.
int lineOf(const QString &column, const QString &prefix)
{
    if (!column.startsWith(prefix))
        return 0;
    bool ok = false;
    const int line = column.mid(prefix.size()).toInt(&ok);
    // The rebuilt name must match, so "mm07" gives 0 although its number reads as 7.
    return ok && line >= 1 && line <= kLines && columnName(prefix.toLatin1().constData(), line) == column ? line : 0;
}

bool isEmptyDate(const QString &t)
{
    // The slashes are what trimming leaves of a date mask with no digits.
    return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("/  /");
}

} // namespace

bool hasEnterDefault(const QString &column)
{
    return column == QLatin1String("data") || lineOf(column, QStringLiteral("mm"))
           || lineOf(column, QStringLiteral("aa")) || lineOf(column, QStringLiteral("ei"));
}

std::optional<QString> enterDefault(const QString &column, const F24EpForm &form, const QDate &today,
                                    const QVariantMap &payingBody)
{
    const QString current = form.text(column);
    if (column == QLatin1String("data")) {
        if (isEmptyDate(current))
            return today.toString(QStringLiteral("dd/MM/yyyy"));
        return std::nullopt;
    }
    const QString mm = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    const QString yyyy = QString::number(today.year());
    auto body = [&](const char *bodyColumn) { return payingBody.value(QLatin1String(bodyColumn)).toString(); };

    if (const int line = lineOf(column, QStringLiteral("mm"))) {
        // 892E gets no reference A here, just as lineDefaults drops it for the editor.
        if (!current.isEmpty() || form.text("trib", line) == QLatin1String("892E"))
            return std::nullopt;
        const QChar letter = form.letter(line);
        if (letter == QLatin1Char('N'))
            return body("caus_inail");
        if (letter == QLatin1Char('I') || letter == QLatin1Char('Q') || letter == QLatin1Char('W'))
            return mm + yyyy;
        // March gives "0003"; a line with no section yet ends here too.
        return QStringLiteral("00") + mm;
    }
    if (const int line = lineOf(column, QStringLiteral("aa"))) {
        const QChar letter = form.letter(line);
        if (letter == QLatin1Char('I'))
            return std::nullopt;
        // INPDAP and pension funds take the current period even over a typed one.
        if (letter == QLatin1Char('Q') || letter == QLatin1Char('W'))
            return mm + yyyy;
        // An empty text is an answer too: it blanks the entry, where nullopt would keep it.
        if (letter == QLatin1Char('N'))
            return QString();
        if (current.isEmpty())
            return yyyy;
        return std::nullopt;
    }
    if (const int line = lineOf(column, QStringLiteral("ei"))) {
        const QChar letter = form.letter(line);
        if (!current.isEmpty() || letter.isNull())
            return std::nullopt;
        if (letter == QLatin1Char('I'))
            return form.text("trib", line) == QLatin1String("DM10") ? body("matr_inps") : body("cod_cococo");
        if (letter == QLatin1Char('N'))
            return body("n_inail") + body("cc_inail");
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace f24ep
