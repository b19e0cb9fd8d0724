/*
 * Reads the workstation's settings file into a Settings value and writes a new one with a fresh
 * key. load() starts from the defaults in the struct and replaces them line by line, so a missing
 * file or key keeps its default, while a damaged file or a bad value throws Error instead of being
 * passed over. defaultFileText() must stay readable by load() and agree with the struct's
 * defaults. createFile() puts that text on disk and refuses to replace an existing file.
 */
#include "settings.h"

#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// One mebibyte, far above any real settings file: it bounds what readAll() may take into memory
// when the path holds something else.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

} // namespace

Settings Settings::load(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    Settings s;
    QFile f(path);
    // Only a file that does not exist gives the defaults; one that exists but can't be read is an
    // error further down.
    if (!f.exists())
        return s;
    // Asked before the file is opened, so something that is not a small file is never read.
    if (const QString why = wholefile::notASmallFile(path, kMaxFileBytes); !why.isEmpty())
        throw Error(QStringLiteral("Il file delle impostazioni %1 non è un file di impostazioni (%2): rimetterlo da una "
                                   "copia, oppure eliminarlo e avviare \"versia-cli init\" per rifarlo.")
                        .arg(shown, why));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Impossibile leggere le impostazioni %1: %2").arg(shown, f.errorString()));
    const QByteArray raw = f.readAll();
    // Never the defaults in its place: they include the public key, and the sources'
    // passwords stored with this installation's key could no longer be read.
    if (raw.trimmed().isEmpty())
        throw Error(QStringLiteral("Il file delle impostazioni %1 è vuoto: rimetterlo da una copia, oppure eliminarlo e "
                                   "avviare \"versia-cli init\" per rifarlo (le password delle fonti andranno "
                                   "reinserite).")
                        .arg(shown));
    const QString text = QString::fromUtf8(raw);
    // fromUtf8() puts the replacement character where bytes are not valid UTF-8, so a file saved
    // in another encoding with accented letters is refused instead of giving a garbled password.
    // The zero byte catches UTF-16 and binary files.
    if (raw.contains('\0') || text.contains(QChar::ReplacementCharacter))
        throw Error(QStringLiteral("Il file delle impostazioni %1 non è un file di testo.").arg(shown));

    static const QRegularExpression section(QStringLiteral("^\\[([A-Za-z0-9_]+)\\]$"));
    // The value is everything after the first equals sign, so "password=a=b" gives "a=b". A base64
    // key ending in "=" also depends on this.
    static const QRegularExpression pair(QStringLiteral("^([A-Za-z0-9_]+)\\s*=(.*)$"));
    // Empty until the first section header; pairs before it match no branch below and are ignored.
    QString current;
    int lineNo = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Counted before blank lines and comments are skipped, so the number in an error is the
        // one an editor shows.
        ++lineNo;
        // Also removes the carriage return left by Windows line ends, which would otherwise stay
        // at the end of each value.
        line = line.trimmed();
        // A comment takes a whole line: a # or ; after a value is part of the value.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (const auto m = section.match(line); m.hasMatch()) {
            current = m.captured(1).toLower();
            continue;
        }
        const auto m = pair.match(line);
        // A line must have the form of a pair even where its key is unknown. A well-formed pair
        // with an unknown section or key passes through the chain below without effect, and a
        // repeated key leaves the last value standing.
        if (!m.hasMatch())
            throw Error(QStringLiteral("Impostazioni non valide in %1, riga %2.").arg(shown).arg(lineNo));
        const QString key = m.captured(1).toLower();
        const QString value = m.captured(2).trimmed();
        if (current == QLatin1String("database") && key == QLatin1String("user")) {
            if (value.isEmpty())
                throw Error(QStringLiteral("Impostazioni non valide in %1, riga %2: utente vuoto.").arg(shown).arg(lineNo));
            s.dbUser = value;
        } else if (current == QLatin1String("database") && key == QLatin1String("password")) {
            s.dbPassword = value;
        } else if (current == QLatin1String("database") && key == QLatin1String("connect_timeout")) {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            // toInt() clears ok for an empty value or one with a unit, such as "15s", so these are
            // refused together with numbers outside the range.
            if (!ok || seconds < 1 || seconds > 3600)
                throw Error(QStringLiteral("Impostazioni non valide in %1, riga %2: connect_timeout vuole un numero "
                                           "di secondi da 1 a 3600.").arg(shown).arg(lineNo));
            s.connectTimeout = seconds;
        } else if (current == QLatin1String("assistance") && key == QLatin1String("file")) {
            // A name in Sys, never a path that leads elsewhere.
            static const QStringList own = {QStringLiteral("versia.ini"), QStringLiteral("f24.cnt"),
                                            QStringLiteral("vozorod.txt"), QStringLiteral("bil.txt")};
            // The names in the list belong to files of the program's own, so the assistance client
            // can't take their place; the comparison ignores case, so "Versia.INI" is refused too.
            // An empty value passes and means no remote assistance.
            if (value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\')) || value.contains(QLatin1Char(':'))
                || value == QLatin1String("..") || value == QLatin1String(".") || own.contains(value.toLower()))
                throw Error(QStringLiteral("Impostazioni non valide in %1, riga %2: file vuole un nome senza cartelle.")
                                .arg(shown)
                                .arg(lineNo));
            s.assistanceFile = value;
        } else if (current == QLatin1String("assistance") && key == QLatin1String("url")) {
            s.assistanceUrl = value;
        } else if (current == QLatin1String("assistance") && key == QLatin1String("sha256")) {
            static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
            if (!value.isEmpty() && !hex.match(value).hasMatch())
                throw Error(QStringLiteral("Impostazioni non valide in %1, riga %2: sha256 vuole 64 cifre esadecimali.")
                                .arg(shown)
                                .arg(lineNo));
            // Kept in lower case, the form QByteArray::toHex() gives, so that the same digest has
            // one spelling. An empty value stays empty.
            s.assistanceSha256 = value.toLower();
        } else if (current == QLatin1String("telematico") && key == QLatin1String("tracciato_f24")) {
            // Raised to capitals first, so "a" is accepted and the rest of the program meets only
            // "A" or "3".
            const QString layout = value.toUpper();
            if (layout != QLatin1String("A") && layout != QLatin1String("3"))
                throw Error(QStringLiteral("Impostazioni non valide in %1, riga %2: tracciato_f24 vuole A (il tracciato "
                                           "in uso) o 3 (il tracciato precedente).")
                                .arg(shown)
                                .arg(lineNo));
            s.f24Layout = layout;
        } else if (current == QLatin1String("copie") && key == QLatin1String("giorni")) {
            bool ok = false;
            const int days = value.toInt(&ok);
            // Zero is refused along with negative and unreadable numbers, so at least one day of
            // copies is always asked for.
            if (!ok || days < 1 || days > 3650)
                throw Error(QStringLiteral("Impostazioni non valide in %1, riga %2: giorni vuole un numero di giorni "
                                           "da 1 a 3650.")
                                .arg(shown)
                                .arg(lineNo));
            s.backupKeepDays = days;
        } else if (current == QLatin1String("security") && key == QLatin1String("key")) {
            // A missing key line keeps defaultKey(), but a line with nothing after the equals sign
            // is an error: passwords stored with the office's key could not be read with an empty
            // one.
            if (value.isEmpty())
                throw Error(QStringLiteral("Impostazioni non valide in %1, riga %2: chiave vuota.").arg(shown).arg(lineNo));
            s.passwordKey = value;
        }
    }
    return s;
}

QString Settings::defaultFileText(const QString &key)
{
    // The key is put in by arg(), which fills the lowest numbered marker, so the text must hold no
    // other percent sign followed by a digit. The key itself must be a single line, or load()
    // would read its remainder as a separate line.
    return QStringLiteral(
        "# VERSIA workstation settings.\n"
        "# The database account VERSIA connects with; change it together with the server's.\n"
        "# connect_timeout: seconds the server may take to answer.\n"
        "[database]\n"
        "user=SYSDBA\n"
        "password=masterkey\n"
        "connect_timeout=15\n"
        "\n"
        "# Protects the accounting sources' passwords kept in the database; every\n"
        "# workstation sharing one database must carry the same key: copy it from\n"
        "# the workstation that created the database.\n"
        "[security]\n"
        "key=%1\n"
        "\n"
        "# Remote assistance: the client program's file name (kept in Sys), the https\n"
        "# address it is downloaded from, and its SHA-256. It runs only when the file\n"
        "# matches; empty values: no remote assistance on this workstation.\n"
        "[assistance]\n"
        "file=\n"
        "url=\n"
        "sha256=\n"
        "\n"
        "# Layout of the ordinary F24 telematic file: A, the one in use today, or 3,\n"
        "# the older one, for whoever still needs it.\n"
        "[telematico]\n"
        "tracciato_f24=A\n"
        "\n"
        "# Copies in Backup: every copy of the last giorni days is kept; of the months\n"
        "# before, the last copy of each. Other files there are never removed.\n"
        "[copie]\n"
        "giorni=30\n").arg(key);
}

QString Settings::newKey()
{
    // Left uninitialised because the next line fills all of it. The size must stay a multiple of
    // 4, as the generator writes whole 32-bit words: 32 / 4 = 8 words. In base64 the 32 bytes
    // become 44 characters.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64());
}

void Settings::createFile(const QString &path, const QString &key)
{
    // Replacing an existing file would lose its key, and with it the means to read the source
    // passwords stored under that key.
    if (QFile::exists(path))
        throw Error(QStringLiteral("Il file delle impostazioni %1 esiste già.").arg(QDir::toNativeSeparators(path)));
    // Owner only before a byte of the secrets is written.
    QString why;
    if (!wholefile::write(path, defaultFileText(key).toUtf8(), &why, QFile::ReadOwner | QFile::WriteOwner))
        throw Error(QStringLiteral("Impossibile scrivere %1: %2").arg(QDir::toNativeSeparators(path), why));
}
