// The Service page's adjustment factor buttons against the instrument
// simulator: get, default and put, with the failures each one reports.
#include "AdjustmentFactors.h"
#include "CommsData.h"
#include "InstrumentProfile.h"
#include "MainForm.h"
#include "ServicePage.h"
#include "SimProcess.h"
#include "UserDialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Passed both to the simulator's command line and to SimProfile::FactoryServiceSettings, so the
// values a Get reads back can be compared with the expected factory settings for the same seed.
constexpr uint64_t Seed = 5;
const QLocale English(QLocale::English, QLocale::UnitedStates);

// Formats a date with the same English short format that initTestCase makes the default, which the
// date fields of the page are compared against after a Put.
QString ShortDate(QDate date) { return English.toString(date, English.dateFormat(QLocale::ShortFormat)); }

} // namespace

class TestServiceFactors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void getPutDefault();
    void getWithAStoredDateThatIsNone();
    void putOutOfRangeSendsNothing();
    void deviceFailures();

private:
    // The data and documents home variables are pointed inside this directory, which lives as long
    // as the test object.
    QTemporaryDir FHome;
    TScriptedDialogs FDialogs;
    std::unique_ptr<SimProcess> FSim;
    std::unique_ptr<TMainForm> FForm;
    // Shorthand for the page whose fields every test reads and types into.
    TServicePage *page() { return FForm->ServicePage; }
    // The settings the form's CommsData currently holds, read again on each call.
    TServiceSettings held() { return FForm->CommsData().GetServiceSettings(); }
};

void TestServiceFactors::initTestCase()
{
    // Set once for the whole run, before any form is created in init.
    qputenv("PELTA_DATA_HOME", FHome.filePath("data").toLocal8Bit());
    qputenv("PELTA_DOCUMENTS_HOME", FHome.filePath("documents").toLocal8Bit());
    QLocale::setDefault(English);
}

void TestServiceFactors::init()
{
    FSim = std::make_unique<SimProcess>();
    QVERIFY2(FSim->start({"--no-pacing", "--seed", QString::number(Seed)}), qPrintable(FSim->errorString()));
    // A fresh dialog script for each test, so the list of shown dialogs starts empty and the exact
    // list comparisons below hold.
    FDialogs = TScriptedDialogs{};
    TMainFormOptions options;
    options.parameters = {"/service", "--port", FSim->devicePath()};
    options.dialogs = &FDialogs;
    FForm = std::make_unique<TMainForm>(options);
    FForm->show();
    // Every test starts with the form already connected to the simulator.
    QVERIFY(FForm->CommsData().Connected());
}

void TestServiceFactors::cleanup()
{
    // The form is destroyed first, while the simulator it talks to is still running.
    FForm.reset();
    FSim.reset();
}

void TestServiceFactors::getPutDefault()
{
    const TServiceSettings factory = SimProfile::FactoryServiceSettings(Seed);
    // An actual-value field is filled before Get so that the check further down can show Get does
    // not overwrite it.
    page()->edRLowActual->setText("kept");
    FForm->GetCalibrationConstantsAction->trigger();
    QVERIFY(FDialogs.shown.isEmpty());
    QCOMPARE(page()->edSerialNumber->text(), QString::number(factory.serialnum));
    QCOMPARE(page()->edRCountsHigh->text(), QString::number(factory.cd.resistance.adc_high));
    QCOMPARE(page()->edIHigh->text(), QString::number(factory.cd.current.i_high));
    QCOMPARE(page()->edUCountsLow->text(), QString::number(factory.cd.heater.pwm_low));
    // These are the stored dates of the seed's factory settings; next calibration is two years
    // after the last one here.
    QCOMPARE(page()->edLastCalibration->text(), QStringLiteral("12/6/21 2:32:10 PM"));
    QCOMPARE(page()->ednextcalibration->text(), QStringLiteral("12/6/23 2:32:10 PM"));
    QCOMPARE(page()->edRLowActual->text(), QStringLiteral("kept"));
    // A busy level of 0 shows the action has finished.
    QCOMPARE(FForm->BusyLevel(), 0);

    // Put: the reference values of the calibration go in, typed dates do not.
    page()->edRLowActual->setText("882250");
    // The Actual fields are the ones Put takes; the typed last-calibration text is ignored and
    // both dates are set from today.
    page()->edUHighActual->setText("4012");
    page()->edICountsLow->setText("1577");
    page()->edLastCalibration->setText("yesterday");
    FForm->PutCalibrationConstantsAction->trigger();
    QVERIFY(FDialogs.shown.isEmpty());
    TServiceSettings expected = factory;
    expected.cd.resistance.r_low = 882250;
    expected.cd.heater.v_high = 4012;
    expected.cd.current.adc_low = 1577;
    const QDate today = QDate::currentDate();
    const TServiceSettings written = held();
    // Every factor in the table is checked, so a factor that Put writes wrongly or leaves out
    // makes this fail.
    for (const TFactorInfo &info : FactorTable())
        QCOMPARE(FactorValue(written, info.factor), FactorValue(expected, info.factor));
    QCOMPARE(CalibrationDateTime(written.cd.last_c_date), QDateTime(today, QTime(0, 0)));
    QCOMPARE(CalibrationDateTime(written.cd.next_c_date), QDateTime(NextCalibrationDate(today), QTime(0, 0)));
    // After Put, the main field shows the actual value that was sent.
    QCOMPARE(page()->edRLow->text(), QStringLiteral("882250"));
    QCOMPARE(page()->edLastCalibration->text(), ShortDate(today));
    QCOMPARE(page()->ednextcalibration->text(), ShortDate(NextCalibrationDate(today)));

    // Default fills the page and sends nothing.
    FForm->DefaultCalibrationConstantsAction->trigger();
    // Default sets a main field and its Actual field to the same value.
    QCOMPARE(page()->edRHigh->text(), QStringLiteral("1299300"));
    QCOMPARE(page()->edRHighActual->text(), QStringLiteral("1299300"));
    QCOMPARE(page()->edICountsLow->text(), QStringLiteral("8388607"));
    QCOMPARE(page()->edSerialNumber->text(), QStringLiteral("0"));
    // The held settings still have the factory value, so Default wrote nothing.
    QCOMPARE(held().cd.resistance.r_high, factory.cd.resistance.r_high);
}

void TestServiceFactors::getWithAStoredDateThatIsNone()
{
    TServiceSettings stored = SimProfile::FactoryServiceSettings(Seed);
    // A month of 0 makes the stored last-calibration date invalid.
    stored.cd.last_c_date.month = 0;
    stored.cd.resistance.r_low = 881234;
    FForm->CommsData().SetServiceSettings(stored);
    page()->edLastCalibration->setText("before");
    page()->ednextcalibration->setText("before");

    FForm->GetCalibrationConstantsAction->trigger();
    // Exactly one error is shown, yet the factors are still loaded while both date fields keep
    // their typed text.
    QCOMPARE(FDialogs.Texts("error"), QStringList{InvalidLastCalibrationMessage});
    QCOMPARE(page()->edRLow->text(), QStringLiteral("881234"));
    QCOMPARE(page()->edLastCalibration->text(), QStringLiteral("before"));
    QCOMPARE(page()->ednextcalibration->text(), QStringLiteral("before"));
}

void TestServiceFactors::putOutOfRangeSendsNothing()
{
    FForm->DefaultCalibrationConstantsAction->trigger();
    page()->edRLowActual->setText("882300");
    // Out of range for U high; the error names the field label, its unit and the typed value.
    page()->edUHighActual->setText("70000");
    const TServiceSettings before = held();
    FForm->PutCalibrationConstantsAction->trigger();
    QCOMPARE(FDialogs.Texts("error"), QStringList{"U high (mV)=70000: value out of range."});
    const TServiceSettings after = held();
    // The whole settings struct is compared byte for byte to show Put wrote nothing.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&after), sizeof after),
             QByteArray(reinterpret_cast<const char *>(&before), sizeof before));
    QCOMPARE(page()->edRLow->text(), QStringLiteral("882300")); // copied before the error
    QCOMPARE(FForm->BusyLevel(), 0);
}

void TestServiceFactors::deviceFailures()
{
    // A get that fails leaves every field as it was.
    QCOMPARE(FSim->control("fault-code 0x02"), QStringLiteral("ok fault-code 0x02"));
    // Combined with the fault code, the simulator now gives a reply too short for a Get to
    // succeed.
    QCOMPARE(FSim->control("fault short-reply"), QStringLiteral("ok fault short-reply"));
    page()->edRLow->setText("typed");
    FForm->GetCalibrationConstantsAction->trigger();
    QCOMPARE(FDialogs.Texts("error"), QStringList{"Pelta did not return service settings."});
    QCOMPARE(page()->edRLow->text(), QStringLiteral("typed"));
    QCOMPARE(FForm->BusyLevel(), 0);
    // The form is enabled again after the failure.
    QVERIFY(FForm->isEnabled());

    // A put that is not confirmed: the page already shows what was meant.
    QCOMPARE(FSim->control("fault-code 0x42"), QStringLiteral("ok fault-code 0x42"));
    // This time the simulator does not answer the Put at all.
    QCOMPARE(FSim->control("fault no-reply"), QStringLiteral("ok fault no-reply"));
    FForm->DefaultCalibrationConstantsAction->trigger();
    page()->edILowActual->setText("1002");
    FForm->PutCalibrationConstantsAction->trigger();
    // last() is used because the failed Get above already added an error to the list.
    QCOMPARE(FDialogs.Texts("error").last(), QStringLiteral("Pelta did not accept service settings."));
    QCOMPARE(page()->edILow->text(), QStringLiteral("1002"));
    // Today's date was filled in even though the device did not confirm the Put.
    QCOMPARE(page()->edLastCalibration->text(), ShortDate(QDate::currentDate()));
    QCOMPARE(FForm->BusyLevel(), 0);
    QVERIFY(FForm->isEnabled());
}

// QTEST_MAIN runs initTestCase once, then every test slot between init and cleanup.
QTEST_MAIN(TestServiceFactors)
#include "tst_servicefactors.moc"
