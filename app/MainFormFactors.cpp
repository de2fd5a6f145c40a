// The main window's adjustment factor buttons: get the factors from the
// instrument, fill in the factory values, put the factors into the instrument.
#include "MainForm.h"

#include "AdjustmentFactors.h"
#include "CommsData.h"
#include "ServicePage.h"
#include "UserDialogs.h"

#include <QDate>
#include <QLineEdit>

namespace {

// Runs `change` on the page's factor texts and shows whatever it changed,
// also when it stops part-way with an exception.
template <class F> auto ChangeFactorTexts(TServicePage &page, F change)
{
    TFactorTexts texts = page.FactorTexts();
    struct Show {
        TServicePage &page;
        TFactorTexts &texts;
        ~Show() { page.SetFactorTexts(texts); }
    } show{page, texts};
    return change(texts);
}

} // namespace

// Runs one exchange with the window busy; a device failure is shown in an
// error box once the window is enabled again. False when it failed.
bool TMainForm::BusyExchange(const std::function<void()> &exchange)
{
    QString failure;
    BeginBusy();
    try {
        exchange();
    } catch (const EConnectionException &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    EndBusy();
    if (failure.isEmpty())
        return true;
    FDialogs->Error(failure);
    return false;
}

void TMainForm::GetCalibrationConstantsActionExecute()
{
    TServiceSettings settings{};
    if (!BusyExchange([&] { settings = FCommsData->GetServiceSettings(); }))
        return;
    // A stored date that is no date reaches the default error display after
    // the numbers are shown.
    ChangeFactorTexts(*ServicePage, [&](TFactorTexts &texts) { ShowServiceSettings(texts, settings, QLocale()); });
}

void TMainForm::DefaultCalibrationConstantsActionExecute()
{
    ChangeFactorTexts(*ServicePage,
                      [](TFactorTexts &texts) { SetDefaultFactors(texts, QDate::currentDate(), QLocale()); });
}

void TMainForm::PutCalibrationConstantsActionExecute()
{
    TServiceSettings settings;
    try {
        settings = ChangeFactorTexts(*ServicePage, [](TFactorTexts &texts) {
            return ServiceSettingsToWrite(texts, QDate::currentDate(), QLocale());
        });
    } catch (const EFactorRangeError &e) {
        // Named as the page names the field; nothing has been sent.
        throw std::runtime_error(
            RangeMessage(QString::fromUtf8(InfoOf(e.Factor()).caption), e.Text()).toStdString());
    }
    BusyExchange([&] { FCommsData->SetServiceSettings(settings); });
}
