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

bool F24ArchiveEditor::asksUpdate() const
{
    return ArchiveEditor::asksUpdate() && !directPrint;
}

void F24ArchiveEditor::resetFlags()
{
    directPrint = false;
}
