#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The command line of versia-cli, read strictly and the same way by every command.
namespace cli {

struct OptionRules {
    QStringList valued;     // options followed by one value: "--id 3"
    QStringList flags;      // options standing alone: "--copies"
    int minWords = 0;       // words that are not options ("f24 pdf": "pdf")
    int maxWords = 0;
};

class Options
{
public:
    // False, with a message in Italian, for an option the rules do not name, one
    // given twice, one whose value is missing or is itself an option ("--out --id 1"),
    // or too few or too many words.
    bool parse(const QStringList &args, const OptionRules &rules, QString *error);

    bool has(const QString &name) const { return m_given.contains(name); }
    QString value(const QString &name) const { return m_given.value(name); }
    const QStringList &words() const { return m_words; }

    // "-x", "--name": what can never be a value.
    static bool looksLikeOption(const QString &arg);

private:
    QMap<QString, QString> m_given;
    QStringList m_words;
};

} // namespace cli
