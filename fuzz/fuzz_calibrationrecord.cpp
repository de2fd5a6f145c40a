// Calibration records: any text is read as a record or refused with
// ECalibrationError, nothing else. A record that is read writes back to a
// text that reads as the same record, and its file name is a safe one.
#include "CalibrationError.h"
#include "CalibrationRecord.h"
#include "FuzzCheck.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TCalibrationRecord record;
    try {
        record = ParseCalibrationRecord(json);
    } catch (const ECalibrationError &) {
        return 0;
    }
    FUZZ_CHECK(record.date.isValid() && record.referenceMeter.has_value());
    for (const std::optional<TCalResult> &result : {record.asReceived, record.afterAdjustment})
        if (result)
            for (const TCalResultField &field : CalResultFields)
                FUZZ_CHECK(std::isfinite((*result).*field.value));

    FUZZ_CHECK(ParseCalibrationRecord(CalibrationRecordJson(record)) == record);

    const QString name = CalibrationRecordFileName(record);
    FUZZ_CHECK(name.endsWith(QStringLiteral(".json")) && !name.contains(u'/') && !name.contains(u'\\'));
    for (const QChar c : name)
        FUZZ_CHECK(c.unicode() >= 0x20);
    return 0;
}
