/*
 * Loads each file named after "aggiorna" into the installation's database over one connection. A
 * refused file is reported and the loop goes on to the next, so exit code 1 can follow a run in
 * which other files were loaded.
 */
#include "commands.h"

#include "datamodule.h"
#include "fb/dberror.h"
#include "officialtables.h"

#include <QDir>

namespace cli {

OptionRules codiciOptions()
{
    OptionRules rules;
    // The word "aggiorna" counts too: 2 means one file at least, and 100 leaves room for 99.
    rules.minWords = 2;
    rules.maxWords = 100;
    return rules;
}

int codici(const QString &drive, const Options &options, QTextStream &err)
{
    const QStringList words = options.words();
    if (words.value(0) != QLatin1String("aggiorna")) {
        err << "Uso: versia-cli codici aggiorna FILE...\n";
        return 2;
    }
    DataModule data;
    if (!connectInstalled(drive, data, err))
        return 1;
    bool refused = false;
    for (const QString &file : words.mid(1)) {
        try {
            err << officialtables::update(data, file) << "\n";
        } catch (const officialtables::Refused &e) {
            err << e.text() << "\n";
            refused = true;
        } catch (const DbError &e) {
            err << "La tabella " << QDir::toNativeSeparators(file) << " non si può caricare nel database:\n"
                << e.explained() << "\n";
            refused = true;
        }
    }
    return refused ? 1 : 0;
}

} // namespace cli
