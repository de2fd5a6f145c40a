// "Connect using...": its layout, and how it closes.
#include "SelectCOMPortForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

class TestSelectCOMPort : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void choosing();
    void offersThePortGiven();
    void portsFillTwoColumns();
    void closing_data();
    void closing();
};

void TestSelectCOMPort::layout()
{
    TSelectCOMPortForm form;
    form.SetPorts({QStringLiteral("ttyS0"), QStringLiteral("ttyUSB1")});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Connect using..."));
    QCOMPARE(form.ListBox()->toolTip(), QStringLiteral("Port"));
    // The hint is in the dialog itself, whole.
    QVERIFY(form.HintLabel()->isVisible());
    QCOMPARE(form.HintLabel()->text(), QStringLiteral("Double-click the port that has the USB in it."));
    QVERIFY(form.HintLabel()->height() >= form.HintLabel()->heightForWidth(form.HintLabel()->width()));
    QCOMPARE(form.OkButton()->text(), QStringLiteral("OK"));
    QCOMPARE(form.CancelButton()->text(), QStringLiteral("Cancel"));
    QVERIFY(form.CancelButton()->x() < form.OkButton()->x());
    // Nothing looks chosen, and nothing is: OK waits for a port.
    QVERIFY(form.ListBox()->selectedItems().isEmpty());
    QVERIFY(!form.OkButton()->isEnabled());
    QCOMPARE(form.SelectedPort(), QString());
}

void TestSelectCOMPort::choosing()
{
    TSelectCOMPortForm form;
    form.SetPorts({QStringLiteral("ttyS0"), QStringLiteral("ttyUSB1")});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QListWidget *list = form.ListBox();

    // A port picked in the list is the one in the entry.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(form.PortEdit()->text(), QStringLiteral("ttyUSB1"));
    QVERIFY(form.OkButton()->isEnabled());

    // A typed path the list does not know: nothing in the list looks chosen.
    form.PortEdit()->clear();
    QVERIFY(!form.OkButton()->isEnabled());
    QTest::keyClicks(form.PortEdit(), QStringLiteral("/dev/pts/7"));
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(form.SelectedPort(), QStringLiteral("/dev/pts/7"));

    // A typed name the list knows is shown chosen there.
    form.PortEdit()->clear();
    QTest::keyClicks(form.PortEdit(), QStringLiteral("ttyS0"));
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("ttyS0"));

    // By the keyboard: the item that becomes current is the chosen one.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(form.SelectedPort(), list->selectedItems().first()->text());
}

void TestSelectCOMPort::offersThePortGiven()
{
    TSelectCOMPortForm form;
    form.SetPorts({QStringLiteral("ttyS0")}, QStringLiteral("/dev/pts/3"));
    QCOMPARE(form.SelectedPort(), QStringLiteral("/dev/pts/3"));
    QVERIFY(form.OkButton()->isEnabled());
    QVERIFY(form.ListBox()->selectedItems().isEmpty());
}

void TestSelectCOMPort::portsFillTwoColumns()
{
    TSelectCOMPortForm form;
    QStringList ports;
    for (int i = 0; i < 20; ++i)
        ports << QStringLiteral("ttyS%1").arg(i);
    form.SetPorts(ports);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Rows fill the first column top to bottom, then the next
    // column starts at the top, half the list's width to the right.
    QListWidget *list = form.ListBox();
    const QRect first = list->visualItemRect(list->item(0));
    // 13 pixels, or the font's height where that is more, so no text is cut.
    const int rowHeight = first.height();
    QCOMPARE(rowHeight, std::max(13, list->fontMetrics().height() + 1));
    int row = 1;
    while (list->visualItemRect(list->item(row)).left() == first.left()) {
        QCOMPARE(list->visualItemRect(list->item(row)).top(), first.top() + rowHeight * row);
        ++row;
    }
    QVERIFY2(row >= 10, "a column holds fewer rows than fit");
    const QRect nextColumn = list->visualItemRect(list->item(row));
    QCOMPARE(nextColumn.top(), first.top());
    QCOMPARE(nextColumn.left(), first.left() + 78);
}

void TestSelectCOMPort::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("port");

    QTest::newRow("double-click a port") << "double-click" << int(QDialog::Accepted) << "ttyUSB1";
    QTest::newRow("OK") << "ok" << int(QDialog::Accepted) << "ttyUSB1";
    QTest::newRow("Cancel") << "cancel" << int(QDialog::Rejected) << "ttyUSB1";
    QTest::newRow("a typed path, Enter") << "typed" << int(QDialog::Accepted) << "/dev/pts/9";
}

void TestSelectCOMPort::closing()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(QString, port);

    TSelectCOMPortForm form;
    form.SetPorts({QStringLiteral("ttyS0"), QStringLiteral("ttyUSB1")});
    form.open();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QListWidget *list = form.ListBox();
    const QPoint onPort = list->visualItemRect(list->item(1)).center();

    if (how == "double-click") {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onPort);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onPort);
    } else if (how == "ok" || how == "cancel") {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onPort);
        QTest::mouseClick(how == "ok" ? form.OkButton() : form.CancelButton(), Qt::LeftButton);
    } else {
        QTest::keyClicks(form.PortEdit(), port);
        QTest::keyClick(form.PortEdit(), Qt::Key_Return);
    }

    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), result);
    QCOMPARE(form.SelectedPort(), port);
}

QTEST_MAIN(TestSelectCOMPort)
#include "tst_selectcomport.moc"
