/*
 * Sorts the arguments in one left-to-right pass into options with their values and plain words,
 * stopping at the first breach of the rules; words are counted once the pass is over.
 */
#include "options.h"

namespace cli {

// A lone "-" is a word, while "-5" counts as an option and so can't be given as a value.
bool Options::looksLikeOption(const QString &arg)
{
    return arg.size() > 1 && arg.startsWith(QLatin1Char('-'));
}

bool Options::parse(const QStringList &args, const OptionRules &rules, QString *error)
{
    m_given.clear();
    m_words.clear();
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!looksLikeOption(a)) {
            m_words << a;
            continue;
        }
        const bool valued = rules.valued.contains(a);
        if (!valued && !rules.flags.contains(a))
            return fail(QStringLiteral("Opzione sconosciuta: %1").arg(a));
        if (m_given.contains(a))
            return fail(QStringLiteral("Opzione ripetuta: %1").arg(a));
        if (!valued) {
            m_given.insert(a, QString());
            continue;
        }
        // Since an empty value is refused, an empty value() means a flag or an option not given.
        if (i + 1 >= args.size() || looksLikeOption(args.at(i + 1)) || args.at(i + 1).isEmpty())
            return fail(QStringLiteral("Manca il valore di %1").arg(a));
        m_given.insert(a, args.at(++i));
    }
    if (m_words.size() > rules.maxWords)
        return fail(QStringLiteral("Argomenti non riconosciuti: %1").arg(m_words.mid(rules.maxWords).join(QLatin1Char(' '))));
    if (m_words.size() < rules.minWords)
        return fail(QStringLiteral("Argomenti mancanti."));
    return true;
}

} // namespace cli
