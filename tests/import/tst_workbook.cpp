// The spreadsheet readers, on files written here the way real exports write them.

#include "workbook.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

// A list export: a header row, then orders with numbers, dates and texts.
void writeXlsx(const QString &path, bool inlineStrings)
{
    lxw_workbook_options options = {};
    options.constant_memory = inlineStrings; // streaming mode writes inline strings
    lxw_workbook *wb = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Lista mandati");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    const char *header[] = {"NUMERO", "IMPORTO", "DATA", "DESCRIZIONE", "", "TESTO"};
    for (int c = 0; c < 6; ++c)
        if (*header[c])
            worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
    for (int r = 1; r <= 3; ++r) {
        worksheet_write_number(ws, lxw_row_t(r), 0, r + 10, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 1, 100.25 * r, nullptr);
        lxw_datetime d = {2026, 3, r, 0, 0, 0};
        worksheet_write_datetime(ws, lxw_row_t(r), 2, &d, date);
        worksheet_write_string(ws, lxw_row_t(r), 3, QString("Ritenute $F24-100E$ n. %1 – città").arg(r).toUtf8().constData(),
                               nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 5, "00123", nullptr); // a number kept as text
    }
    // A formula: its cached result is the value.
    worksheet_write_formula_num(ws, 4, 1, "=B2+B3", nullptr, 300.75);
    workbook_add_worksheet(wb, "Sheet1");
    QVERIFY(workbook_close(wb) == LXW_NO_ERROR);
}

QByteArray zipMember(const QString &path, const char *name)
{
    int err = 0;
    zip_t *z = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &err);
    zip_stat_t st;
    zip_stat(z, name, 0, &st);
    zip_file_t *f = zip_fopen(z, name, 0);
    QByteArray data(int(st.size), '\0');
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    zip_close(z);
    return data;
}

void replaceMember(const QString &path, const char *name, const QByteArray &content)
{
    int err = 0;
    zip_t *z = zip_open(path.toUtf8().constData(), 0, &err);
    QVERIFY(z);
    static QByteArray keep; // libzip reads the buffer at close
    keep = content;
    zip_source_t *src = zip_source_buffer(z, keep.constData(), zip_uint64_t(keep.size()), 0);
    QVERIFY(zip_file_add(z, name, src, ZIP_FL_OVERWRITE) >= 0);
    QVERIFY(zip_close(z) == 0);
}

void writeZip(const QString &path, const QList<QPair<const char *, QByteArray>> &members)
{
    int err = 0;
    zip_t *z = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    static QList<QByteArray> keep; // libzip reads the buffers at close: none may move
    keep.clear();
    keep.reserve(members.size());
    for (const auto &[name, content] : members) {
        keep.append(content);
        zip_source_t *src = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        QVERIFY(zip_file_add(z, name, src, ZIP_FL_OVERWRITE) >= 0);
    }
    QVERIFY(zip_close(z) == 0);
}

QByteArray odsContent()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">
<office:body><office:spreadsheet>
<table:table table:name="Sheet1">
<table:table-column table:number-columns-repeated="1024"/>
<table:table-row><table:table-cell office:value-type="string"><text:p>Numero</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Data</text:p></table:table-cell>
<table:table-cell/>
<table:table-cell office:value-type="string"><text:p>Causale</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell>
<table:table-cell office:value-type="date" office:date-value="2026-03-16"><text:p>16/03/26</text:p></table:table-cell>
<table:table-cell table:number-columns-repeated="1"/>
<table:table-cell office:value-type="string"><text:p>Due<text:s text:c="2"/>spazi</text:p><text:p>e un a capo</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="float" office:value="8.5" table:number-columns-repeated="2"/></table:table-row>
<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document-content>)";
}

} // namespace

class tst_Workbook : public QObject
{
    Q_OBJECT
private slots:
    void xlsx_data();
    void xlsx();
    void xlsxShortOrMissingDimension_data();
    void xlsxShortOrMissingDimension();
    void ods();
    void xls();
    void badFiles_data();
    void badFiles();
    void dateSerials_data();
    void dateSerials();
    void hostileFilesBounded_data();
    void hostileFilesBounded();

private:
    QTemporaryDir m_dir;
};

void tst_Workbook::xlsx_data()
{
    QTest::addColumn<bool>("inlineStrings");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings (streaming writer)") << true;
}

void tst_Workbook::xlsx()
{
    QFETCH(bool, inlineStrings);
    const QString path = m_dir.filePath(inlineStrings ? "inline.xlsx" : "shared.xlsx");
    writeXlsx(path, inlineStrings);
    const Workbook wb = readWorkbook(path);
    QCOMPARE(wb.sheets.size(), 2);
    const Worksheet *s = wb.sheet("LISTA MANDATI");
    QVERIFY(s);
    QCOMPARE(s->rows.size(), 5);
    QCOMPARE(s->rows[0].value(0).toString(), QString("NUMERO"));
    QVERIFY(!s->rows[0].value(4).isValid()); // an empty header cell stays empty
    QCOMPARE(s->rows[1].value(0).toDouble(), 11.0);
    QCOMPARE(s->rows[2].value(1).toDouble(), 200.5);
    QCOMPARE(s->rows[3].value(2), QVariant(QDate(2026, 3, 3)));
    QCOMPARE(s->rows[1].value(3).toString(), QString::fromUtf8("Ritenute $F24-100E$ n. 1 – città"));
    QCOMPARE(s->rows[1].value(5), QVariant(QString("00123")));
    QCOMPARE(s->rows[4].value(1).toDouble(), 300.75);
    QVERIFY(wb.sheet("Sheet1"));
}

void tst_Workbook::xlsxShortOrMissingDimension_data()
{
    QTest::addColumn<QByteArray>("replacement");
    QTest::newRow("short") << QByteArray("<dimension ref=\"A1:B2\"/>");
    QTest::newRow("missing") << QByteArray();
}

void tst_Workbook::xlsxShortOrMissingDimension()
{
    // The old driver stopped at the declared dimension and lost the last orders.
    QFETCH(QByteArray, replacement);
    const QString path = m_dir.filePath("dimension.xlsx");
    writeXlsx(path, false);
    QByteArray sheet = zipMember(path, "xl/worksheets/sheet1.xml");
    const int from = sheet.indexOf("<dimension");
    QVERIFY(from > 0);
    sheet.replace(from, sheet.indexOf("/>", from) + 2 - from, replacement);
    replaceMember(path, "xl/worksheets/sheet1.xml", sheet);
    const Workbook wb = readWorkbook(path);
    QCOMPARE(wb.sheets.first().rows.size(), 5);
    QCOMPARE(wb.sheets.first().rows[3].value(0).toDouble(), 13.0);
}

void tst_Workbook::ods()
{
    const QString path = m_dir.filePath("lista.ods");
    writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", odsContent()}});
    const Workbook wb = readWorkbook(path);
    QCOMPARE(wb.sheets.size(), 1);
    const Worksheet &s = wb.sheets.first();
    QCOMPARE(s.name, QString("Sheet1"));
    // Repeated empty rows at the end are no rows.
    QCOMPARE(s.rows.size(), 4);
    QCOMPARE(s.rows[0].value(3).toString(), QString("Causale"));
    QVERIFY(!s.rows[0].value(2).isValid());
    QCOMPARE(s.rows[1].value(0).toDouble(), 7.0);
    QCOMPARE(s.rows[1].value(1), QVariant(QDate(2026, 3, 16))); // a date, not the number it is shown as
    QCOMPARE(s.rows[1].value(3).toString(), QString("Due  spazi\ne un a capo"));
    QCOMPARE(s.rows[2].value(1).toDouble(), 8.5);
    QCOMPARE(s.rows[3].value(0).toDouble(), 8.5);
}

void tst_Workbook::xls()
{
    const QString path = m_dir.filePath("lista.xls");
    const QString script = R"(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Lista mandati')
date = xlwt.easyxf(num_format_str='DD/MM/YYYY')
for c, h in enumerate(['NUMERO', 'IMPORTO', 'DATA', 'DESCRIZIONE']):
    ws.write(0, c, h)
for r in range(1, 4):
    ws.write(r, 0, r + 10)
    ws.write(r, 1, 100.25 * r)
    ws.write(r, 2, datetime.date(2026, 3, r), date)
    ws.write(r, 3, 'Ritenute $F24-100E$ n. %d – città' % r)
ws.write(4, 1, xlwt.Formula('B2+B3'))
wb.add_sheet('Sheet1')
wb.save(sys.argv[1])
)";
    QProcess py;
    py.start("/usr/bin/python3", {"-c", script, path});
    QVERIFY(py.waitForFinished(60000));
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    const Workbook wb = readWorkbook(path);
    QCOMPARE(wb.sheets.size(), 2);
    const Worksheet *s = wb.sheet("Lista mandati");
    QVERIFY(s);
    QCOMPARE(s->rows[1].value(0).toDouble(), 11.0);
    QCOMPARE(s->rows[2].value(1).toDouble(), 200.5);
    QCOMPARE(s->rows[3].value(2), QVariant(QDate(2026, 3, 3)));
    QCOMPARE(s->rows[1].value(3).toString(), QString::fromUtf8("Ritenute $F24-100E$ n. 1 – città"));
    // FreeXL gives formula cells no value: such a cell reads empty.
    QVERIFY(!s->rows.value(4).value(1).isValid());
}

void tst_Workbook::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("text file") << QByteArray("Numero;Importo\n1;2\n") << QString::fromUtf8("il file non è un foglio di calcolo");
    QTest::newRow("empty file") << QByteArray() << QString::fromUtf8("il file non è un foglio di calcolo");
    QTest::newRow("zip of something else") << QByteArray("zip") << QString::fromUtf8("il file non è un foglio di calcolo");
    QTest::newRow("truncated workbook") << QByteArray("cut") << QString::fromUtf8("il file è danneggiato o incompleto");
    QTest::newRow("password-protected workbook")
        << (QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(500, '\0')
            + QByteArray(reinterpret_cast<const char *>(u"EncryptedPackage"), 32))
        << QString::fromUtf8("il file è protetto da password");
    QTest::newRow("broken Excel 97-2003") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1garbage", 15)
                                          << QString::fromUtf8("il file è danneggiato, incompleto o non è un foglio Excel 97-2003");
}

void tst_Workbook::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_dir.filePath("bad.xlsx");
    if (content == "zip") {
        writeZip(path, {{"readme.txt", "hello"}});
    } else if (content == "cut") {
        writeXlsx(path, false);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.resize(f.size() / 2);
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    try {
        readWorkbook(path);
        QFAIL("read a file that is no spreadsheet");
    } catch (const SpreadsheetError &e) {
        QCOMPARE(e.text(), message);
    }
}

void tst_Workbook::dateSerials_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("base1904");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("a date") << 46097.0 << false << QVariant(QDate(2026, 3, 16));
    QTest::newRow("1904 system") << 44635.0 << true << QVariant(QDate(2026, 3, 16));
    QTest::newRow("date and time") << 46097.5 << false << QVariant(QDateTime(QDate(2026, 3, 16), QTime(12, 0)));
    QTest::newRow("not a date") << -1.0 << false << QVariant(-1.0);
}

void tst_Workbook::dateSerials()
{
    QFETCH(double, serial);
    QFETCH(bool, base1904);
    QTEST(spreadsheet::dateFromSerial(serial, base1904), "expected");
}

namespace {

QByteArray sheetXml(const QByteArray &rows, const QByteArray &prolog = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog
           + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
           + "</sheetData></worksheet>";
}

QByteArray odsTable(const QByteArray &rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet><table:table table:name="Foglio1">)"
           + rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

long maxResidentKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

void tst_Workbook::hostileFilesBounded_data()
{
    // Each file is made here; "" as the message: read whole.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("sheet inflating past 64 MB") << "inflate" << "il file è troppo grande";
    QTest::newRow("entity expansion") << "entities" << "dichiarazione di tipo documento (DTD)";
    QTest::newRow("last column on 100,000 rows") << "xfd" << "troppe celle";
    QTest::newRow("ods cells and rows repeated") << "ods-grid" << "troppe celle";
    QTest::newRow("ods row repeated a million times") << "ods-rows" << "";
    QTest::newRow("a sheet of 1,048,576 rows") << "all-rows" << "";
    QTest::newRow("a pipe instead of a file") << "fifo" << "non è un file";
}

void tst_Workbook::hostileFilesBounded()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString path = m_dir.filePath("ostile-" + kind);
    QFile::remove(path);
    if (kind == "fifo") {
        QVERIFY(QProcess::execute("mkfifo", {path}) == 0);
    } else if (kind.startsWith("ods")) {
        const QByteArray rows = kind == "ods-grid"
            ? R"(<table:table-row table:number-rows-repeated="1000000"><table:table-cell office:value-type="float" office:value="1" table:number-columns-repeated="1000"/></table:table-row>)"
            : R"(<table:table-row table:number-rows-repeated="1000000"><table:table-cell office:value-type="float" office:value="1"/></table:table-row>)";
        writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", odsTable(rows)}});
    } else {
        writeXlsx(path, false);
        QByteArray sheet;
        if (kind == "inflate") {
            sheet = sheetXml(QByteArray(80 * 1024 * 1024, ' '));
        } else if (kind == "entities") {
            QByteArray dtd = "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">";
            for (int i = 1; i < 10; ++i)
                dtd += QString("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">")
                           .arg(QChar('a' + i), QChar('a' + i - 1)).toLatin1();
            sheet = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&j;</t></is></c></row>", dtd + "]>\n");
        } else {
            QByteArray rows;
            const int count = kind == "xfd" ? 100000 : 1048576;
            rows.reserve(count * 40);
            for (int r = 1; r <= count; ++r)
                rows += kind == "xfd" ? "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r)
                                            + "\"><v>1</v></c></row>"
                                      : "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(r)
                                            + "</v></c></row>";
            sheet = sheetXml(rows);
        }
        replaceMember(path, "xl/worksheets/sheet1.xml", sheet);
    }
    QElapsedTimer clock;
    clock.start();
    QString refused;
    Workbook wb;
    try {
        wb = readWorkbook(path);
    } catch (const SpreadsheetError &e) {
        refused = e.text();
    }
    // An order of magnitude above what a clerk may wait for and a school PC holds.
    QVERIFY2(clock.elapsed() < 100000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(maxResidentKb() < 1500 * 1024, qPrintable(QString::number(maxResidentKb())));
    if (message.isEmpty()) {
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QVERIFY(!wb.sheets.isEmpty() && wb.sheets.first().rows.size() >= 1000000);
    } else {
        QVERIFY2(refused.contains(message), qPrintable(refused));
    }
}

QTEST_GUILESS_MAIN(tst_Workbook)
#include "tst_workbook.moc"
