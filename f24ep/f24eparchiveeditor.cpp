/*
 * Adapts the general archive editor to F24 EP forms: it supplies their archive, the check on the
 * total, the two confirmation questions and the rule for which fields of a row count as content.
 */
#include "f24eparchiveeditor.h"

#include "f24eparchive.h"
#include "f24epform.h"
#include "f24eplines.h"

F24EpArchiveEditor::F24EpArchiveEditor(DataModule &dm, F24EpForm &form, ArchiveView &view)
    : ArchiveEditor(dm, std::make_unique<F24EpArchive>(dm), form, view)
{
}

QString F24EpArchiveEditor::balanceProblem() const
{
    // Amounts and credits that cancel out pay nothing: no form.
    const std::optional<Decimal> balance = form().amount(QStringLiteral("tot_imp"));
    // A missing total is refused like a zero one: 100,00 of amounts against 100,00 of credits
    // leaves nothing to pay.
    if (!balance || balance->isZero())
        return QStringLiteral("Verificare importi!");
    return QString();
}

QString F24EpArchiveEditor::insertQuestion() const
{
    return QStringLiteral("Confermi Data Versamento ") + form().text(QStringLiteral("data")) + QStringLiteral("?");
}

QString F24EpArchiveEditor::updateQuestion() const
{
    return QStringLiteral("Confermi MODIFICA?\nP.S. data versamento ") + form().text(QStringLiteral("data"));
}

// The references and identification data that entering the fields of an unused
// line proposes are nothing the user would miss.
QVariantMap F24EpArchiveEditor::meaningful(const QVariantMap &row) const
{
    QVariantMap r = row;
    for (int line = 1; line <= f24ep::kLines; ++line) {
        const QString n = QString::number(line);
        // A missing value or a zero Decimal counts as zero; a value of another type counts as
        // filled, so the line keeps its fields.
        const auto zero = [&](const char *prefix) {
            const QVariant v = r.value(QLatin1String(prefix) + n);
            return !v.isValid() || (v.userType() == qMetaTypeId<Decimal>() && v.value<Decimal>().isZero());
        };
        // All three must be blank: a line with only mm and aa filled loses them, while one with a
        // code but no amount stays whole. Only the copy changes, not the caller's row.
        if (r.value(QStringLiteral("trib") + n).toString().isEmpty() && zero("imp") && zero("cred"))
            for (const char *p : {"mm", "aa", "ei"})
                r.remove(QLatin1String(p) + n);
    }
    return r;
}
