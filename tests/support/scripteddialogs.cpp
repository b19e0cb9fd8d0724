/*
 * Plays the user for code that opens dialogs. Each box is added to calls before its answer is
 * sought, so one left unanswered is recorded too. Questions, inputs and file choices draw on one
 * queue, so answers must be listed in the order the boxes appear; messages take none.
 */
#include "scripteddialogs.h"

QVariant ScriptedDialogs::next(const QString &what)
{
    // The invalid QVariant turns into false or an empty string in the callers.
    if (answers.isEmpty()) {
        unexpected << what;
        return QVariant();
    }
    return answers.takeFirst();
}

void ScriptedDialogs::message(const QString &text, Icon icon, const QString &caption)
{
    calls << Call{QStringLiteral("message"), text, icon, caption};
}

bool ScriptedDialogs::question(const QString &text, const QString &caption, Default def)
{
    calls << Call{QStringLiteral("question"), text, Icon::Question, caption, def == Default::No};
    return next(text).toBool();
}

std::optional<QString> ScriptedDialogs::input(const QString &caption, const QString &prompt, const QString &)
{
    calls << Call{QStringLiteral("input"), prompt, Icon::None, caption};
    const QVariant v = next(prompt);
    // An empty string is a valid answer and counts as text entered, not as Cancel.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &, const QString &)
{
    calls << Call{QStringLiteral("open"), caption, Icon::None, caption};
    return next(caption).toString();
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &proposed, const QString &)
{
    calls << Call{QStringLiteral("save"), proposed, Icon::None, caption};
    return next(caption).toString();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList t;
    for (const Call &c : calls)
        t << c.text;
    return t;
}
