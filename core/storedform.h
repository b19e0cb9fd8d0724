#pragma once

#include "decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// A payment form being filled in, by the columns of its table: each column's entry
// as it reads on the form (what was typed, or what the program wrote), the amounts
// also held as Decimal. What both kinds of form share lives here: reading entries,
// the number, the row as it would be stored, the update statement and the checks
// before a store. Each form adds its own change rules, load and clear.
class StoredForm : public QObject
{
    Q_OBJECT
public:
    // How a column's entry goes to the database.
    enum class Stored {
        Number,     // the form's number
        Date,       // dd/mm/yyyy, NULL when empty
        Amount,     // Decimal, NULL when blank
        Text,       // as it reads
        TwoLetters, // a pick list whose first two characters are the stored code
    };
    struct Column {
        QString name;  // lower case, as the table names it
        Stored stored;
        QString label; // how a message names it: "Riga 3, Tributo", "Data versamento F24 EP"
    };

    // The entry of a column; empty for a column the form lacks.
    QString text(const QString &column) const { return m_texts.value(column); }
    // A line's column by its prefix: text("trib", 3) is trib3.
    QString text(const char *prefix, int line) const;
    // As the program sets an entry: the form's change rules follow.
    virtual void setText(const QString &column, const QString &value) = 0;
    void setText(const char *prefix, int line, const QString &value);

    // An amount or total; 0 when blank, nothing when the entry is no amount.
    std::optional<Decimal> amount(const QString &column) const;

    // The stored form's number; 0 for a form not stored yet.
    int id() const { return m_id; }
    // The stored row's version when it was loaded or last stored (Firebird's record
    // version); 0 for a form not read from the archive. Another number is set with the id.
    qint64 rowVersion() const { return m_rowVersion; }
    void setRowVersion(qint64 version) { m_rowVersion = version; }
    void setId(int id);
    // The payment date (column data); invalid while the entry is no date.
    QDate date() const;

    // A stored row (lower-case column -> value) into the entries.
    virtual void load(const QVariantMap &row) = 0;
    // The empty form of a new payment dated today; the number goes to 0.
    virtual void reset(const QDate &today) = 0;

    // Why the totals on screen differ from the stored ones, when loading recomputed them
    // from the lines (a form stored under an older rule), or an empty text. Stays until
    // the form is stored, cleared or another is loaded.
    const QString &recomputedTotals() const { return m_recomputedTotals; }
    void setRecomputedTotals(const QString &why) { m_recomputedTotals = why; }

    // The table the form is stored in.
    const QString &table() const { return m_layout.table; }
    // The form as a row (lower-case column -> value), as it would be stored.
    QVariantMap toRow() const;
    // The full update "UPDATE <table> SET data=?, ... WHERE id=?" and its parameters.
    QString updateStatement() const;
    QVariantList updateParameters() const;

    // The first reason the form can't be stored, naming the column as the editor
    // labels it, or an empty text: a date that does not exist, an amount that is no
    // number, has more than two decimals or is too large, a text longer than its
    // column holds (declaredLength gives the length in characters, 0 when unknown).
    QString storeProblem(const std::function<int(const QString &column)> &declaredLength) const;

private:
    QString m_recomputedTotals;

signals:
    // Any entry that changed, the number included (column "id").
    void changed(const QString &column, const QString &text);

protected:
    // The form's table, its columns, and the columns its update writes in order
    // (data first; the number is the statement's last parameter).
    struct Layout {
        QString table;
        QList<Column> columns;
        QStringList updateOrder;
        QHash<QString, int> index; // column -> position in columns
    };
    StoredForm(const Layout &layout, QObject *parent);
    static Layout makeLayout(const QString &table, const QList<Column> &columns, const QStringList &updateOrder);
    static QString updateStatement(const Layout &layout);

    const Column *column(const QString &name) const;
    bool hasEntry(const QString &column) const { return m_texts.contains(column); }
    // Writes an entry, keeps its amount, tells the change; no rule runs.
    void put(const QString &column, const QString &value);
    // The amount an entry reads as; null when it reads as none.
    const Decimal *cachedAmount(const QString &column) const;
    QVariant storedValue(const Column &c) const;

private:
    const Layout &m_layout;
    QHash<QString, QString> m_texts;
    QHash<QString, Decimal> m_amounts; // the amount entries that read as one
    int m_id = 0;
    qint64 m_rowVersion = 0;
};
