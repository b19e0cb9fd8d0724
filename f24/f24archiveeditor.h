#pragma once

#include "archiveeditor.h"

class F24Form;

// The archive editor of the ordinary F24: its checks and questions before a store,
// and the direct print of three copies.
class F24ArchiveEditor : public ArchiveEditor
{
public:
    F24ArchiveEditor(DataModule &dm, F24Form &form, ArchiveView &view);

    // Three copies print without a preview; the store between them asks nothing.
    bool directPrint = false;

protected:
    QString balanceProblem() const override;
    QString insertQuestion() const override;
    QString updateQuestion() const override;
    bool asksUpdate() const override;
    void resetFlags() override;
};
