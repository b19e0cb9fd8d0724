#pragma once

#include <QString>
#include <QStringList>

// The selects and statements of the municipalities and tax-code pages. Typed
// values always go as parameters; the ordering is one of the fixed column lists.
namespace tablesql {

// Orderings offered for the municipalities, in the list's order; the first is the default.
const QStringList &comuniOrderings();
// The ordering as given when it is one of the list, else the default.
QString comuniOrdering(const QString &chosen);

QString comuniOpenSelect(const QString &ordering);    // from the menu
QString comuniAllSelect(const QString &ordering);     // "Pulisci filtri"
QString comuniSearchSelect(const QString &ordering);  // one parameter: the search text
QString likeParameter(const QString &searchText);     // lower case, as LOWER(...) compares

const QString kComuniInsert =
    QStringLiteral("INSERT INTO comuni(id,comune,pr,cap,prefisso,reg,coreg,zona) VALUES(?,?,?,?,?,?,?,?)");
const QString kComuniUpdate =
    QStringLiteral("UPDATE comuni SET id=?, comune=?, pr=?, cap=?, prefisso=?, reg=?, coreg=?, zona=? WHERE id=?");
const QString kComuniDelete = QStringLiteral("DELETE FROM comuni WHERE id=?");

const QString kModalitaSelect =
    QStringLiteral("select sez, sezione, codice, tributo, id from modalita ORDER BY sez,sezione,codice");
const QString kModalitaSearch = QStringLiteral(
    "select sez, sezione, codice, tributo, id from modalita WHERE LOWER(tributo) LIKE '%' || ? || '%' "
    "ORDER BY sez,sezione,codice");
const QString kModalitaInsert = QStringLiteral("INSERT INTO modalita(tributo,codice,sezione,sez) VALUES(?,?,?,?)");
const QString kModalitaUpdate = QStringLiteral("UPDATE modalita SET tributo=?, codice=?, sezione=?, sez=? WHERE id=?");
const QString kModalitaDelete = QStringLiteral("DELETE FROM modalita WHERE id=?");
const QString kModalitaDefaultInsert =
    QStringLiteral("INSERT INTO MODALITA (CODICE, TRIBUTO, SEZIONE, SEZ) VALUES (?, ?, ?, ?)");

} // namespace tablesql
