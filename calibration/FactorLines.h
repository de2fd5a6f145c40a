// The adjustment factors as peltactl reads and writes them: "key=value"
// lines, and changes named by key, on the same rules as the Service page.
#pragma once

#include "AdjustmentFactors.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <stdexcept>

// The thirteen factors as decimal integers in record order, then
// last_calibration and next_calibration as "2026-03-01T00:00:00", or
// "invalid" for a stored date that is none.
QStringList FactorLines(const TServiceSettings &settings);

struct TFactorChange {
    TFactor factor;
    QString text;
};

// A KEY=VALUE argument that names no writable factor.
class EFactorKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "r_low=882200" → {RLow, "882200"}. Throws EFactorKeyError for a missing
// "=", an unknown key, or one of the two dates (always today and a year on).
TFactorChange ParseFactorChange(const QString &argument);

// The record to write: the instrument's record `read` (or, with `defaults`,
// the factory factors with the instrument's serial number) with `changes`
// applied, put through the page's rules: a value that is not an integer
// takes the field's fallback, one that does not fit throws
// EFactorRangeError, the dates become today and today plus 12 months.
TServiceSettings FactorsToWrite(const TServiceSettings &read, const QList<TFactorChange> &changes, bool defaults,
                                QDate today);
