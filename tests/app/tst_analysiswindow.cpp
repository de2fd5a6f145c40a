// The curve analysis in the main window: the Analysis tab beside the
// summary, "Show fit" on the temperature chart, the verdicts in the list,
// the report's analysis page and "Export curves as CSV...". Measurements
// come from a file of generated records, as the instrument stores them.
#include "AnalysisPage.h"
#include "AnalysisSettings.h"
#include "ChartsOfMeasurement.h"
#include "CurveCsv.h"
#include "GlobalData.h"
#include "MainForm.h"
#include "MeasurementCharts.h"
#include "MeasurementGenerator.h"
#include "MeasurementListModel.h"
#include "MeasurementVerdicts.h"
#include "ReportPreview.h"
#include "SummaryGrid.h"
#include "SummaryModel.h"
#include "UserDialogs.h"
#include "VerdictDelegate.h"
#include "VerdictIcons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

// Runs `answer` on the next modal dialog of type Dialog once it is up.
template <class Dialog> void WhenShown(std::function<void(Dialog *)> answer)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start(10);
}

} // namespace

class TestAnalysisWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void tabBesideTheSummary();
    void windowEndsSetByTheUser();
    void showFit();
    void verdictsInTheList();
    void thresholdsFromTheSettings();
    void reportAnalysisPage();
    void exportCurves();
    void curveCsvDialog();

private:
    std::unique_ptr<TMainForm> Window();
    void Select(TMainForm &form, int row);
    int RowOf(TMainForm &form, TVerdict verdict);

    QTemporaryDir FHome;
    QString FFile;
    QList<TMeasurement> FRecords;
    TScriptedDialogs FDialogs;
};

void TestAnalysisWindow::initTestCase()
{
    qputenv("PELTA_DATA_HOME", FHome.filePath("data").toLocal8Bit());
    qputenv("PELTA_DOCUMENTS_HOME", FHome.filePath("documents").toLocal8Bit());
    // Generated records: one is out of range, one heats for 1000 s.
    FRecords = GenerateMeasurements(6, 19);
    FFile = FHome.filePath("six.pelta");
    QFile file(FFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const TMeasurement &m : FRecords)
        file.write(reinterpret_cast<const char *>(&m), sizeof m);
}

void TestAnalysisWindow::init()
{
    QFile::remove(TGlobalData::SettingsFileName());
}

std::unique_ptr<TMainForm> TestAnalysisWindow::Window()
{
    FDialogs = TScriptedDialogs{};
    TMainFormOptions options;
    options.dialogs = &FDialogs;
    auto form = std::make_unique<TMainForm>(options);
    form->show();
    form->PageControl->setCurrentWidget(form->MemoryPage);
    if (!form->OpenFile(FFile))
        return nullptr;
    return form;
}

void TestAnalysisWindow::Select(TMainForm &form, int row)
{
    form.CheckListBox->setCurrentIndex(form.Measurements().index(row));
}

int TestAnalysisWindow::RowOf(TMainForm &form, TVerdict verdict)
{
    for (int row = 0; row < form.Measurements().Count(); ++row)
        if (form.Verdicts().Analysis(row).verdict == verdict)
            return row;
    return -1;
}

void TestAnalysisWindow::tabBesideTheSummary()
{
    auto form = Window();
    QVERIFY(form);
    QTabWidget *tabs = form->MemoryPageControl;
    QCOMPARE(tabs->tabText(0), QStringLiteral("&Summary"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("A&nalysis"));
    QCOMPARE(tabs->widget(1), form->AnalysisPage);
    QCOMPARE(tabs->currentIndex(), 0);

    // Unticked, as it starts: the summary and the charts are what they were
    // before there was an analysis.
    TAnalysisPage *page = form->AnalysisPage;
    QVERIFY(!page->ShowFitBox->isChecked());
    QVERIFY(!page->WindowFrom->isEnabled()); // nothing shown yet
    Select(*form, 1);
    const TMeasurement &m = form->Measurements().Measurement(1).Measurement;
    QCOMPARE(form->Summary().rowCount(), 40);
    QCOMPARE(form->Charts().Snapshot(), FittedCharts(&m, false));

    // The figures in the measurement's units, then the verdict and its reasons.
    const int time = m.settings.RamSettings.SetupSettings.measure_time;
    QCOMPARE(page->WindowFrom->value(), time / 2);
    QCOMPARE(page->WindowTo->value(), time);
    QCOMPARE(page->WindowTo->maximum(), std::min(time, 1000));
    const TCurveAnalysis &shown = form->ShownAnalysis();
    QCOMPARE(page->VerdictLabel->text(), QStringLiteral("Verdict: ") + VerdictText(shown.verdict));
    QCOMPARE(page->ReasonsLabel->text(), shown.reasons.join(u'\n'));
    QVERIFY(!shown.reasons.isEmpty());
    QAbstractItemModel *figures = page->Figures->model();
    QCOMPARE(figures->rowCount(), 11);
    QVERIFY(figures->index(4, 0).data().toString().startsWith(QStringLiteral("Thermal conductivity in [")));
    QVERIFY(!figures->index(4, 1).data().toString().isEmpty());
    QCOMPARE(figures->index(10, 1).data().toString(), VerdictText(shown.verdict));
}

void TestAnalysisWindow::windowEndsSetByTheUser()
{
    auto form = Window();
    QVERIFY(form);
    const int row = RowOf(*form, TVerdict::Good) >= 0 ? RowOf(*form, TVerdict::Good) : RowOf(*form, TVerdict::Check);
    QVERIFY(row >= 0);
    Select(*form, row);
    TAnalysisPage *page = form->AnalysisPage;
    auto *delegate = qobject_cast<TVerdictDelegate *>(form->CheckListBox->itemDelegate());
    QVERIFY(delegate);
    const QModelIndex item = form->Measurements().index(row);
    const QString before = delegate->ToolTip(item);

    // Too short a window: no curve, said on the tab and in the list alike.
    page->WindowFrom->setValue(20);
    page->WindowTo->setValue(25);
    QCOMPARE(form->ShownAnalysis().windowFrom, 20);
    QCOMPARE(form->ShownAnalysis().windowTo, 25);
    QCOMPARE(form->ShownAnalysis().verdict, TVerdict::NoCurve);
    QCOMPARE(page->VerdictLabel->text(), QStringLiteral("Verdict: no curve"));
    QVERIFY(delegate->ToolTip(item).startsWith(QStringLiteral("Curve analysis: no curve\n")));
    QCOMPARE(delegate->Icon(item).cacheKey(), VerdictIcon(TVerdict::NoCurve).cacheKey());

    // The window belongs to its measurement: another one shows its own
    // default, and coming back shows the window set.
    Select(*form, row == 0 ? 1 : 0);
    QVERIFY(page->WindowTo->value() != 25);
    Select(*form, row);
    QCOMPARE(page->WindowFrom->value(), 20);
    QCOMPARE(page->WindowTo->value(), 25);

    // "Default window" brings back half the heating interval to its end.
    QTest::mouseClick(page->DefaultWindowButton, Qt::LeftButton);
    QCOMPARE(delegate->ToolTip(item), before);
    const int time = form->Measurements().Measurement(row).Measurement.settings.RamSettings.SetupSettings.measure_time;
    QCOMPARE(page->WindowFrom->value(), time / 2);

    // Once removed from the list, the tab keeps its copy and fits it anew.
    form->SelectNoneAction->trigger();
    form->Measurements().SetChecked(row, true);
    form->RemoveSelectedAction->trigger();
    page->WindowFrom->setValue(30);
    QCOMPARE(form->ShownAnalysis().windowFrom, 30);
    QCOMPARE(form->Summary().rowCount(), 40);
}

void TestAnalysisWindow::showFit()
{
    auto form = Window();
    QVERIFY(form);
    const int row = RowOf(*form, TVerdict::Good) >= 0 ? RowOf(*form, TVerdict::Good) : RowOf(*form, TVerdict::Check);
    Select(*form, row);
    TAnalysisPage *page = form->AnalysisPage;
    const TChartsSnapshot plain = form->Charts().Snapshot();

    // Ticked: the fitted line over the window, from its first second to its
    // last, a straight line once the time axis is logarithmic.
    page->ShowFitBox->setChecked(true);
    QList<QPointF> fit = form->Charts().Snapshot().signal.fit;
    QVERIFY(fit.size() >= 2);
    QCOMPARE(fit.first().x(), double(form->ShownAnalysis().windowFrom));
    QCOMPARE(fit.last().x(), double(form->ShownAnalysis().windowTo));
    const TLineFit line = *form->ShownAnalysis().fit;
    for (const QPointF &p : fit)
        QVERIFY(qAbs(p.y() - (line.intercept + line.slope * std::log(p.x()))) < 1e-9);
    form->rbSignalTimeAxisLogarithmic->click();
    QCOMPARE(form->Charts().Snapshot().signal.fit, fit);

    // A new window moves the line; another measurement gets its own line.
    page->WindowFrom->setValue(form->ShownAnalysis().windowFrom + 10);
    QCOMPARE(form->Charts().Snapshot().signal.fit.first().x(), double(form->ShownAnalysis().windowFrom));
    const int noCurve = RowOf(*form, TVerdict::NoCurve);
    QVERIFY(noCurve >= 0);
    Select(*form, noCurve);
    QVERIFY(form->Charts().Snapshot().signal.fit.isEmpty());
    Select(*form, row);
    QVERIFY(!form->Charts().Snapshot().signal.fit.isEmpty());

    // Unticked: the chart as it was, nothing left over.
    page->ShowFitBox->setChecked(false);
    form->cbSignalTimeAxisLinear->click();
    QCOMPARE(form->Charts().Snapshot(), plain);
}

void TestAnalysisWindow::verdictsInTheList()
{
    auto form = Window();
    QVERIFY(form);
    auto *delegate = qobject_cast<TVerdictDelegate *>(form->CheckListBox->itemDelegate());
    QVERIFY(delegate);
    // Each item's icon and tooltip say its verdict; the out-of-range one has no curve.
    for (int row = 0; row < form->Measurements().Count(); ++row) {
        const QModelIndex item = form->Measurements().index(row);
        const TCurveAnalysis analysis = form->Verdicts().Analysis(row);
        QCOMPARE(delegate->Icon(item).cacheKey(), VerdictIcon(analysis.verdict).cacheKey());
        QCOMPARE(delegate->ToolTip(item),
                 (QStringList{QStringLiteral("Curve analysis: ") + VerdictText(analysis.verdict)} + analysis.reasons)
                     .join(u'\n'));
        if (form->Measurements().Measurement(row).Measurement.warnings.out_of_range)
            QCOMPARE(analysis.verdict, TVerdict::NoCurve);
    }
    QVERIFY(RowOf(*form, TVerdict::NoCurve) >= 0);
    // The three pictures differ.
    QVERIFY(VerdictIcon(TVerdict::Good).cacheKey() != VerdictIcon(TVerdict::Check).cacheKey());
    QVERIFY(VerdictIcon(TVerdict::Check).cacheKey() != VerdictIcon(TVerdict::NoCurve).cacheKey());
}

void TestAnalysisWindow::thresholdsFromTheSettings()
{
    // The verdicts follow the thresholds in the settings file: strict ones
    // leave no good fit, lax ones no fit to check.
    const auto verdicts = [this](const QByteArray &settings) {
        QFile ini(TGlobalData::SettingsFileName());
        ini.open(QIODevice::WriteOnly);
        ini.write("[Analysis]\n" + settings);
        ini.close();
        auto form = Window();
        QSet<TVerdict> seen;
        for (int row = 0; form && row < form->Measurements().Count(); ++row)
            seen.insert(form->Verdicts().Analysis(row).verdict);
        return seen;
    };
    const QSet<TVerdict> strict = verdicts("MinRSquared=0.99999999999\nMaxDifferencePercent=0.000001\n");
    QVERIFY(!strict.contains(TVerdict::Good));
    QVERIFY(strict.contains(TVerdict::Check));
    const QSet<TVerdict> lax = verdicts("MinRSquared=0\nMaxDifferencePercent=1000000\n");
    QVERIFY(!lax.contains(TVerdict::Check));
    QVERIFY(lax.contains(TVerdict::Good));
}

void TestAnalysisWindow::reportAnalysisPage()
{
    auto form = Window();
    QVERIFY(form);
    Select(*form, 0);
    QTemporaryDir out;

    // Printed as shown: four pages until the page set-up asks for the fifth.
    const auto preview = [&](const QString &html) {
        int pages = 0;
        WhenShown<TReportPreview>([&](TReportPreview *dialog) {
            pages = dialog->Pages()->pageCount();
            FDialogs.fileNames = {html};
            dialog->findChild<QAction *>(QStringLiteral("ExportHtmlAction"))->trigger();
            dialog->accept();
        });
        form->PrintMeasurementsAction->trigger();
        return pages;
    };
    QCOMPARE(preview(out.filePath("four.html")), 4);
    WhenShown<QPageSetupDialog>([](QPageSetupDialog *dialog) {
        dialog->findChild<QCheckBox *>(QStringLiteral("AnalysisPageBox"))->setChecked(true);
        dialog->accept();
    });
    form->FilePageSetup->trigger();
    QCOMPARE(preview(out.filePath("five.html")), 5);

    QFile file(out.filePath("five.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QCOMPARE(html.count(QStringLiteral("<div class=\"page\">")), 5);
    const QString lastPage = html.mid(html.lastIndexOf(QStringLiteral("<div class=\"page\">")));
    QVERIFY(lastPage.contains(QStringLiteral("<td class=\"key\">Verdict</td><td></td><td class=\"value\">")
                              + VerdictText(form->ShownAnalysis().verdict) + QStringLiteral("</td>")));
    for (const QString &reason : form->ShownAnalysis().reasons)
        QVERIFY(lastPage.contains(reason.toHtmlEscaped()));
}

void TestAnalysisWindow::exportCurves()
{
    // Made in a German locale, so that the user's format has decimal commas.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto form = Window();
    QLocale::setDefault(before);
    QVERIFY(form);
    QTemporaryDir out;

    // Nothing checked: said so, and nothing asked.
    form->ExportCurvesAction->trigger();
    QCOMPARE(FDialogs.Texts("information"), QStringList{NoCurvesCheckedMessage});
    QVERIFY(FDialogs.Texts("csv").isEmpty());

    // Cancelled at the options: no file dialog follows.
    form->Measurements().SetChecked(0, true);
    form->Measurements().SetChecked(2, true);
    form->ExportCurvesAction->trigger();
    QCOMPARE(FDialogs.Texts("csv"), QStringList{QString()});
    QVERIFY(FDialogs.Texts("save").isEmpty());

    // One file in the C locale: full stops and commas.
    FDialogs.curveCsvChoices = {TCurveCsvChoice{false, false}};
    FDialogs.fileNames = {out.filePath("curves.csv")};
    form->ExportCurvesAction->trigger();
    QCOMPARE(FDialogs.Texts("save"), QStringList{CurveCsvDialogTitle});
    QVERIFY2(FDialogs.Texts("error").isEmpty(), qPrintable(FDialogs.Texts("error").join(u' ')));
    QVERIFY(FDialogs.Texts("information").last().contains(QStringLiteral("curves.csv")));
    QFile one(out.filePath("curves.csv"));
    QVERIFY(one.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = one.readAll().split('\n');
    QVERIFY(lines.size() > 60);
    QVERIFY(lines.at(1).contains(',') && lines.at(1).contains('.') && !lines.at(1).contains(';'));

    // One file per measurement in the user's format; the next export offers
    // the same choice again.
    FDialogs.curveCsvChoices = {TCurveCsvChoice{true, true}};
    FDialogs.fileNames = {out.filePath("each.csv")};
    form->ExportCurvesAction->trigger();
    for (int row : {0, 2}) {
        const int slot = form->Measurements().Measurement(row).Measurement.slot;
        QFile each(out.filePath(QStringLiteral("each-%1.csv").arg(slot)));
        QVERIFY2(each.open(QIODevice::ReadOnly), qPrintable(each.fileName()));
        const QByteArray second = each.readAll().split('\n').value(1);
        QVERIFY2(second.contains(';') && second.contains(','), second.constData());
    }
    QCOMPARE(QDir(out.path()).entryList({QStringLiteral("each-*.csv")}).size(), 2);
    form->ExportCurvesAction->trigger();
    QCOMPARE(FDialogs.Texts("csv").last(), QStringLiteral("file per measurement, user locale"));

    // The files made per measurement were not named in the save dialog:
    // existing ones are replaced only when the user says so.
    const QString kept = out.filePath(QStringLiteral("each-%1.csv").arg(form->Measurements().Measurement(0).Measurement.slot));
    for (const TAnswer answer : {TAnswer::No, TAnswer::Yes}) {
        QFile earlier(kept);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier work\n") > 0);
        earlier.close();
        FDialogs.curveCsvChoices = {TCurveCsvChoice{true, false}};
        FDialogs.fileNames = {out.filePath("each.csv")};
        FDialogs.answers = {answer};
        form->ExportCurvesAction->trigger();
        QVERIFY(FDialogs.Texts("confirm").last().contains(QFileInfo(kept).fileName()));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll() == "earlier work\n", answer == TAnswer::No);
    }

    // Where nothing can be written: the error is shown, the window usable.
    FDialogs.curveCsvChoices = {TCurveCsvChoice{}};
    FDialogs.fileNames = {out.filePath("missing/curves.csv")};
    form->ExportCurvesAction->trigger();
    QCOMPARE(FDialogs.Texts("error").size(), 1);
    QVERIFY(form->isEnabled());
}

void TestAnalysisWindow::curveCsvDialog()
{
    // The people's dialog starts from the choice given and answers with its
    // boxes as left; Cancel answers nothing.
    TWidgetDialogs dialogs;
    const auto answer = [&](const TCurveCsvChoice &current, bool tickBoth, bool accept) {
        bool cameTicked = false;
        WhenShown<QDialog>([&](QDialog *dialog) {
            auto *perMeasurement = dialog->findChild<QCheckBox *>(QStringLiteral("FilePerMeasurementBox"));
            auto *userLocale = dialog->findChild<QCheckBox *>(QStringLiteral("UserLocaleBox"));
            cameTicked = perMeasurement->isChecked() && userLocale->isChecked();
            perMeasurement->setChecked(tickBoth);
            userLocale->setChecked(tickBoth);
            accept ? dialog->accept() : dialog->reject();
        });
        const std::optional<TCurveCsvChoice> choice = dialogs.ChooseCurveCsv(current);
        return std::pair{cameTicked, choice};
    };
    const auto [fresh, both] = answer({}, true, true);
    QVERIFY(!fresh);
    QCOMPARE(both, std::optional(TCurveCsvChoice{true, true}));
    const auto [again, none] = answer({true, true}, false, true);
    QVERIFY(again);
    QCOMPARE(none, std::optional(TCurveCsvChoice{}));
    QCOMPARE(answer({}, true, false).second, std::nullopt);
}

QTEST_MAIN(TestAnalysisWindow)
#include "tst_analysiswindow.moc"
