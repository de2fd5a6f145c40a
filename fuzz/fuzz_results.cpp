// A measurement as the view shows it: the forty summary rows, the result
// rows that the workbook and the report take, the points of the three
// charts with their fitted axes and labels; and the date and label helpers
// with any double at all, which records cannot produce but must not break.
//
// Input: an options byte, four doubles, two axis lengths in pixels, then the
// record (zero-filled when short).
#include "AxisLabels.h"
#include "ChartPoints.h"
#include "ChartsOfMeasurement.h"
#include "DateTimeText.h"
#include "FuzzCheck.h"
#include "MeasurementSummary.h"
#include "ResultRows.h"

#include <QSet>

#include <cmath>

namespace {

// As the charts draw them: the smallest label step of each axis and the
// value patterns.
constexpr double TimeMinStep = 1;
struct TValueAxis {
    const char *pattern;
    double minStep;
};
constexpr TValueAxis ValueAxes[] = {{"0.0##", 0.001}, {"0.000", 0.001}, {"##0.00", 0.01}};

void checkLabels(const TAxisRange &range, double pixels, double minPixels, double minStep, const QString &pattern,
                 const QLocale &locale)
{
    const double step = LabelStep(range.max - range.min, pixels, minPixels, minStep);
    FUZZ_CHECK(step == 0 || (std::isfinite(step) && step >= minStep * (1 - 1e-9)));
    const QList<double> labels = LabelValues(range, step);
    FUZZ_CHECK(labels.size() <= 1000);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        FUZZ_CHECK(std::isfinite(labels.at(i)));
        FUZZ_CHECK(labels.at(i) >= range.min - step && labels.at(i) <= range.max + step);
        FUZZ_CHECK(i == 0 || labels.at(i) > labels.at(i - 1));
        FUZZ_CHECK(!PatternText(labels.at(i), pattern, locale).isEmpty());
    }
}

void checkAxes(const TChartState &chart, double width, double height, const QLocale &locale)
{
    for (const TAxisRange &range : {chart.time, chart.value})
        FUZZ_CHECK(std::isfinite(range.min) && std::isfinite(range.max) && range.min < range.max);
    if (chart.logarithmic)
        FUZZ_CHECK(chart.time.min > 0);
    const TValueAxis &axis = ValueAxes[static_cast<int>(chart.kind)];
    checkLabels(chart.time, width, 60, TimeMinStep, QStringLiteral("0"), locale);
    checkLabels(chart.value, height, 30, axis.minStep, QLatin1String(axis.pattern), locale);
}

void checkAnyDouble(double a, double b, double c, double d, const QLocale &locale)
{
    // Defined for every double, without undefined conversions.
    const QDate date = DateOfValue(a);
    FUZZ_CHECK(!date.isValid() || std::abs(a) < 1e15);
    FUZZ_CHECK(TimeOfValue(a).isValid());
    const QString text = DateTimeText(a, locale);
    FUZZ_CHECK(date.isValid() || text.isEmpty());
    // Every range and step gives a bounded list, and every step ends.
    FUZZ_CHECK(LabelValues({a, b}, c).size() <= 1000);
    const double step = LabelStep(a, b, c, d);
    FUZZ_CHECK(step == 0 || (std::isfinite(step) && step > 0));
    IsEveryNthLabel(a, c, 5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QLocale dot(QLocale::English, QLocale::UnitedKingdom);
    static const QLocale comma(QLocale::German, QLocale::Germany);

    TFuzzInput input(data, size);
    const uint8_t options = input.Byte();
    const QLocale &locale = options & 1 ? comma : dot;
    const double raw[4] = {input.Take<double>(), input.Take<double>(), input.Take<double>(), input.Take<double>()};
    const double width = 1 + input.Take<uint16_t>() % 4000;
    const double height = 1 + input.Take<uint16_t>() % 4000;
    TMeasurement m{};
    const QByteArray record = input.Bytes(sizeof m);
    std::memcpy(&m, record.constData(), static_cast<size_t>(record.size()));

    checkAnyDouble(raw[0], raw[1], raw[2], raw[3], locale);

    // Forty rows, keys all different and free of "=", so that each line
    // splits back into its key and value.
    const QList<TSummaryRow> summary = SummaryRows(m, locale);
    FUZZ_CHECK(summary.size() == 40);
    QSet<QString> keys;
    for (const TSummaryRow &row : summary) {
        FUZZ_CHECK(!row.key.isEmpty() && !row.key.contains(u'='));
        FUZZ_CHECK(SummaryLine(row).indexOf(u'=') == row.key.size());
        keys.insert(row.key);
    }
    FUZZ_CHECK(keys.size() == 40);

    // The same rows for the workbook and the report; the twelve results
    // withheld exactly when the instrument flagged them out of range.
    const QList<TResultRow> rows = ResultRows(m, locale);
    FUZZ_CHECK(rows.size() == 40);
    int withheld = 0;
    for (const TResultRow &row : rows) {
        FUZZ_CHECK(!row.isNumber || std::isfinite(static_cast<double>(row.number)));
        withheld += row.withheld;
    }
    FUZZ_CHECK(withheld == (m.warnings.out_of_range ? 12 : 0));

    // The points: 61 of the leader, one per second of heating from 0 up to
    // the last sample the record holds.
    const TChartPoints points = ChartPointsOf(m);
    const int last = LastSampleSecond(m);
    FUZZ_CHECK(last >= 0 && last < MAX_SAMPLES);
    FUZZ_CHECK(points.leader.size() == MAX_LEADER + 1);
    FUZZ_CHECK(points.signal.size() == last + 1 && points.heaterCurrent.size() == last + 1);
    for (qsizetype t = 0; t < points.signal.size(); ++t)
        FUZZ_CHECK(points.signal.at(t).x() == t && points.heaterCurrent.at(t).x() == t);

    const TChartsSnapshot charts = FittedCharts(&m, options & 2);
    for (const TChartState *chart : {&charts.leader, &charts.signal, &charts.heaterCurrent})
        checkAxes(*chart, width, height, locale);
    return 0;
}
