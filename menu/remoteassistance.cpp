#include "remoteassistance.h"

#include "wholefile.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace remoteassistance {

bool allowedAddress(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("file"))
        return true;
    const QHostAddress host(url.host());
    return scheme == QLatin1String("http")
           && (url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback()));
}

bool download(const QUrl &url, const QString &path, QString *error, int timeoutMs)
{
    if (!allowedAddress(url)) {
        *error = QStringLiteral("Indirizzo non ammesso: %1 (serve un indirizzo https).").arg(url.toString());
        return false;
    }
    QByteArray body;
    if (url.isLocalFile()) {
        QFile in(url.toLocalFile());
        if (!in.open(QIODevice::ReadOnly)) {
            *error = in.errorString();
            return false;
        }
        body = in.readAll();
    } else {
        QNetworkAccessManager net;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = net.get(request);
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
        timer.start(timeoutMs);
        loop.exec();
        if (reply->error() != QNetworkReply::NoError) {
            *error = reply->errorString();
            reply->deleteLater();
            return false;
        }
        body = reply->readAll();
        reply->deleteLater();
    }
    if (!wholefile::write(path, body, error))
        return false;
    return true;
}

bool matches(const QString &path, const QString &sha256)
{
    QFile in(path);
    // An empty expected hash matches no file, so a missing setting can't pass.
    if (sha256.isEmpty() || !in.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&in))
        return false;
    return hash.result().toHex() == sha256.toLower().toLatin1();
}

} // namespace remoteassistance
