#pragma once

#include "archiveeditor.h"
#include "f24rules.h"

#include <functional>

class F24Form;

// The archive editor of the ordinary F24: its checks and questions before a store,
// and the direct print of three copies.
class F24ArchiveEditor : public ArchiveEditor
{
public:
    F24ArchiveEditor(DataModule &dm, F24Form &form, ArchiveView &view);

    // Three copies print without a preview; the store between them asks nothing.
    bool directPrint = false;
    // The authority's rules for the form on screen, when the page has its tables.
    std::function<QVector<f24rules::Finding>(const F24Form &)> judge;

    // One warning naming each line the tables find fault with, or an empty text.
    static QString findingsWarning(const QVector<f24rules::Finding> &findings);

protected:
    QString balanceProblem() const override;
    QString insertQuestion() const override;
    QString updateQuestion() const override;
    QString storeWarning() const override;
    bool asksUpdate() const override;
    void resetFlags() override;
};
