/*
 * Reads the two verdict thresholds from the settings file, parsing each in the C locale so that a
 * full stop is the decimal mark. Any key that is missing, unparsable, not finite or out of range
 * falls back to the built-in default.
 */
#include "AnalysisSettings.h"

#include "Folders.h"
#include "IniFile.h"

#include <cmath>

namespace {

double ReadNumber(const TIniFile &ini, const QString &key, double fallback, double low, double high)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(ini.ReadString(AnalysisSection, key, QString()).trimmed(), &ok);
    // HUGE_VAL is infinity, so the bounds check alone would accept an infinite difference;
    // isfinite sends it back to the default.
    return ok && std::isfinite(value) && value >= low && value <= high ? value : fallback;
}

} // namespace

TAnalysisThresholds ReadAnalysisThresholds(const QString &settingsFile)
{
    const TIniFile ini(settingsFile);
    const TAnalysisThresholds defaults;
    TAnalysisThresholds t;
    t.minRSquared = ReadNumber(ini, MinRSquaredKey, defaults.minRSquared, 0, 1);
    t.maxDifferencePercent = ReadNumber(ini, MaxDifferencePercentKey, defaults.maxDifferencePercent, 0, HUGE_VAL);
    return t;
}

TAnalysisThresholds ReadAnalysisThresholds() { return ReadAnalysisThresholds(SettingsFilePath()); }
