/*
 * Turns the error state of a Qt file into a short Italian phrase, in lower case and without a
 * final stop, so it can sit inside a longer message; no error gives a null string.
 */
#include "fileerror.h"

#include <QFileDevice>

QString fileError(const QFileDevice &file)
{
    // Qt resets this state when the file is opened again, so the reason must be asked for before
    // any retry.
    switch (file.error()) {
    case QFileDevice::NoError:
        return QString();
    case QFileDevice::PermissionsError:
        return QStringLiteral("permesso negato (cartella o file protetti, o di un altro utente)");
    case QFileDevice::ResourceError:
        return QStringLiteral("spazio su disco esaurito o risorse del sistema insufficienti");
    case QFileDevice::WriteError:
        return QStringLiteral("scrittura non riuscita (disco pieno o rimosso?)");
    case QFileDevice::ReadError:
        return QStringLiteral("lettura non riuscita");
    case QFileDevice::OpenError:
        return QStringLiteral("il file o la sua cartella non si possono aprire (la cartella esiste?)");
    case QFileDevice::RenameError:
    case QFileDevice::CopyError:
        return QStringLiteral("il file non si può sostituire (è aperto in un altro programma?)");
    // Codes without a text of their own, such as a timeout or an abort, end here.
    default:
        return QStringLiteral("errore del file system");
    }
}
