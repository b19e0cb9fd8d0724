#pragma once

#include <QString>
#include <optional>

// Every message, question, input and file choice of the program goes through
// here: the desktop program installs the Qt boxes, tests install a script that
// records the exact texts and gives the answers.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~Dialogs() = default;

    // OK box. An empty caption takes the icon's usual one.
    virtual void message(const QString &text, Icon icon, const QString &caption = QString()) = 0;
    // Which button Enter presses in a Yes/No box.
    enum class Default { Yes, No };
    // Yes/No box with the question icon; true for Yes.
    virtual bool question(const QString &text, const QString &caption = QString(), Default def = Default::Yes) = 0;
    // Text input; no value when the user cancels.
    virtual std::optional<QString> input(const QString &caption, const QString &prompt,
                                         const QString &value = QString()) = 0;
    // File choices; empty when the user cancels.
    virtual QString openFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &proposed, const QString &filter) = 0;

    // A question whose Yes destroys something: Enter answers No.
    bool questionDefaultNo(const QString &text) { return question(text, QString(), Default::No); }

    void plain(const QString &text) { message(text, Icon::None); }
    void information(const QString &text) { message(text, Icon::Information); }
    void warning(const QString &text) { message(text, Icon::Warning); }
    void error(const QString &text) { message(text, Icon::Error); }

    static QString defaultCaption(Icon icon);

    static Dialogs &get();
    static void install(Dialogs *dialogs);
};
