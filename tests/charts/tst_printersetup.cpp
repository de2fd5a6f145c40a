// "Print Setup" sets up the printer and prints nothing: OK keeps the paper
// and orientation chosen for the next report, Cancel keeps what was there.
#include "PrinterSetupDialog.h"
#include "ReportPrinter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

// choices() runs once for each row of choices_data, and each run builds its own report printer and
// dialog, so the OK row and the Cancel row share no printer state.
class TestPrinterSetup : public QObject {
    Q_OBJECT
private slots:
    void choices_data();
    void choices();
};

void TestPrinterSetup::choices_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK keeps them") << true;
    QTest::newRow("Cancel drops them") << false;
}

void TestPrinterSetup::choices()
{
    QFETCH(bool, ok);
    TReportPrinter report;
    QPrinter &printer = report.Printer();
    const QPageLayout before = printer.pageLayout();
    // The report's printer has to start in landscape, so that the portrait chosen below is a
    // visible change and the Cancel row can tell a kept layout from an applied one.
    QCOMPARE(before.orientation(), QPageLayout::Landscape);

    TPrinterSetupDialog dialog(printer);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Print Setup"));
    const QList<QAbstractButton *> buttons = dialog.Buttons()->buttons();
    QStringList captions;
    for (QAbstractButton *button : buttons)
        captions << button->text().remove(u'&');
    // The ampersands are removed and the captions sorted, so mnemonic markers and the order of the
    // buttons do not affect the comparison.
    captions.sort();
    QCOMPARE(captions, (QStringList{"Cancel", "OK"})); // nothing says "Print"

    // findData matches the item data against the Letter id cast to int, and returns -1 when the
    // paper list has no Letter entry.
    const int letter = dialog.PaperBox()->findData(int(QPageSize::Letter));
    QVERIFY(letter >= 0);
    dialog.PaperBox()->setCurrentIndex(letter);
    dialog.Orientation()->button(QPageLayout::Portrait)->click();
    QTest::mouseClick(dialog.Buttons()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (ok) {
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::Letter);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    } else {
        // Comparing with isEquivalentTo checks the page size, orientation and margins together, so
        // Cancel must leave the whole layout as it was, not just the two values that were changed.
        QVERIFY(printer.pageLayout().isEquivalentTo(before));
    }
}

QTEST_MAIN(TestPrinterSetup)
#include "tst_printersetup.moc"
