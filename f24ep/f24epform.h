#pragma once

#include "f24eplines.h"
#include "storedform.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

// One F24 EP being filled in, by the columns of table `f24_ep` (sez1 ... cred22,
// data, note, tot_deb, tot_cred, tot_imp, the other party and the office codes).
// Production fills it, the editor shows it, the archive stores it. A change
// of an amount runs the amounts' totals, a change of a credit the credits' one, as
// typing does; "51" as the other party's capacity names it.
class F24EpForm : public StoredForm
{
    Q_OBJECT
public:
    explicit F24EpForm(QObject *parent = nullptr);

    using StoredForm::setText;
    using StoredForm::text;
    // A line's column by its prefix, lines 1 to 22; empty outside them.
    QString text(const char *prefix, int line) const;
    // As the program sets an entry: the change rules run, no typing rule applies.
    void setText(const QString &column, const QString &value) override;
    // As the user types into an entry: upper case, limits, digits only in reference B;
    // false (nothing changes) when the entry does not take what was typed.
    bool type(const QString &column, const QString &typed);

    // value added to a line's amount (an empty or unreadable entry counts as nothing),
    // written in its shortest form ("12,5"), the totals following.
    void addAmount(int line, const Decimal &value);

    // The cleared form: the date given, every text empty, amounts and credits "0",
    // totals "0" and the balance "0,00". The number is left to the caller.
    void clear(const QDate &today);
    // The cleared form with number 0.
    void reset(const QDate &today) override;
    // A stored row (lower-case column -> value) into the entries: null texts empty,
    // null amounts 0, amounts in the shortest form, the stored totals over the computed ones.
    void load(const QVariantMap &row) override;

    // The line's section letter, the first character of its section ("*" for "*** ERRORE ***").
    QChar letter(int line) const;
    // The first line whose tax code is empty; 0 when all 22 are taken.
    int firstFreeLine() const;

    // "UPDATE f24_ep SET data=?, sez1=?, ... , tot_imp=? WHERE id=?": every column, in the editor's order.
    static QString updateSql();

private:
    static const Layout &layout();
    void totalsHandler(bool credits);

    bool m_inHandler = false;
};
