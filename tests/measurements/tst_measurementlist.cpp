// The measurement list: captions in the user's formats, the duplicate rule,
// check marks, removal, the selected item and the unsaved flag.
#include "MeasurementCaption.h"
#include "MeasurementFixture.h"
#include "MeasurementListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

const QLocale DayMonthYear(QLocale::Dutch, QLocale::Netherlands); // dd-MM-yyyy HH:mm:ss
const QLocale German(QLocale::German, QLocale::Germany);         // dd.MM.yy HH:mm:ss
const QLocale American(QLocale::English, QLocale::UnitedStates); // M/d/yy h:mm:ss AP

// Builds owned objects the way a loaded file hands them to AddLoaded, with each record copied into
// a new TMeasurementClass.
TMeasurementObjects Objects(const QList<TMeasurement> &records)
{
    TMeasurementObjects objects;
    for (const TMeasurement &m : records) {
        objects.push_back(std::make_unique<TMeasurementClass>());
        objects.back()->Measurement = m;
    }
    return objects;
}

QStringList Captions(const TMeasurementListModel &list)
{
    QStringList captions;
    for (int row = 0; row < list.Count(); ++row)
        captions << list.Caption(row);
    return captions;
}

QList<int> CheckedRows(const TMeasurementListModel &list)
{
    QList<int> rows;
    for (int row = 0; row < list.Count(); ++row)
        if (list.IsChecked(row))
            rows << row;
    return rows;
}

} // namespace

// Lets TPeltaTimeDate be a QTest data column, which stores values as QVariant.
Q_DECLARE_METATYPE(TPeltaTimeDate)

class TestMeasurementList : public QObject {
    Q_OBJECT
private slots:
    void caption_data();
    void caption();
    void duplicateIgnoresLetterCase();
    void loadedRecordsAreMergedInOrder();
    void checkMarks();
    void removeChecked_data();
    void removeChecked();
    void removalKeepsSelectionOnItsMeasurement();
    void removedCaptionCanComeBack();
    void unsavedFlag();
    void viewsSeeConsistentChanges();
};

void TestMeasurementList::caption_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<TPeltaTimeDate>("clock");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("caption");
    // A caption is the slot, a space, then the locale's short date and time; with 12 and 22:03:05
    // the American locale gives "12 5/14/14 10:03:05 PM".
    QTest::newRow("day-month-year") << 7 << ClockAt(2014, 5, 14, 10, 23, 45) << DayMonthYear << "7 14-05-2014 10:23:45";
    QTest::newRow("German") << 7 << ClockAt(2014, 5, 14, 10, 23, 45) << German << "7 14.05.14 10:23:45";
    QTest::newRow("12-hour clock") << 12 << ClockAt(2014, 5, 14, 22, 3, 5) << American << "12 5/14/14 10:03:05 PM";
    // Exactly 00:00:00 drops the time part, but one second later it is shown.
    QTest::newRow("midnight leaves out the time") << 3 << ClockAt(2014, 5, 14) << DayMonthYear << "3 14-05-2014";
    QTest::newRow("one second past midnight") << 3 << ClockAt(2014, 5, 14, 0, 0, 1) << DayMonthYear
                                              << "3 14-05-2014 00:00:01";
    // 31 April is not a valid date, so the caption falls back to day zero, 30-12-1899, and leaves
    // out the time like midnight does.
    QTest::newRow("invalid clock is day zero") << 255 << ClockAt(2014, 4, 31, 10, 0, 0) << DayMonthYear
                                               << "255 30-12-1899";
    // A default clock gives the same day zero; German's two-digit year turns 1899 into "99".
    QTest::newRow("empty clock") << 0 << TPeltaTimeDate{} << German << "0 30.12.99";
}

void TestMeasurementList::caption()
{
    QFETCH(int, slot);
    QFETCH(TPeltaTimeDate, clock);
    QFETCH(QLocale, locale);
    QFETCH(QString, caption);
    QCOMPARE(MeasurementCaption(MakeMeasurement(slot, clock), locale), caption);
}

void TestMeasurementList::duplicateIgnoresLetterCase()
{
    // A month name in the date format gives captions that differ in case only.
    QLocale monthNames(QLocale::C);
    // This guards the test: the case rule is only exercised if the short format spells the month,
    // which gives "May" here.
    QCOMPARE(monthNames.dateFormat(QLocale::ShortFormat), "d MMM yyyy");
    TMeasurementListModel list(monthNames);
    TMeasurement may = MakeMeasurement(4, ClockAt(2014, 5, 14, 10, 0, 0));
    QVERIFY(list.AddRead(may));
    // The caption holds "May", so finding "MAY" shows that the duplicate lookup ignores letter
    // case.
    QVERIFY(list.ContainsCaption("4 14 MAY 2014 10:00:00"));
    QVERIFY(!list.AddRead(may));

    // Same slot and clock, other contents: still the same measurement.
    may.l_avg = 999;
    // Duplicates are judged by caption alone, that is slot and clock. The first item is kept, so
    // l_avg stays 0.
    QVERIFY(!list.AddRead(may));
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.Measurement(0).Measurement.l_avg, 0u);

    // Another slot, or another second, is another measurement.
    QVERIFY(list.AddRead(MakeMeasurement(5, ClockAt(2014, 5, 14, 10, 0, 0))));
    QVERIFY(list.AddRead(MakeMeasurement(4, ClockAt(2014, 5, 14, 10, 0, 1))));
    QCOMPARE(list.Count(), 3);
}

void TestMeasurementList::loadedRecordsAreMergedInOrder()
{
    TMeasurementListModel list(DayMonthYear);
    QVERIFY(list.AddRead(MakeMeasurement(2)));
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);

    // Duplicates of the list and within the file itself are dropped.
    const int added = list.AddLoaded(Objects({MakeMeasurement(3), MakeMeasurement(2), MakeMeasurement(1),
                                               MakeMeasurement(3)}));
    // Slots 3 and 1 are new. The second 3 repeats one earlier in the same batch and the 2 repeats
    // the list, so added is 2.
    QCOMPARE(added, 2);
    QCOMPARE(Captions(list), QStringList({"2 14-05-2014 10:02:00", "3 14-05-2014 10:03:00", "1 14-05-2014 10:01:00"}));
    // Both new rows arrive in one rowsInserted signal covering rows 1 to 2, appended in file
    // order.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0][1].toInt(), 1);
    QCOMPARE(inserted[0][2].toInt(), 2);
    // Loaded items arrive unchecked.
    QCOMPARE(CheckedRows(list), QList<int>());

    QCOMPARE(list.AddLoaded(Objects({MakeMeasurement(1)})), 0);
    // A batch that adds nothing emits no insertion.
    QCOMPARE(inserted.size(), 1);
}

void TestMeasurementList::checkMarks()
{
    TMeasurementListModel list(DayMonthYear);
    for (int slot = 1; slot <= 3; ++slot)
        list.AddRead(MakeMeasurement(slot));
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    // A view ticks an item through the check-state role.
    QVERIFY(list.setData(list.index(1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(list.data(list.index(1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(CheckedRows(list), QList<int>({1}));
    // Only the check-state role is accepted; an edit-role write returns false.
    QVERIFY(!list.setData(list.index(0), Qt::Checked, Qt::EditRole));
    QVERIFY(list.flags(list.index(0)).testFlag(Qt::ItemIsUserCheckable));

    list.SelectAll();
    QCOMPARE(CheckedRows(list), QList<int>({0, 1, 2}));
    list.SelectNone();
    QCOMPARE(CheckedRows(list), QList<int>());
    // setData, SelectAll and SelectNone each emit one dataChanged, which gives three.
    QCOMPARE(changed.size(), 3);
}

void TestMeasurementList::removeChecked_data()
{
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QList<int>>("remaining"); // slots left, in order
    // Row r holds slot r + 1, so checking rows 1 and 2 removes slots 2 and 3.
    QTest::newRow("none") << QList<int>{} << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("neighbours") << QList<int>{1, 2} << QList<int>{1, 4, 5, 6};
    QTest::newRow("every other") << QList<int>{0, 2, 4} << QList<int>{2, 4, 6};
    QTest::newRow("first and last") << QList<int>{0, 5} << QList<int>{2, 3, 4, 5};
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{};
}

void TestMeasurementList::removeChecked()
{
    QFETCH(QList<int>, checked);
    QFETCH(QList<int>, remaining);
    TMeasurementListModel list(DayMonthYear);
    for (int slot = 1; slot <= 6; ++slot)
        list.AddRead(MakeMeasurement(slot));
    for (int row : checked)
        list.SetChecked(row, true);

    // RemoveChecked returns how many rows it removed, and no survivor keeps a check mark.
    QCOMPARE(list.RemoveChecked(), checked.size());
    QList<int> slotsLeft;
    for (int row = 0; row < list.Count(); ++row) {
        slotsLeft << list.Measurement(row).Measurement.slot;
        QVERIFY(!list.IsChecked(row));
    }
    QCOMPARE(slotsLeft, remaining);
    QCOMPARE(list.rowCount(), remaining.size());
}

void TestMeasurementList::removalKeepsSelectionOnItsMeasurement()
{
    TMeasurementListModel list(DayMonthYear);
    for (int slot = 1; slot <= 5; ++slot)
        list.AddRead(MakeMeasurement(slot));
    // Row 3 holds slot 4.
    list.SetSelectedIndex(3);
    QCOMPARE(list.SelectedMeasurement()->Measurement.slot, 4);

    list.SetChecked(0, true);
    list.SetChecked(1, true);
    list.RemoveChecked();
    // Rows 0 and 1 go, so slot 4 moves up to row 1 and the selection moves with it.
    QCOMPARE(list.SelectedIndex(), 1);
    QCOMPARE(list.SelectedMeasurement()->Measurement.slot, 4);

    list.SetChecked(1, true);
    QSignalSpy selection(&list, &TMeasurementListModel::SelectedIndexChanged);
    list.RemoveChecked();
    // Removing the selected item clears the selection to -1 and null, with one
    // SelectedIndexChanged.
    QCOMPARE(list.SelectedIndex(), -1);
    QCOMPARE(list.SelectedMeasurement(), nullptr);
    QCOMPARE(selection.size(), 1);
}

void TestMeasurementList::removedCaptionCanComeBack()
{
    TMeasurementListModel list(DayMonthYear);
    list.AddRead(MakeMeasurement(1));
    list.AddRead(MakeMeasurement(2));
    list.SetChecked(0, true);
    list.RemoveChecked();
    // Removal frees the caption, so the same read can be added again, while slot 2, still present,
    // is refused.
    QVERIFY(!list.ContainsCaption("1 14-05-2014 10:01:00"));
    QVERIFY(list.AddRead(MakeMeasurement(1)));
    QVERIFY(!list.AddRead(MakeMeasurement(2)));
}

void TestMeasurementList::unsavedFlag()
{
    TMeasurementListModel list(DayMonthYear);
    QSignalSpy spy(&list, &TMeasurementListModel::UnsavedChanged);
    QVERIFY(!list.ThereAreUnsavedItems());

    // Records of a file are saved already.
    list.AddLoaded(Objects({MakeMeasurement(1), MakeMeasurement(2)}));
    QVERIFY(!list.ThereAreUnsavedItems());

    // A read that adds nothing new leaves it alone.
    QVERIFY(!list.AddRead(MakeMeasurement(1)));
    QVERIFY(!list.ThereAreUnsavedItems());

    QVERIFY(list.AddRead(MakeMeasurement(3)));
    QVERIFY(list.ThereAreUnsavedItems());

    // Opening more keeps it set; removing some while others stay keeps it.
    list.AddLoaded(Objects({MakeMeasurement(4)}));
    // Row 2 is slot 3, the only unsaved read. The flag still stays set because items remain.
    list.SetChecked(2, true);
    list.RemoveChecked();
    QVERIFY(list.ThereAreUnsavedItems());

    list.MarkSaved();
    QVERIFY(!list.ThereAreUnsavedItems());
    QVERIFY(list.AddRead(MakeMeasurement(5)));
    QVERIFY(list.ThereAreUnsavedItems());

    // Removing every item leaves nothing unsaved.
    list.SelectAll();
    list.RemoveChecked();
    QCOMPARE(list.Count(), 0);
    // Once the list is empty, the flag clears even though slot 5 was never saved.
    QVERIFY(!list.ThereAreUnsavedItems());
    // Four changes: set by slot 3, cleared by MarkSaved, set by slot 5, cleared by emptying.
    // Loading slot 4 while the flag was set emitted nothing.
    QCOMPARE(spy.size(), 4);
}

void TestMeasurementList::viewsSeeConsistentChanges()
{
    // The tester checks every signal against the model's state as a view
    // would see it; a removal announced for the wrong rows fails here.
    TMeasurementListModel list(DayMonthYear);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsAboutToBeRemoved);
    // Three loaded items then five reads give rows 0 to 7 holding slots 1 to 8.
    list.AddLoaded(Objects({MakeMeasurement(1), MakeMeasurement(2), MakeMeasurement(3)}));
    for (int slot = 4; slot <= 8; ++slot)
        list.AddRead(MakeMeasurement(slot));
    list.SelectAll();
    list.SelectNone();
    // Rows 0, 2, 3 and 7 form three separate runs, each removed with its own signal.
    for (int row : {0, 2, 3, 7})
        list.SetChecked(row, true);
    QCOMPARE(list.RemoveChecked(), 4);
    QCOMPARE(removed.size(), 3); // rows 7, 2..3 and 0, from the end
    QCOMPARE(removed[0][1].toInt(), 7);
    QCOMPARE(removed[1][1].toInt(), 2);
    QCOMPARE(removed[1][2].toInt(), 3);
    list.SelectAll();
    // Removing every row under the tester checks the signals for a removal that empties the model.
    list.RemoveChecked();
    QCOMPARE(list.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestMeasurementList)
#include "tst_measurementlist.moc"
