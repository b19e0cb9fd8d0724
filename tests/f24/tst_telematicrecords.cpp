// The record tables of the telematic files, which the writers fill and the checker
// reads: each one whole and in order, and every fixed value they give judged by
// the checker where the table puts it.

#include "f24eponline.h"
#include "f24form.h"
#include "f24online.h"
#include "fixedrecord.h"
#include "telematiccheck.h"

#include <QDate>
#include <QSet>
#include <QtTest>

using fixedrecord::Field;
using fixedrecord::Fill;
using fixedrecord::RecordTable;

Q_DECLARE_METATYPE(const RecordTable *)

namespace {

constexpr int RecordBytes = fixedrecord::RecordLength + 2;
const QString Iban = "IT52K0100003245000000123456";

struct Table {
    const char *name;
    const RecordTable *table;
    const char *file; // the fixture whose records it describes
    int record;       // from 1, in that file
};

QList<Table> tables()
{
    return {
        {"F24 A", &f24online::headerRecord(), "A", 1},
        {"F24 M, layout A", &f24online::payerRecord(f24online::Layout::A), "A", 2},
        {"F24 M, layout 3", &f24online::payerRecord(f24online::Layout::Type3), "3", 2},
        {"F24 EP A", &f24eponline::headerRecord(), "EP", 1},
        {"F24 EP M", &f24eponline::payerRecord(), "EP", 2},
        {"Z", &fixedrecord::trailerRecord(), "A", 4},
    };
}

QByteArray source(const QString &name)
{
    const QVariantMap ente = {{"cf", "80012345676"}, {"denom", "SCUOLA"}, {"dnasc_dir", QDate(1960, 2, 7)}, {"cc_banca", Iban}};
    f24online::Result r;
    if (name == "EP") {
        const QHash<QString, QString> form = {
            {"data", "15/03/2024"}, {"sez1", "F"}, {"trib1", "100E"}, {"imp1", "10,00"}, {"tot_deb", "10,00"},
            {"tot_imp", "10,00"}};
        r = f24eponline::build([&](const QString &c) { return form.value(c); }, ente);
    } else {
        F24Form form;
        form.setText("data", "15/03/2024");
        form.setText("er_trib1", "1001");
        form.setText("er_anno1", "2024");
        form.setText("er_imp1", "10,00");
        form.recompute();
        r = f24online::build([&](const QString &c) { return form.text(c); }, ente,
                             name == "3" ? f24online::Layout::Type3 : f24online::Layout::A);
    }
    if (!r.ok())
        qFatal("fixture refused: %s", qPrintable(r.error));
    return r.bytes;
}

QStringList lines(const QByteArray &file)
{
    QStringList out;
    for (const telematiccheck::Finding &f : telematiccheck::check(file))
        out << f.line();
    return out;
}

} // namespace

class tst_TelematicRecords : public QObject
{
    Q_OBJECT
private slots:
    void whole_data();
    void whole();
    void layoutsShareTheirFields();
    void fixedValues_data();
    void fixedValues();
    void currency();
};

void tst_TelematicRecords::whole_data()
{
    QTest::addColumn<const RecordTable *>("table");
    for (const Table &t : tables())
        QTest::newRow(t.name) << t.table;
}

// From the type letter at 1 to the "A" at 1,898, no gap and no overlap; a literal as
// long as its field; names unique, so the checker reads the field it means.
void tst_TelematicRecords::whole()
{
    QFETCH(const RecordTable *, table);
    const QList<Field> &fields = table->fields;
    QVERIFY(!fields.isEmpty());
    QCOMPARE(fields.first().fill, Fill::Literal);
    QCOMPARE(QByteArray(fields.first().bytes), QByteArray(1, table->type));
    QCOMPARE(fields.last().fill, Fill::Literal);
    QCOMPARE(fields.last().pos, fixedrecord::RecordLength);
    QCOMPARE(QByteArray(fields.last().bytes), QByteArray("A"));

    int next = 1;
    QSet<QByteArray> names;
    for (const Field &f : fields) {
        const QByteArray where = QByteArray::number(f.pos) + " " + f.name;
        QVERIFY2(f.pos == next, where + (f.pos < next ? " overlaps the field before" : " leaves a gap"));
        QVERIFY2(f.len > 0, where);
        if (f.fill == Fill::Literal)
            QVERIFY2(int(qstrlen(f.bytes)) == f.len, where + ": literal not as long as its field");
        else
            QVERIFY2(!*f.bytes, where + ": bytes on a field that is not a literal");
        if (f.fill == Fill::Blanks)
            QVERIFY2(!*f.name && !f.column, where + ": a filler carries nothing");
        else if (f.fill != Fill::Literal)
            QVERIFY2(*f.name, where + ": a value needs a name to be filled by");
        if (*f.name) {
            QVERIFY2(!names.contains(f.name), where + ": name used twice");
            names.insert(f.name);
        }
        next = f.end();
    }
    QCOMPARE(next, fixedrecord::RecordLength + 1);
}

// The checker reads M before it knows the layout: whatever both layouts name sits alike.
void tst_TelematicRecords::layoutsShareTheirFields()
{
    const RecordTable &a = f24online::payerRecord(f24online::Layout::A);
    const RecordTable &type3 = f24online::payerRecord(f24online::Layout::Type3);
    int shared = 0;
    for (const Field &f : type3.fields) {
        if (!*f.name)
            continue;
        const Field *other = a.find(f.name);
        QVERIFY2(other, f.name);
        QCOMPARE(other->pos, f.pos);
        QCOMPARE(other->len, f.len);
        ++shared;
    }
    QVERIFY(shared > 10);
    QVERIFY(a.find("cc_banca"));
    QVERIFY(!type3.find("cc_banca"));
}

void tst_TelematicRecords::fixedValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QByteArray>("expected");

    int rows = 0;
    for (const Table &t : tables())
        for (const Field &f : t.table->fields) {
            // The type letter and the closing "A" are judged for every record, the
            // named ones where they are read (the kind of file, the treasury account).
            if (f.fill != Fill::Literal || *f.name || f.pos == 1 || f.pos == fixedrecord::RecordLength)
                continue;
            QTest::addRow("%s, %d", t.name, f.pos) << QString(t.file) << t.record << f.pos << QByteArray(f.bytes);
            ++rows;
        }
    if (rows < 10)
        qFatal("only %d fixed values in the tables", rows);
}

// Each fixed value damaged is found where the table puts it, and nothing else is.
void tst_TelematicRecords::fixedValues()
{
    QFETCH(QString, file);
    QFETCH(int, record);
    QFETCH(int, pos);
    QFETCH(QByteArray, expected);

    QByteArray data = source(file);
    QCOMPARE(lines(data), QStringList());
    const int at = (record - 1) * RecordBytes + pos - 1;
    QCOMPARE(data.mid(at, expected.size()), expected);
    QByteArray damaged = expected;
    damaged[0] = 'X';
    data.replace(at, damaged.size(), damaged);
    QCOMPARE(lines(data), QStringList{QString("record %1 position %2: \"%3\" al posto del valore fisso \"%4\"")
                                          .arg(record)
                                          .arg(pos)
                                          .arg(QString::fromLatin1(damaged), QString::fromLatin1(expected))});
}

// Written out by hand, not from the tables.
void tst_TelematicRecords::currency()
{
    for (const char *file : {"A", "3", "EP"}) {
        QByteArray data = source(file);
        data.replace(RecordBytes + 1868, 4, "EUR ");
        QCOMPARE(lines(data), QStringList{"record 2 position 1869: \"EUR \" al posto del valore fisso \"EURO\""});
    }
}

QTEST_GUILESS_MAIN(tst_TelematicRecords)
#include "tst_telematicrecords.moc"
