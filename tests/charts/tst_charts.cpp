// The three charts as widgets: how each is dressed, what the view shows for a
// measurement, the logarithmic switch, zoom, axis labels, and pictures drawn
// without touching the screen.
#include "AxisLabels.h"
#include "ChartPicture.h"
#include "ChartPoints.h"
#include "ChartsOfMeasurement.h"
#include "MeasurementChart.h"
#include "MeasurementChartView.h"
#include "MeasurementCharts.h"
#include "ChartStyle.h"
#include "MeasurementFixture.h"
#include "MeasurementGenerator.h"

#include <QCategoryAxis>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QValueAxis>

// Registers TChartKind so it can be a column type in the data-driven tests.
Q_DECLARE_METATYPE(TChartKind)

namespace {

// A measurement as the instrument makes them, heating for `seconds`.
TMeasurement Realistic(int seconds)
{
    // Takes the first generated measurement and overrides only its heating time, which sets how
    // many signal and current points the charts get.
    TMeasurement m = GenerateMeasurements(1, 7).first();
    m.settings.RamSettings.SetupSettings.measure_time = uint16_t(seconds);
    return m;
}

// The three parent widgets handed to TMeasurementCharts. Each chart view is placed inside one, as
// showsTheMeasurement checks for two of them.
struct TPlaces {
    QWidget leader, signal, current;
};

// Counts pixels of exactly this colour, so edge pixels in a nearby shade are left out; the count
// measures how much of a line is drawn.
int CountColour(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

class TestCharts : public QObject {
    Q_OBJECT
private slots:
    void dress_data();
    void dress();
    void showsTheMeasurement();
    void logarithmicSwitch();
    void logarithmicWithoutHeating();
    void radioButtons();
    void zoomIsClearedByTheNextMeasurement();
    void zoomUndoneByTheMouse_data();
    void zoomUndoneByTheMouse();
    void valueLabels_data();
    void valueLabels();
    void timeGridOnEveryFifthLabel();
    void longTitleWraps();
    void pictureLeavesTheScreenAlone();
    void pictureReflectsState();
    void fitLine();
};

void TestCharts::dress_data()
{
    QTest::addColumn<TChartKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("valueTitle");
    QTest::addColumn<QColor>("line");
    QTest::addColumn<QMargins>("margins");
    // Each kind has its own title, value axis title, line colour and margins. The signal chart is
    // the only one drawn in green, which pictureReflectsState and the colour counts rely on.
    QTest::newRow("leader") << TChartKind::Leader
                            << "Temperature interval versus time during stabilisation before the measurement interval"
                            << "Temperature [°C]" << QColor(Qt::blue) << QMargins(12, 0, 1, 0);
    QTest::newRow("signal") << TChartKind::Signal
                            << "Temperature interval versus time during the measurement interval, i.e. from the "
                               "moment that the heater is on (linear or logarithmic)"
                            << "Temperature change [°C]" << QColor(0, 128, 0) << QMargins(12, 0, 2, 0);
    QTest::newRow("heater current") << TChartKind::HeaterCurrent
                                    << "Heating current versus time during the measurement interval, i.e. from the "
                                       "moment that the heater is on"
                                    << "Current [mA]" << QColor(Qt::blue) << QMargins(12, 0, 2, 0);
}

void TestCharts::dress()
{
    QFETCH(TChartKind, kind);
    QFETCH(QString, title);
    QFETCH(QString, valueTitle);
    QFETCH(QColor, line);
    QFETCH(QMargins, margins);
    // Built bare, without a view, a measurement or a scene.
    TMeasurementChart chart(kind);
    chart.resize(2000, 700); // wide enough for the title on one line
    QCOMPARE(chart.title(), title);
    QCOMPARE(chart.TimeAxis()->titleText(), QStringLiteral("Time [s]"));
    QCOMPARE(chart.ValueAxis()->titleText(), valueTitle);
    // Each kind draws its series with a 2-pixel pen.
    QCOMPARE(chart.Series()->pen().color(), line);
    QCOMPARE(chart.Series()->pen().width(), 2);
    QCOMPARE(chart.margins(), margins);
    QVERIFY(!chart.legend()->isVisible());
    QCOMPARE(chart.backgroundBrush().color(), QColor(Qt::white));
    QCOMPARE(chart.titleBrush().color(), QColor(Qt::black));
    // Only the bottom time axis and the left value axis show.
    QList<Qt::Alignment> shown;
    // Hidden axes are left out of the count, so the check holds however many axes the chart keeps
    // attached.
    for (QAbstractAxis *axis : chart.axes())
        if (axis->isVisible())
            shown.append(axis->alignment());
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.contains(Qt::AlignBottom) && shown.contains(Qt::AlignLeft));
}

void TestCharts::showsTheMeasurement()
{
    TPlaces places;
    TMeasurementCharts charts(&places.leader, &places.signal, &places.current);
    const TMeasurement m = Realistic(240);
    charts.ShowMeasurement(&m);
    // The widgets' series must equal, point for point, what ChartPointsOf computes for the same
    // measurement.
    const TChartPoints expected = ChartPointsOf(m);
    QCOMPARE(charts.LeaderView()->Chart()->Series()->points(), expected.leader);
    QCOMPARE(charts.SignalView()->Chart()->Series()->points(), expected.signal);
    QCOMPARE(charts.HeaterCurrentView()->Chart()->Series()->points(), expected.heaterCurrent);
    // The views sit in the window's placeholders.
    QCOMPARE(charts.LeaderView()->parentWidget(), &places.leader);
    QCOMPARE(charts.SignalView()->parentWidget(), &places.signal);

    // Axes fit the data exactly.
    const TChartsSnapshot shown = charts.Snapshot();
    // 240 seconds of heating fit 0 to 240 on the time axis, and the leader runs from -60 to 0.
    QCOMPARE(shown.signal.time, TAxisRange({0, 240}));
    QCOMPARE(shown.leader.time, TAxisRange({-60, 0}));

    // A null measurement empties both the series and the snapshot.
    charts.ShowMeasurement(nullptr);
    QVERIFY(charts.SignalView()->Chart()->Series()->points().isEmpty());
    QVERIFY(charts.Snapshot().leader.points.isEmpty());
}

void TestCharts::logarithmicSwitch()
{
    TPlaces places;
    TMeasurementCharts charts(&places.leader, &places.signal, &places.current);
    const TMeasurement m = Realistic(1000);
    charts.ShowMeasurement(&m);
    TMeasurementChart *signal = charts.SignalView()->Chart();

    // Only the signal chart switches. Its time axis becomes a QLogValueAxis with base e that is
    // visible and attached to the series.
    charts.SetLogarithmic(true);
    auto *axis = qobject_cast<QLogValueAxis *>(signal->TimeAxis());
    QVERIFY(axis);
    QCOMPARE(axis->base(), 2.71828182845905);
    QVERIFY(axis->isVisible());
    QVERIFY(signal->Series()->attachedAxes().contains(axis));
    // Time 0 has no place on a logarithmic axis; the rest of the series stays.
    const QList<QPointF> shown = signal->Series()->points();
    // A 1000-second heating has 1001 points; the axis shows 1000 of them, at times 1 to 1000.
    QCOMPARE(shown.size(), 1000);
    QCOMPARE(shown.first().x(), 1.0);
    QCOMPARE(signal->State().time, TAxisRange({1, 1000}));
    // The other two charts keep their linear axes.
    QVERIFY(qobject_cast<QValueAxis *>(charts.LeaderView()->Chart()->TimeAxis()));

    // The mode belongs to the chart: another measurement keeps it.
    const TMeasurement other = Realistic(300);
    // 300 seconds give 301 points, 300 of which appear on the logarithmic axis.
    charts.ShowMeasurement(&other);
    QVERIFY(charts.Logarithmic());
    QVERIFY(qobject_cast<QLogValueAxis *>(signal->TimeAxis()));
    QCOMPARE(signal->Series()->points().size(), 300);

    // Back on the linear axis, time 0 returns and the log axis is only hidden, so the pointer
    // taken earlier still refers to a live axis.
    charts.SetLogarithmic(false);
    QCOMPARE(signal->Series()->points().first(), QPointF(0, 0));
    QCOMPARE(signal->Series()->points().size(), 301);
    QVERIFY(qobject_cast<QValueAxis *>(signal->TimeAxis())->isVisible());
    QVERIFY(!axis->isVisible());
}

void TestCharts::logarithmicWithoutHeating()
{
    TPlaces places;
    TMeasurementCharts charts(&places.leader, &places.signal, &places.current);
    charts.SetLogarithmic(true);
    // The mode is switched before any measurement, then one with no heating is shown. Its only
    // point is at time 0, so the axis has nothing to draw but must still keep a valid positive
    // range.
    const TMeasurement m = Realistic(0);
    charts.ShowMeasurement(&m);
    QVERIFY(charts.SignalView()->Chart()->Series()->points().isEmpty());
    const TAxisRange time = charts.Snapshot().signal.time;
    QVERIFY(time.min > 0 && time.max > time.min);
    // The point at 0 was kept and comes back once the axis is linear again; the current chart also
    // holds its one point.
    charts.SetLogarithmic(false);
    QCOMPARE(charts.SignalView()->Chart()->Series()->points(), QList<QPointF>({{0, 0}}));
    QCOMPARE(charts.HeaterCurrentView()->Chart()->Series()->points().size(), 1);
}

void TestCharts::radioButtons()
{
    TPlaces places;
    TMeasurementCharts charts(&places.leader, &places.signal, &places.current);
    QWidget box;
    // Both buttons are children of box and are deleted with it.
    auto *linear = new QRadioButton(QStringLiteral("Linear"), &box);
    auto *logarithmic = new QRadioButton(QStringLiteral("Logarithmic"), &box);
    // Binding checks the button that matches the current mode, which is linear here.
    charts.BindAxisSwitch(linear, logarithmic);
    QVERIFY(linear->isChecked());

    // Clicks drive the mode, and SetLogarithmic drives the buttons back, so the two stay in step
    // either way.
    logarithmic->click();
    QVERIFY(charts.Logarithmic());
    QVERIFY(qobject_cast<QLogValueAxis *>(charts.SignalView()->Chart()->TimeAxis()));
    linear->click();
    QVERIFY(!charts.Logarithmic());

    charts.SetLogarithmic(true);
    QVERIFY(logarithmic->isChecked());
    QVERIFY(!linear->isChecked());
}

void TestCharts::zoomIsClearedByTheNextMeasurement()
{
    TPlaces places;
    TMeasurementCharts charts(&places.leader, &places.signal, &places.current);
    const TMeasurement m = Realistic(240);
    charts.ShowMeasurement(&m);
    TMeasurementChartView *view = charts.SignalView();
    // View and chart are sized by hand so that the plot area has real pixels to zoom into.
    view->resize(800, 500);
    view->Chart()->resize(800, 500);
    const TChartState fitted = view->Chart()->State();

    const QRectF area = view->Chart()->plotArea();
    // Zooming into the top-left quarter shows early times and high values only. The time maximum
    // therefore drops below half its fitted value, and the value minimum rises.
    view->Chart()->zoomIn(QRectF(area.left(), area.top(), area.width() / 4, area.height() / 4));
    const TChartState zoomed = charts.Snapshot().signal;
    QVERIFY(zoomed.time.max < fitted.time.max / 2);
    QVERIFY(zoomed.value.min > fitted.value.min);
    QCOMPARE(zoomed.points, fitted.points); // zoom shows less, it keeps the data

    // Showing a measurement again, even the same one, fits the axes anew and drops the zoom.
    charts.ShowMeasurement(&m);
    QCOMPARE(charts.Snapshot().signal, fitted);
}

void TestCharts::zoomUndoneByTheMouse_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("whole"); // back to the whole curve
    QTest::newRow("drag right to left") << "leftward" << true;
    QTest::newRow("double click") << "double-click" << true;
    QTest::newRow("drag left to right zooms in") << "rightward" << false;
}

void TestCharts::zoomUndoneByTheMouse()
{
    QFETCH(QString, gesture);
    QFETCH(bool, whole);
    TPlaces places;
    TMeasurementCharts charts(&places.leader, &places.signal, &places.current);
    const TMeasurement m = Realistic(240);
    charts.ShowMeasurement(&m);
    TMeasurementChartView *view = charts.HeaterCurrentView();
    // The placeholder is shown and waited on until exposed, so the view is on screen to receive
    // the mouse events below.
    places.current.resize(800, 500);
    places.current.show();
    QVERIFY(QTest::qWaitForWindowExposed(&places.current));
    const TChartState fitted = view->Chart()->State();
    const QRectF area = view->Chart()->plotArea();
    view->Chart()->zoomIn(QRectF(area.left(), area.top(), area.width() / 2, area.height() / 2));
    const TChartState zoomed = view->Chart()->State();
    QVERIFY(zoomed.time.max < fitted.time.max);

    QWidget *surface = view->viewport();
    // Two points 300 pixels apart across the plot centre, with the left one 50 pixels higher, so a
    // drag between them spans both axes.
    const QPoint right = area.center().toPoint() + QPoint(150, 0), left = area.center().toPoint() - QPoint(150, 50);
    if (gesture == "double-click") {
        QTest::mouseDClick(surface, Qt::LeftButton, {}, left);
    } else {
        const QPoint from = gesture == "leftward" ? right : left, to = gesture == "leftward" ? left : right;
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        // The move is built by hand so that it carries the held left button, as a drag does.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), surface->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
    }
    // Undoing must give back exactly the fitted state, not merely a wider one; a rightward drag
    // must instead narrow the time span further.
    if (whole) {
        QCOMPARE(view->Chart()->State(), fitted);
    } else {
        const TChartState after = view->Chart()->State();
        QVERIFY(after.time.max - after.time.min < zoomed.time.max - zoomed.time.min);
    }
}

void TestCharts::valueLabels_data()
{
    QTest::addColumn<TChartKind>("kind");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("minStep");
    // A nearly flat line: labels as close as the smallest step allows, no closer.
    QTest::newRow("flat leader") << TChartKind::Leader << QList<QPointF>{{-60, 10.4}, {0, 10.4025}} << 0.001;
    QTest::newRow("leader") << TChartKind::Leader << QList<QPointF>{{-60, -2.5}, {0, 21.5}} << 0.001;
    // A current line that rises by only 0.02, twice its smallest step of 0.01.
    QTest::newRow("flat current") << TChartKind::HeaterCurrent << QList<QPointF>{{0, 101.40}, {9, 101.42}} << 0.01;
    QTest::newRow("signal") << TChartKind::Signal << QList<QPointF>{{0, 0}, {9, 0.0022}} << 0.001;
}

void TestCharts::valueLabels()
{
    QFETCH(TChartKind, kind);
    QFETCH(QList<QPointF>, points);
    QFETCH(double, minStep);
    // The scene takes ownership of the chart when it is added, and deletes it with itself.
    QGraphicsScene scene;
    auto *chart = new TMeasurementChart(kind);
    scene.addItem(chart);
    chart->SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // A fixed geometry gives the axes a known length in pixels, on which the label step depends.
    chart->setGeometry(0, 0, 1047, 718);
    chart->SetPoints(points);
    chart->Settle();

    const QList<double> labels = chart->ValueLabels();
    QVERIFY(labels.size() >= 2);
    for (qsizetype n = 1; n < labels.size(); ++n)
        QVERIFY2(labels[n] - labels[n - 1] >= minStep * 0.999, qPrintable(QString::number(labels[n] - labels[n - 1])));
    const TAxisRange range = chart->State().value;
    // Labels stay inside the value range, within 1e-9 for rounding.
    QVERIFY(labels.first() >= range.min - 1e-9 && labels.last() <= range.max + 1e-9);

    // Leader and current write their labels themselves, by their pattern.
    if (auto *axis = qobject_cast<QCategoryAxis *>(chart->ValueAxis())) {
        QStringList expected;
        for (double v : labels)
            expected.append(PatternText(v, chart->Style().valuePattern, QLocale(QLocale::English, QLocale::UnitedStates)));
        QCOMPARE(axis->categoriesLabels(), expected);
    } else {
        auto *values = qobject_cast<QValueAxis *>(chart->ValueAxis());
        // Otherwise the axis is a QValueAxis that formats its labels with three decimals, with
        // five minor ticks and dotted grid lines.
        QCOMPARE(values->labelFormat(), QStringLiteral("%.3f"));
        QCOMPARE(values->minorTickCount(), 5);
        QCOMPARE(values->gridLinePen().style(), Qt::DotLine);
    }
}

void TestCharts::timeGridOnEveryFifthLabel()
{
    QGraphicsScene scene;
    auto *chart = new TMeasurementChart(TChartKind::Leader);
    scene.addItem(chart);
    chart->setGeometry(0, 0, 1047, 718);
    chart->SetPoints(ChartPointsOf(MakeMeasurement(1)).leader);
    chart->Settle();
    auto *axis = qobject_cast<QValueAxis *>(chart->TimeAxis());
    // The leader's own time grid is off. Its grid lines come from TimeGridLines instead, only on
    // every fifth label and within -60 to 0.
    QVERIFY(!axis->isGridLineVisible());
    const double step = axis->tickInterval();
    const QList<double> lines = chart->TimeGridLines();
    QVERIFY(!lines.isEmpty());
    for (double t : lines)
        QVERIFY2(IsEveryNthLabel(t, step, 5) && t >= -60 && t <= 0, qPrintable(QString::number(t)));
    // Their number equals that of labels at five times the step. With a step of 5, for example,
    // that would be -50, -25 and 0.
    QCOMPARE(lines.size(), LabelValues({-60, 0}, step * 5).size());

    // The temperature rise has dotted lines on every label instead.
    TMeasurementChart signal(TChartKind::Signal);
    QVERIFY(signal.TimeGridLines().isEmpty());
    QVERIFY(signal.TimeAxis()->isGridLineVisible());
    QCOMPARE(signal.TimeAxis()->gridLinePen().style(), Qt::DotLine);
}

void TestCharts::longTitleWraps()
{
    TMeasurementChart chart(TChartKind::Signal);
    // At 500 pixels the title cannot fit on one line, so it is broken with <br> and wrapped in a
    // centred div.
    chart.resize(500, 400);
    QVERIFY(chart.title().contains(QStringLiteral("<br>")));
    QString joined = chart.title();
    // Each line centred, as a title on one line is.
    QVERIFY(joined.startsWith(QStringLiteral("<div align=\"center\">")));
    // Stripping the divs and turning each break back into a space must give the plain title, so
    // the breaks only replace spaces and no text is lost.
    joined.remove(QRegularExpression(QStringLiteral("</?div[^>]*>")));
    joined.replace(QStringLiteral("<br>"), QStringLiteral(" "));
    QCOMPARE(joined, chart.TitleText());
    // When the chart is wide enough for one line, the title is the plain text with no markup.
    chart.resize(3000, 400);
    QCOMPARE(chart.title(), chart.TitleText());
}

void TestCharts::pictureLeavesTheScreenAlone()
{
    TPlaces places;
    TMeasurementCharts charts(&places.leader, &places.signal, &places.current);
    const TMeasurement m = Realistic(240);
    charts.ShowMeasurement(&m);
    TMeasurementChartView *view = charts.SignalView();
    view->resize(640, 400);
    view->Chart()->resize(640, 400);
    const QRectF area = view->Chart()->plotArea();
    // Zooms into the right half, so that the state differs from the fitted one and the zoom can be
    // seen to survive.
    view->Chart()->zoomIn(area.adjusted(area.width() / 2, 0, 0, 0));
    const TChartState before = view->Chart()->State();
    const QSizeF sizeBefore = view->Chart()->size();

    // ChartImage draws from the state alone at the size asked for. The on-screen chart keeps its
    // state, size and zoom afterwards.
    const QImage image = ChartImage(before, QSize(1047, 718));
    QCOMPARE(image.size(), QSize(1047, 718));
    QCOMPARE(view->Chart()->State(), before);
    QCOMPARE(view->Chart()->size(), sizeBefore);
    QVERIFY(view->Chart()->isZoomed());

    // The QPicture variant records the drawing as paint commands; its bounds match the size asked
    // for, and it is not empty.
    const QPicture picture = ChartPicture(before, QSize(1047, 718));
    QCOMPARE(picture.boundingRect(), QRect(0, 0, 1047, 718));
    QVERIFY(picture.size() > 0);
}

void TestCharts::pictureReflectsState()
{
    // The line's colour shows where the series is drawn: a zoomed picture
    // and an empty one differ from the full one as the screen would.
    const TMeasurement m = Realistic(240);
    // FittedCharts builds the state without any widget. zoomed is a copy with only the time range
    // narrowed, to the last 40 seconds.
    const TChartsSnapshot full = FittedCharts(&m, false);
    TChartState zoomed = full.signal;
    zoomed.time = {200, 240};
    const QColor green(0, 128, 0);
    const QSize size(400, 275);
    const int fullLine = CountColour(ChartImage(full.signal, size), green);
    // More than 100 green pixels shows that the line was drawn at all, so the next two checks do
    // not compare blank pictures.
    QVERIFY(fullLine > 100);
    QVERIFY(CountColour(ChartImage(zoomed, size), green) != fullLine);
    // With no measurement, the picture holds no green.
    QCOMPARE(CountColour(ChartImage(FittedCharts(nullptr, false).signal, size), green), 0);
}

void TestCharts::fitLine()
{
    TPlaces places;
    TMeasurementCharts charts(&places.leader, &places.signal, &places.current);
    const TMeasurement m = Realistic(240);
    charts.ShowMeasurement(&m);
    TMeasurementChartView *view = charts.SignalView();
    TMeasurementChart *signal = view->Chart();
    const TChartState plain = signal->State();
    // No fit asked for: the chart is the one it always was, one series.
    charts.SetFitLine({});
    QCOMPARE(signal->series().size(), 1);
    QCOMPARE(signal->State(), plain);

    // Over a zoomed chart: the zoom stays, the line is drawn where asked.
    view->resize(800, 500);
    signal->resize(800, 500);
    const QRectF area = signal->plotArea();
    signal->zoomIn(area.adjusted(area.width() / 2, 0, 0, 0));
    const TChartState zoomed = signal->State();
    const double top = plain.value.max;
    // The fit points sit at fractions of the fitted value maximum, so the line falls inside the
    // plotted range at 0, 120, 180 and 240 seconds.
    const QList<QPointF> fit{{0, 0.2 * top}, {120, 0.6 * top}, {180, 0.7 * top}, {240, 0.8 * top}};
    // The fit is stored in the state as well as drawn by its own series in FitLineColor.
    charts.SetFitLine(fit);
    QCOMPARE(signal->State().time, zoomed.time);
    QCOMPARE(signal->State().value, zoomed.value);
    QCOMPARE(signal->State().fit, fit);
    QCOMPARE(signal->FitSeries()->points(), fit);
    QCOMPARE(signal->FitSeries()->pen().color(), FitLineColor);

    // On the logarithmic axis the line leaves out time 0, which would take
    // the whole line off that axis, and keeps the rest.
    charts.SetLogarithmic(true);
    // The state still keeps all four fit points. Only the drawn series loses the one at time 0,
    // and that series moves to the logarithmic axis.
    QCOMPARE(signal->FitSeries()->points(), fit.mid(1));
    QVERIFY(signal->FitSeries()->attachedAxes().contains(signal->TimeAxis()));
    QCOMPARE(signal->State().fit, fit);
    // Back on the linear axis, all four points are drawn again against the linear time axis.
    charts.SetLogarithmic(false);
    QCOMPARE(signal->FitSeries()->points(), fit);
    QVERIFY(signal->FitSeries()->attachedAxes().contains(signal->TimeAxis()));

    // The report's picture draws it from the state; a new measurement takes it away.
    const QSize size(400, 275);
    // Counts fit-coloured pixels in a picture drawn from a state, so the fit's presence can be
    // checked without the screen.
    const auto red = [&](const TChartState &state) { return CountColour(ChartImage(state, size), FitLineColor); };
    // The current state carries the fit; the plain state taken before the fit was set does not.
    QVERIFY(red(signal->State()) > 20);
    QCOMPARE(red(plain), 0);
    // A new measurement, here the same one again, resets the state to the plain one and empties
    // the fit series.
    charts.ShowMeasurement(&m);
    QCOMPARE(signal->State(), plain);
    QVERIFY(signal->FitSeries()->points().isEmpty());
}

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
