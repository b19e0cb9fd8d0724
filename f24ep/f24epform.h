#pragma once

#include "decimal.h"
#include "f24eplines.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

// One F24 EP being filled in, by the columns of table `f24_ep` (sez1 ... cred22,
// data, note, tot_deb, tot_cred, tot_imp, the other party and the office codes):
// each column's entry as it reads on the form, the amounts and totals also held as
// Decimal. Production fills it, the editor shows it, the archive stores it. A change
// of an amount runs the amounts' totals, a change of a credit the credits' one, as
// typing does; "51" as the other party's capacity names it.
class F24EpForm : public QObject
{
    Q_OBJECT
public:
    explicit F24EpForm(QObject *parent = nullptr);

    // The entry of a column; empty for a column the form lacks.
    QString text(const QString &column) const { return m_texts.value(column); }
    // A line's column by its prefix: text("trib", 3) is trib3.
    QString text(const char *prefix, int line) const;
    // As the program sets an entry: the change rules run, no typing rule applies.
    void setText(const QString &column, const QString &value);
    void setText(const char *prefix, int line, const QString &value);
    // As the user types into an entry: upper case, limits, digits only in reference B;
    // false (nothing changes) when the entry does not take what was typed.
    bool type(const QString &column, const QString &typed);

    // An amount or total; 0 when empty, nothing when the entry is no amount.
    std::optional<Decimal> amount(const QString &column) const;
    // value added to a line's amount (an empty or unreadable entry counts as nothing),
    // written in its shortest form ("12,5"), the totals following.
    void addAmount(int line, const Decimal &value);

    // The stored form's number; 0 for a form not stored yet.
    int id() const { return m_id; }
    void setId(int id);
    // The payment date; invalid while the entry is no date.
    QDate date() const;

    // The cleared form: the date given, every text empty, amounts and credits "0",
    // totals "0" and the balance "0,00". The number is left to the caller.
    void clear(const QDate &today);
    // A stored row (lower-case column -> value) into the entries: null texts empty,
    // null amounts 0, amounts in the shortest form, the stored totals over the computed ones.
    void load(const QVariantMap &row);

    // The line's section letter, the first character of its section ("*" for "*** ERRORE ***").
    QChar letter(int line) const;
    // The first line whose tax code is empty; 0 when all 22 are taken.
    int firstFreeLine() const;

    // "UPDATE f24_ep SET data=?, sez1=?, ... , tot_imp=? WHERE id=?": every column, in the editor's order.
    static QString updateSql();
    QVariantList updateParameters() const;

    // The first reason the form can't be stored, naming the entry as the editor labels
    // it, or an empty text. declaredLength gives a text column's length in characters
    // (0 when unknown).
    QString storeProblem(const std::function<int(const QString &column)> &declaredLength) const;

    // The form as a row (lower-case column -> value), as it would be stored.
    QVariantMap toRow() const;

signals:
    // Any entry that changed, the number included (column "id").
    void changed(const QString &column, const QString &text);

private:
    void put(const QString &column, const QString &value);
    void totalsHandler(bool credits);
    QVariant storedValue(const f24ep::Field &f) const;

    QHash<QString, QString> m_texts;
    QHash<QString, Decimal> m_amounts; // the amounts and totals whose entry reads as one
    int m_id = 0;
    bool m_inHandler = false;
};
