// The curve analysis in the window over a file of 10,000 measurements: how
// long the file takes to open and the list to show its first screen with
// verdict icons (the list view lays out every item, so every verdict is
// made here), every verdict made once more from nothing and then from what
// is kept, and a click on a measurement (summary, charts and the Analysis
// tab with its fitted line). Runs headless.
#include "AnalysisPage.h"
#include "MainForm.h"
#include "MeasurementGenerator.h"
#include "MeasurementListModel.h"
#include "MeasurementVerdicts.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Count = 10000;

// The simulator's measurements, with distinct captions (one a minute).
QList<TMeasurement> Measurements()
{
    QList<TMeasurement> all;
    for (uint64_t seed = 1; all.size() < Count; ++seed)
        all += GenerateMeasurements(MaxStoredMeasurements, seed);
    all.resize(Count);
    for (int n = 0; n < Count; ++n) {
        const QDateTime at = QDateTime(QDate(2015, 3, 1), QTime(8, 0)).addSecs(60LL * n);
        all[n].settings.timedate = {static_cast<uint8_t>(at.time().second()), static_cast<uint8_t>(at.time().minute()),
                                    static_cast<uint8_t>(at.time().hour()), static_cast<uint8_t>(at.date().day()),
                                    static_cast<uint8_t>(at.date().month()), 0, static_cast<uint16_t>(at.date().year())};
    }
    return all;
}

double Ms(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("PELTA_DATA_HOME", home.filePath("data").toLocal8Bit());
    qputenv("PELTA_DOCUMENTS_HOME", home.filePath("documents").toLocal8Bit());
    QApplication app(argc, argv);

    const QString path = home.filePath("bench.pelta");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (const TMeasurement &m : Measurements())
            file.write(reinterpret_cast<const char *>(&m), sizeof m);
    }

    TScriptedDialogs dialogs;
    TMainFormOptions options;
    options.dialogs = &dialogs;
    TMainForm form(options);
    form.show();
    form.PageControl->setCurrentWidget(form.MemoryPage);
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    if (!form.OpenFile(path) || form.Measurements().Count() != Count)
        return 1;
    form.CheckListBox->grab(); // the first screen of the list, icons included
    std::printf("open %d measurements and paint the list with its verdicts: %.1f ms\n", Count, Ms(timer));

    TMeasurementVerdicts fresh(form.Measurements(), form.Verdicts().Thresholds());
    timer.restart();
    int good = 0;
    for (int row = 0; row < Count; ++row)
        good += fresh.Analysis(row).verdict == TVerdict::Good;
    std::printf("every verdict made anew: %.1f ms (%d good)\n", Ms(timer), good);
    timer.restart();
    for (int row = 0; row < Count; ++row)
        good -= fresh.Analysis(row).verdict == TVerdict::Good;
    std::printf("every verdict again, as kept: %.1f ms\n", Ms(timer));

    constexpr int Clicks = 200;
    for (bool fit : {false, true}) {
        form.AnalysisPage->ShowFitBox->setChecked(fit);
        timer.restart();
        for (int n = 0; n < Clicks; ++n)
            form.CheckListBox->setCurrentIndex(form.Measurements().index((n * 37 + fit) % Count));
        std::printf("select a measurement (summary, charts, Analysis tab%s): %.2f ms each\n",
                    fit ? ", fitted line" : "", Ms(timer) / Clicks);
    }
    return good == 0 ? 0 : 1;
}
