// The pictures of the three verdicts, 16 × 16, drawn in code like the
// menu images: a green tick for "good", an amber warning sign for "check",
// a grey bar for "no curve".
#pragma once

#include "CurveAnalysis.h"

#include <QIcon>

QIcon VerdictIcon(TVerdict verdict);
