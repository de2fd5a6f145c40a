// "Connect using...": its layout, and how it closes.
#include "SelectCOMPortForm.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

class TestSelectCOMPort : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void portsFillTwoColumns();
    void closing_data();
    void closing();
};

void TestSelectCOMPort::layout()
{
    TSelectCOMPortForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Connect using..."));
    QCOMPARE(form.size(), QSize(156, 200));
    QCOMPARE(form.ListBox()->geometry(), QRect(0, 0, 156, 168));
    QCOMPARE(form.ListBox()->toolTip(), QStringLiteral("Port"));
    QCOMPARE(form.ListBox()->statusTip(), QStringLiteral("Double-click the port that has the USB in it."));
    QCOMPARE(form.OkButton()->geometry(), QRect(79, 172, 75, 25));
    QCOMPARE(form.CancelButton()->geometry(), QRect(3, 172, 75, 25));
    QCOMPARE(form.OkButton()->text(), QStringLiteral("OK"));
    QCOMPARE(form.CancelButton()->text(), QStringLiteral("Cancel"));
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

    // Rows of 13 pixels fill the first column top to bottom, then the next
    // column starts at the top, half the list's width to the right.
    QListWidget *list = form.ListBox();
    const QRect first = list->visualItemRect(list->item(0));
    QCOMPARE(first.height(), 13);
    int row = 1;
    while (list->visualItemRect(list->item(row)).left() == first.left()) {
        QCOMPARE(list->visualItemRect(list->item(row)).top(), first.top() + 13 * row);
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
    QTest::newRow("OK without a selection") << "ok-unselected" << int(QDialog::Accepted) << "";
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
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
    }

    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), result);
    QCOMPARE(form.SelectedPort(), port);
}

QTEST_MAIN(TestSelectCOMPort)
#include "tst_selectcomport.moc"
