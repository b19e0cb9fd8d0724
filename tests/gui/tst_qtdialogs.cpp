// The real message boxes: a text of any length leaves their buttons on the screen.

#include "qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {

// The numbers of a list of orders, as production names them.
QString orders(int count)
{
    QStringList n;
    for (int i = 1; i <= count; ++i)
        n << QString::number(700000 + i);
    return "I mandati N. " + n.join(", ") + " sono già stati prodotti.";
}

struct Seen {
    bool shown = false;
    bool fits = false;
    bool scrolls = false;
    bool atEnd = false;
    bool atStart = false;
};

// Looks at the box once it is up, then answers it with its default button.
void lookAndAnswer(Seen &seen)
{
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.shown = true;
        const QRect screen = box->screen()->availableGeometry();
        seen.fits = box->frameGeometry().height() <= screen.height();
        for (QAbstractButton *b : box->buttons())
            seen.fits = seen.fits && b->isVisible() && screen.contains(b->mapToGlobal(b->rect().bottomRight()));
        if (auto *area = box->findChild<QScrollArea *>("scr_testo")) {
            const QScrollBar *bar = area->verticalScrollBar();
            seen.scrolls = bar->maximum() > 0;
            seen.atEnd = bar->value() == bar->maximum();
            seen.atStart = bar->value() == 0;
        }
        box->defaultButton() ? box->defaultButton()->click() : box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

class tst_QtDialogs : public QObject
{
    Q_OBJECT
private slots:
    void longTextsScroll_data();
    void longTextsScroll();
};

void tst_QtDialogs::longTextsScroll_data()
{
    QTest::addColumn<int>("orderCount");
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("a short message") << 3 << false << false;
    QTest::newRow("a short question") << 3 << true << false;
    QTest::newRow("3,000 orders told") << 3000 << false << true;
    QTest::newRow("3,000 orders asked about") << 3000 << true << true;
}

void tst_QtDialogs::longTextsScroll()
{
    QFETCH(int, orderCount);
    QFETCH(bool, question);
    QFETCH(bool, scrolls);
    QtDialogs dialogs;
    Seen seen;
    lookAndAnswer(seen);
    if (question)
        QVERIFY(!dialogs.question(orders(orderCount) + "\nProdurli di nuovo?", QString(), Dialogs::Default::No));
    else
        dialogs.message(orders(orderCount), Dialogs::Icon::Information);
    QVERIFY(seen.shown);
    QVERIFY(seen.fits);
    QCOMPARE(seen.scrolls, scrolls);
    // A question shows where it asks; a message where it begins.
    if (scrolls)
        QVERIFY(question ? seen.atEnd : seen.atStart);
}

QTEST_MAIN(tst_QtDialogs)
#include "tst_qtdialogs.moc"
