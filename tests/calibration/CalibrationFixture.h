// Calibration records for the tests: results chosen to hit the close cases
// of the pass or fail mark.
#pragma once

#include "CalibrationRecord.h"

// G 882.20 against H 881.80 fails by single precision; 10.50 against 10.00
// passes at exactly 0.5; the time base at 1.0004 Hz passes.
inline TCalResult AsReceivedFixture()
{
    TCalResult r;
    r.Completed = true;
    r.PeltaRLow = 881.8, r.AgilentRLow = 882.2;
    r.PeltaRHigh = 1309.1234, r.AgilentRHigh = 1309.5;
    r.PeltaILow = 10.0, r.AgilentILow = 10.5;
    r.PeltaIHigh = 41.2, r.AgilentIHigh = 40.0; // fails: 1.2 mA off
    r.PeltaULow = 0.101, r.AgilentULow = 0.1;
    r.PeltaUHigh = 0.4012, r.AgilentUHigh = 0.4;
    r.AgilentFHigh = 1.0004;
    return r;
}

// G 882.20 against H 882.60 passes by single precision.
inline TCalResult AfterAdjustmentFixture()
{
    TCalResult r = AsReceivedFixture();
    r.PeltaRLow = 882.6;
    r.PeltaIHigh = 40.2;
    r.AgilentFHigh = 1.0004;
    return r;
}

inline TCalibrationRecord RecordFixture()
{
    TCalibrationRecord record;
    record.serialNumber = QStringLiteral("00123");
    record.technician = QStringLiteral("J. Verhoeven");
    record.date = QDate(2025, 1, 5);
    record.referenceMeter = TReferenceMeterIdentity{QStringLiteral("MY47001234"), QStringLiteral("CAL-2024-117")};
    record.asReceived = AsReceivedFixture();
    record.afterAdjustment = AfterAdjustmentFixture();
    return record;
}
