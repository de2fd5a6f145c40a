// Where a recalled window goes on the screens there are now.
#include "WindowPlacement.h"

#include <QTest>

#include <climits>

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void place_data();
    void place();
};

namespace {

const QRect Laptop(0, 0, 1280, 690);           // 1280 x 720 less a panel
// It covers x from 1280 to 3200 and y from −200 to 880.
const QRect SecondScreen(1280, -200, 1920, 1080); // to its right, higher up
// The minimum wins even over a screen smaller than itself, as the last row shows.
const QSize Minimum(800, 560);

} // namespace

void TestWindowPlacement::place_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("placed");

    const QList<QRect> one{Laptop};
    const QList<QRect> two{Laptop, SecondScreen};
    const QMargins none;
    // Left, top, right and bottom. They add to the window's extent when fitting, while the
    // rectangle's position is the frame's outer top-left.
    const QMargins titled(4, 30, 4, 4);

    QTest::newRow("fits: unchanged") << QRect(100, 50, 968, 600) << one << titled << QRect(100, 50, 968, 600);
    // 1280 − 968 − 4 − 4 = 304 puts the frame's right edge on the screen's.
    QTest::newRow("past the right edge") << QRect(900, 50, 968, 600) << one << titled << QRect(304, 50, 968, 600);
    // 690 − 600 − 30 − 4 = 56.
    QTest::newRow("below the bottom, frame counted") << QRect(0, 200, 968, 600) << one << titled
                                                     << QRect(0, 56, 968, 600);
    QTest::newRow("above the top: title bar brought back") << QRect(10, -300, 968, 600) << one << none
                                                           << QRect(10, 0, 968, 600);
    // Brought onto the remaining screen as near as it can come: 1280 − 968 = 312 and 690 − 600 =
    // 90.
    QTest::newRow("on a screen that is gone") << QRect(3500, 900, 968, 600) << one << none
                                              << QRect(312, 90, 968, 600);
    QTest::newRow("on the second screen: kept") << QRect(1400, -100, 1200, 800) << two << titled
                                                << QRect(1400, -100, 1200, 800);
    // 1020 of its 1200 pixels lie on the second screen, so it is pushed onto that screen rather
    // than back onto the first.
    QTest::newRow("mostly on the second screen: stays there") << QRect(1100, 0, 1200, 800) << two << none
                                                              << QRect(1280, 0, 1200, 800);
    QTest::newRow("larger than the screen: cut to it") << QRect(0, 0, 1600, 1000) << one << titled
                                                       << QRect(0, 0, 1272, 656);
    // INT_MAX in every field must not overflow the arithmetic. The window is cut to the whole
    // screen.
    QTest::newRow("absurd numbers") << QRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX) << one << none
                                    << QRect(0, 0, 1280, 690);
    QTest::newRow("absurd negative position") << QRect(INT_MIN, INT_MIN, 968, 600) << one << none
                                              << QRect(0, 0, 968, 600);
    QTest::newRow("smaller than the minimum: the minimum") << QRect(50, 50, 300, 200) << one << none
                                                           << QRect(50, 50, 800, 560);
    QTest::newRow("screen smaller than the minimum: top-left, whole width of the minimum")
        << QRect(50, 50, 968, 600) << QList<QRect>{QRect(0, 0, 640, 480)} << none << QRect(0, 0, 800, 560);
}

void TestWindowPlacement::place()
{
    QFETCH(QRect, wanted);
    QFETCH(QList<QRect>, screens);
    QFETCH(QMargins, frame);
    QFETCH(QRect, placed);
    QCOMPARE(PlaceOnScreens(wanted, screens, Minimum, frame), placed);
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
