#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <optional>

class DataModule;

// The paying body's one row.
class EnteArchive
{
public:
    explicit EnteArchive(DataModule &dm) : m_dm(dm) {}

    // Lower-case column -> value; empty when the row is missing. Throws DbError.
    QVariantMap row();
    // Rewrites the whole row (the page's "Salva"), one unit of work.
    void save(const QVariantList &params);
    // "Memorizza preferenza": "S" or "N".
    void setCumulo(const QString &value);

    // A source's password sealed with this workstation's key, as it is stored.
    QString protect(const QString &password) const;
    // A stored password opened with this workstation's key; nothing when the key
    // can't open it (another office's key, or a damaged value).
    std::optional<QString> reveal(const QString &stored) const;

private:
    DataModule &m_dm;
};
