#pragma once

#include "datamodule.h"
#include "unitofwork.h"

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

// forms F24 EP forms stored by the database itself (orders first, first + 1, ... of the
// "sidi" source, of 2 March 2026, 22 to a form), as production leaves them: the form, its
// notes, its produced orders.
inline void fillProducedArchive(DataModule &dm, int forms, int first)
{
    UnitOfWork work(dm.db);
    work.exec(QStringLiteral(
                  "EXECUTE BLOCK (forms INTEGER = ?, first INTEGER = ?) AS "
                  "DECLARE f INTEGER = 0; DECLARE o INTEGER; DECLARE id INTEGER; DECLARE note VARCHAR(1200); "
                  "BEGIN "
                  "  WHILE (f < forms) DO BEGIN "
                  "    note = ''; o = 1; "
                  "    WHILE (o <= 22) DO BEGIN note = note || ASCII_CHAR(13) || '[' || (:first + f * 22 + o - 1) || "
                  "      ' del 02/03/2026] '; o = o + 1; END "
                  "    INSERT INTO f24_ep(data, tot_imp, note) VALUES ('2026-03-16', 220, :note) RETURNING id INTO :id; "
                  "    o = 1; "
                  "    WHILE (o <= 22) DO BEGIN "
                  "      INSERT INTO mandati_prodotti(fonte, chiave, modello, id_modello, numero) "
                  "      VALUES ('sidi', (:first + :f * 22 + :o - 1) || '|2026-03-02|10.00', 'EP', :id, :first + :f * 22 + :o - 1); "
                  "      o = o + 1; END "
                  "    f = f + 1; "
                  "  END "
                  "END"),
              {forms, first});
    work.commit();
}
