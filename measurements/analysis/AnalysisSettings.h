// The verdict's thresholds as the user keeps them in the settings file,
// section [Analysis]: MinRSquared and MaxDifferencePercent, numbers with a
// full stop. The window and peltactl both read them here.
#pragma once

#include "CurveAnalysis.h"

#include <QString>

inline const QString AnalysisSection = QStringLiteral("Analysis");
inline const QString MinRSquaredKey = QStringLiteral("MinRSquared");
inline const QString MaxDifferencePercentKey = QStringLiteral("MaxDifferencePercent");

// A missing key, or a value that is no number or makes no sense (r² outside
// 0 to 1, a negative difference), keeps its default.
TAnalysisThresholds ReadAnalysisThresholds(const QString &settingsFile);
// From the program's settings file.
TAnalysisThresholds ReadAnalysisThresholds();
