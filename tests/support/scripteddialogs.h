#pragma once

#include "dialogs.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// Dialogs for tests: records every box with its exact text and answers from a script.
// Questions take bools, inputs take QString (or an invalid QVariant for Cancel),
// file choices take QString. A box asked with no answer left is noted in `unexpected`
// and gets No / Cancel / no file.
class ScriptedDialogs : public Dialogs
{
public:
    struct Call {
        QString kind; // "message", "question", "input", "open", "save"
        QString text;
        Icon icon = Icon::None;
        QString caption;
        bool defaultNo = false; // a question whose Enter answers No
    };

    ScriptedDialogs() { install(this); }
    ~ScriptedDialogs() override { install(nullptr); }

    QList<Call> calls;
    QList<QVariant> answers;
    QStringList unexpected;

    void message(const QString &text, Icon icon, const QString &caption = QString()) override;
    bool question(const QString &text, const QString &caption = QString(), Default def = Default::Yes) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value = QString()) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &proposed, const QString &filter) override;

    QStringList texts() const;
    void clear() { calls.clear(); answers.clear(); unexpected.clear(); }

private:
    QVariant next(const QString &what);
};
