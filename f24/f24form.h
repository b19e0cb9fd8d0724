#pragma once

#include "f24columns.h"

#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>

// The working copy of one ordinary F24: the text of every editor field, by
// field name (edt_111 ... edt_6111, mke_data, edt_saldo, lbl_idf24). The editor
// page shows it; production, printing and the telematic file read it.
// Changing a debit, credit or deduction field recomputes the totals, as typing does.
class F24Form : public QObject
{
    Q_OBJECT
public:
    explicit F24Form(QObject *parent = nullptr);

    QString text(const QString &field) const { return m_texts.value(field); }
    QString columnText(const QString &column) const;
    void setText(const QString &field, const QString &value);

    QString id() const { return text(QStringLiteral("lbl_idf24")); }
    void setId(const QString &id) { setText(QStringLiteral("lbl_idf24"), id); }

    // Every field empty (the region lists too), then the amounts back to 0 and
    // the totals to 0,00 by the recomputation; the date is left to the caller.
    void clearFields();

    // The totals, balances and final balance from the amounts on screen.
    void recompute();

    // A stored row (lower-case column name -> value) into the fields.
    void load(const QVariantMap &row);

    // The full update of a stored form: "UPDATE f24 SET data=?, er_trib1=?, ..., tot_gen=? WHERE id=?".
    static QString updateSql();
    // Its parameters, in the statement's order, from the fields.
    QVariantList updateParameters() const;

    // The first reason the fields can't be stored, naming the field, or an empty text:
    // a date that does not exist, an amount that is no number, has more than two
    // decimals or is too large, a text longer than its column holds (declaredLength
    // gives the column's length in characters, 0 when unknown).
    QString storeProblem(const std::function<int(const QString &column)> &declaredLength) const;

    // The working copy as a row (lower-case column -> value): what the printed form
    // shows, so paper and telematic file come from the same fields.
    QVariantMap toRow() const;

    // Line keys of production: month, year and place of the orders summed into a line.
    QString lineKey(const QString &section, int line) const { return m_keys.value(section + QString::number(line)); }
    void setLineKey(const QString &section, int line, const QString &key) { m_keys[section + QString::number(line)] = key; }
    void clearLineKeys() { m_keys.clear(); }

    // The debit, credit and deduction fields whose change runs the recomputation.
    static const QStringList &amountFields();
    static bool isAmountField(const QString &field);

signals:
    void fieldChanged(const QString &field, const QString &text);

private:
    void put(const QString &field, const QString &value);
    QVariant storedValue(const f24::Column &c) const;

    QHash<QString, QString> m_texts;
    QHash<QString, QString> m_keys;
    bool m_recomputing = false;
};
