#pragma once

#include "f24eplines.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>

// The working copy of one F24 EP: the text of every editor control, by control
// name (edt_sez1 ... edt_cred22, mke_dataep, edt_tot_imp, lbl_idf24ep, ...). The
// editor page shows it; production fills it; printing and the telematic file read it.
// A change of an amount runs the amounts' totals handler, a change of a credit the
// credits' one, as typing does; "51" as the other party's capacity names it.
class F24EpForm : public QObject
{
    Q_OBJECT
public:
    explicit F24EpForm(QObject *parent = nullptr);

    QString text(const QString &control) const { return m_texts.value(control); }
    QString columnText(const QString &column) const;
    // As the program sets a control: the change handlers run, no typing rule applies.
    void setText(const QString &control, const QString &value);
    // As the user types into a control: upper case, limits, digits only in reference B;
    // false (nothing changes) when the control does not take what was typed.
    bool type(const QString &control, const QString &typed);

    QString id() const { return text(QStringLiteral("lbl_idf24ep")); }
    void setId(const QString &id) { setText(QStringLiteral("lbl_idf24ep"), id); }

    // The cleared editor: the date given, every text empty, amounts and credits "0",
    // totals "0" and the balance "0,00". The id is left to the caller.
    void clearFields(const QDate &today);
    // A stored row (lower-case column -> value) into the controls: null texts empty,
    // null amounts 0, amounts in the shortest form, the stored totals over the computed ones.
    void load(const QVariantMap &row);

    // The line's section letter, the first character of its section ("*" for "*** ERRORE ***").
    QChar letter(int line) const;
    // The first line whose tax code is empty; 0 when all 22 are taken.
    int firstFreeLine() const;

    // "UPDATE f24_ep SET data=?, sez1=?, ... , tot_imp=? WHERE id=?": every column, in the editor's order.
    static QString updateSql();
    QVariantList updateParameters() const;

    // The first reason the controls can't be stored, naming the field, or an empty text.
    // declaredLength gives a text column's length in characters (0 when unknown).
    QString storeProblem(const std::function<int(const QString &column)> &declaredLength) const;

    // The working copy as a row (lower-case column -> value), what printing draws.
    QVariantMap toRow() const;

signals:
    void fieldChanged(const QString &control, const QString &text);

private:
    void put(const QString &control, const QString &value);
    void totalsHandler(bool credits);
    QVariant storedValue(const f24ep::Field &f) const;

    QHash<QString, QString> m_texts;
    bool m_inHandler = false;
};
