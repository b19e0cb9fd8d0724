/*
 * Supplies what the general ArchiveEditor asks of the ordinary F24: the check of the final
 * balance, the questions and the warning before a store. An empty text means there is nothing to
 * report.
 */
#include "f24archiveeditor.h"

#include "f24archive.h"
#include "f24form.h"

F24ArchiveEditor::F24ArchiveEditor(DataModule &dm, F24Form &form, ArchiveView &view)
    : ArchiveEditor(dm, std::make_unique<F24Archive>(dm), form, view)
{
}

QString F24ArchiveEditor::balanceProblem() const
{
    // The recomputation puts 0 back into emptied amounts: only a balance never computed is empty.
    if (form().text(QStringLiteral("tot_gen")).isEmpty())
        return QStringLiteral("Verificare importi!");
    return QString();
}

QString F24ArchiveEditor::insertQuestion() const
{
    return QStringLiteral("Confermi INSERIMENTO?");
}

QString F24ArchiveEditor::updateQuestion() const
{
    return QStringLiteral("Confermi MODIFICA?");
}

QString F24ArchiveEditor::findingsWarning(const QVector<f24rules::Finding> &findings)
{
    // No findings give an empty text, not a heading with an empty list under it.
    if (findings.isEmpty())
        return QString();
    return QStringLiteral("Il modello non rispetta le tabelle ufficiali dei codici F24:\n") + f24rules::listed(findings)
           + QStringLiteral("\n\nIl modello si può memorizzare lo stesso, ma il file telematico sarà rifiutato finché "
                            "non è corretto. ")
           + f24rules::newerTableHint();
}

QString F24ArchiveEditor::storeWarning() const
{
    if (!judge)
        return QString();
    // The cast holds because the constructor accepts only an F24Form and hands that same form to
    // the base.
    return findingsWarning(judge(static_cast<const F24Form &>(form())));
}

bool F24ArchiveEditor::asksUpdate() const
{
    return ArchiveEditor::asksUpdate() && !directPrint;
}

void F24ArchiveEditor::resetFlags()
{
    // Left set, the flag would go on silencing the update question after the direct print is over.
    directPrint = false;
}
