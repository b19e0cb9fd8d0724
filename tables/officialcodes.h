#pragma once

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QVector>

class DataModule;

// The tax authority's own tables of F24 codes, as it publishes them: the codes of the
// ERARIO, REGIONI and local-tax sections, and the INPS contribution reasons. Each
// table's cells are kept as the authority writes them; the rules that read them are
// in f24rules.h. The office loads newer copies into the database, so every workstation
// judges by the same.
namespace officialcodes {

// One row of the ERARIO / REGIONI / local-tax table.
struct TaxCode {
    QString code;        // "1001"
    QString usage;       // "D" debit only, "R" credit only, "E" either; "(C)" may follow
    QString kind;        // "Erario", "Regioni", "Enti locali (**)", ...
    QString reference;   // the instalment / month field's form: "0000", "00MM", "NNRR", "FFFF", "00T0".."00T4"
    QString year;        // "AAAA" required, "0000" none
    QString office;      // "SI": the office code is required
    QString deed;        // "SI" required, "FA" optional
    int maxYears = 0;    // the reference year's highest value above the year of payment
    QString description;

    bool isLocal() const { return kind.startsWith(QLatin1String("Enti locali"), Qt::CaseInsensitive); }
};

// One row of the INPS table: a cell may name several reasons ("DMDP-DMDD"); "XX" in a
// name stands for a rate's two digits ("C10-CXX": C10, C24, C33, ...).
struct InpsReason {
    QString reasons;
    QString payer;  // the kind of payer
    QString number; // the format of the INPS number ("Formato 1")
    QString start;  // the rule of the start period ("MM/AAAA>=01/1989 MM/AAAA<=Data Riscossione")
    QString end;    // the rule of the end period ("0": none)
    QString usage;  // D/R/E

    QStringList names() const;
};

enum class Kind { Codes, Inps };

// Where a loaded table came from: the file's name and the update's date it carries.
struct Source {
    QString file;
    QDate date;
    int rows = 0;
    bool loaded() const { return date.isValid(); }
};

struct Tables {
    Source codesSource, inpsSource;
    QVector<TaxCode> codes;
    QVector<InpsReason> reasons;

    // After filling codes and reasons.
    void index();
    // Every row of a code (a code may sit in more than one section's table).
    QVector<const TaxCode *> code(const QString &code) const;
    // The row that names a reason, or null.
    const InpsReason *reason(const QString &name) const;

private:
    QMultiHash<QString, int> m_codes;
    QHash<QString, int> m_reasons;
    QList<QPair<QRegularExpression, int>> m_reasonPatterns; // names with XX for a rate's digits
};

// The update's date in the name the authority gives its files ("TABELLA_EREL_11_11_2025.xlsx",
// "Causali_INPS_08_09_2025.xls"), also after a browser added " (1)"; invalid when absent.
QDate dateInName(const QString &fileName);

// "TABELLA_EREL_11_11_2025.xlsx (aggiornamento dell'11/11/2025)"
QString describe(const Source &source);

// The tables in the database; a part never loaded is empty, its source not loaded().
// Throws DbError.
Tables load(DataModule &dm);
// Only the sources: what load() would give, at the cost of one small read.
void loadSources(DataModule &dm, Source &codes, Source &inps);
// One table in place of the one in the database, in one unit of work. Throws DbError.
void store(DataModule &dm, const Source &source, const QVector<TaxCode> &codes);
void store(DataModule &dm, const Source &source, const QVector<InpsReason> &reasons);

} // namespace officialcodes
