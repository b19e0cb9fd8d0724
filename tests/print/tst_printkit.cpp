// The print toolkit's own logic: amounts as printed, text shrunk to its box, the run of pages.

#include "decimal.h"
#include "printkit.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

class tst_PrintKit : public QObject
{
    Q_OBJECT
private slots:
    void amountText_data();
    void amountText();
    void fittedFont_data();
    void fittedFont();
    void pagesTurnAtTheBottom();
};

void tst_PrintKit::amountText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("printed");
    // Builds an amount from its smallest units: 123456 at scale 2 is 1234.56.
    const auto amount = [](qint64 units, int scale) { return QVariant::fromValue(Decimal(units, scale)); };
    QTest::newRow("thousands") << amount(123456, 2) << "1.234,56";
    QTest::newRow("millions") << amount(100000000, 2) << "1.000.000,00";
    QTest::newRow("negative") << amount(-123456789, 2) << "-1.234.567,89";
    QTest::newRow("below one") << amount(-77, 2) << "-0,77";
    QTest::newRow("zero prints") << amount(0, 2) << "0,00";
    // 12345 at scale 3 is 12.345, exactly halfway. It must go up to 12,35, where rounding half to
    // even would give 12,34.
    QTest::newRow("rounded") << amount(12345, 3) << "12,35";
    QTest::newRow("NULL") << QVariant() << "";
    // A QVariant that holds a null string is a different input from the empty QVariant above, and
    // both must print as nothing.
    QTest::newRow("null text") << QVariant(QString()) << "";
    QTest::newRow("italian text") << QVariant("1.234,5") << "1.234,50";
    QTest::newRow("decimal point") << QVariant("1234.5") << "1.234,50";
    QTest::newRow("no amount") << QVariant("abc") << "";
}

void tst_PrintKit::amountText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, printed);
    QCOMPARE(printkit::amountText(value), printed);
}

void tst_PrintKit::fittedFont_data()
{
    // The box is as wide as the text at boxPt (minus slack): the fit must land on expected.
    QTest::addColumn<bool>("fixedPitch");
    QTest::addColumn<double>("boxPt");
    // The slack is taken off the measured width in the font's own units; 1 is enough to make the
    // text at boxPt too wide.
    QTest::addColumn<int>("slack");
    QTest::addColumn<double>("expected");
    QTest::newRow("fits at start") << false << 9.0 << 0 << 9.0;
    QTest::newRow("one size down") << false << 8.5 << 0 << 8.5;
    // At 7.0 the text is one unit wider than the box, so the fit takes the next half point down,
    // 6.5.
    QTest::newRow("a hair too narrow") << false << 7.0 << 1 << 6.5;
    // The box would need 2 points, but shrinking ends at 5 and the text is left wider than its
    // box.
    QTest::newRow("stops at five") << false << 2.0 << 0 << 5.0;
    QTest::newRow("courier quarter points") << true << 8.25 << 0 << 8.25;
    QTest::newRow("courier a hair too narrow") << true << 6.0 << 1 << 5.75;
    QTest::newRow("courier stops at four") << true << 2.0 << 0 << 4.0;
}

void tst_PrintKit::fittedFont()
{
    QFETCH(bool, fixedPitch);
    QFETCH(double, boxPt);
    QFETCH(int, slack);
    QFETCH(double, expected);
    const QString text = QStringLiteral("ISTITUTO COMPRENSIVO STATALE G. VERDI");
    const auto face = [&](double pt) { return fixedPitch ? printkit::fixedPitchFont(pt) : printkit::font(pt); };
    const printkit::Fit fit = fixedPitch ? printkit::Fit::courier(9, 4, 0.25) : printkit::Fit::arial(9);
    // The box is measured with the same face the fit uses, so the expected sizes hold whatever
    // font the machine puts in its place.
    const int width = QFontMetrics(face(boxPt)).horizontalAdvance(text) - slack;
    const QFont f = printkit::fittedFont(text, width, fit);
    QCOMPARE(f.pixelSize(), printkit::points(expected));
    QCOMPARE(f.family(), face(expected).family());
    // At the least size the text may still overflow, so the width is checked just for the rows
    // that end above it.
    if (expected > fit.least)
        QVERIFY(QFontMetrics(f).horizontalAdvance(text) <= width);
}

void tst_PrintKit::pagesTurnAtTheBottom()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    printkit::setUpPdf(pdf);
    QPainter painter(&pdf);
    QStringList events;
    // The heading callback captures this by reference and runs after it is set below, so it
    // compares against the real transform and not the identity.
    QTransform tenths;
    // The first page's heading is taller, as a title above the column heads.
    printkit::Pages pages(
        painter, pdf, 1000,
        [&](int page) {
            // A heading must find its page in tenths of a millimetre already.
            events << QStringLiteral("heading %1%2").arg(page).arg(painter.transform() == tenths ? "" : " (no units)");
            return page == 1 ? 300 : 200;
        },
        [&](int page) { events << QStringLiteral("foot %1").arg(page); });

    // The units are set once to record their transform, then reset, so that begin() has to set
    // them itself before it calls the heading.
    printkit::useMillimetreTenths(painter, pdf);
    tenths = painter.transform();
    painter.resetTransform();
    int y = pages.begin();
    QCOMPARE(y, 300);
    // The rows start at 300 and end at 650 and 1000. The third would reach 1350, so makeRoom
    // prints foot 1 and heading 2 and moves y to 200 before 350 is added.
    for (int row = 0; row < 3; ++row) {
        pages.makeRoom(y, 350);
        y += 350;
    }
    // 300 + 2 rows = 1000, just at the bottom: the third row went over.
    QCOMPARE(events, QStringList({"heading 1", "foot 1", "heading 2"}));
    QCOMPARE(y, 200 + 350);

    // 550 + 450 is exactly 1000, so the page doesn't turn and y is left as it was.
    pages.makeRoomBare(y, 450, 50); // exactly to the bottom: stays
    QCOMPARE(y, 550);
    painter.resetTransform();
    // 550 + 451 is 1001, one too many. The bare turn prints foot 2 but no heading, starts at the
    // given 50, and must restore the units reset just above.
    pages.makeRoomBare(y, 451, 50);
    QCOMPARE(y, 50);
    QCOMPARE(painter.transform(), tenths);
    QCOMPARE(pages.page(), 3);
    // The last page gets its foot from end(), as no page turn follows to print it.
    pages.end();
    QCOMPARE(events, QStringList({"heading 1", "foot 1", "heading 2", "foot 2", "foot 3"}));
}

QTEST_MAIN(tst_PrintKit)
#include "tst_printkit.moc"
