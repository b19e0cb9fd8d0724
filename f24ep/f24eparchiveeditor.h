#pragma once

#include "archiveeditor.h"

class F24EpForm;

// The archive editor of the F24 EP: its checks and questions before a store, and
// what of the form counts as a change.
class F24EpArchiveEditor : public ArchiveEditor
{
public:
    F24EpArchiveEditor(DataModule &dm, F24EpForm &form, ArchiveView &view);

protected:
    QString balanceProblem() const override;
    QString insertQuestion() const override;
    QString updateQuestion() const override;
    QVariantMap meaningful(const QVariantMap &row) const override;
};
