/*
 * Declares the implementation of the dialog interface that shows real windows; it adds no state of
 * its own.
 */
#pragma once

#include "dialogs.h"

// The real boxes: QMessageBox, QInputDialog, QFileDialog.
class QtDialogs : public Dialogs
{
public:
    void message(const QString &text, Icon icon, const QString &caption = QString()) override;
    bool question(const QString &text, const QString &caption = QString(), Default def = Default::Yes) override;
    // No value means cancelled; an empty string is a valid answer.
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value = QString()) override;
    // Cancelling gives an empty path.
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &proposed, const QString &filter) override;
};
