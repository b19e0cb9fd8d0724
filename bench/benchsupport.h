#pragma once

#include "datamodule.h"

#include <QFile>
#include <QVector>

#include <algorithm>

// The middle of a set of timings: one slow run (a cold cache, a busy disk) does not move it.
inline double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The most resident memory the process has had, in MiB (Linux: VmHWM); 0 where unknown.
inline double peakResidentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The benchmark's database, embedded, with the delivered account.
inline void connectTo(DataModule &dm, const QString &path)
{
    dm.db.setDatabaseName(path);
    dm.db.setCredentials(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    dm.db.connect();
}
