// The calibration record: what a certificate is made from, kept as a small
// JSON file beside the certificates so that a certificate can be made again
// later (peltactl certificate). The calibration procedure writes it at the
// end of each pass; the window fills one from its page to make a certificate.
//
//   {"serial_number": "...", "technician": "...", "date": "YYYY-MM-DD",
//    "new_from_factory": false,
//    "reference_meter": {"serial_number": "...", "calibration_document": "..."},
//    "as_received": {"PeltaRLow": 882.25, ...} or null,
//    "after_adjustment": {...} or null}
#pragma once

#include "CalResult.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

// The reference meter as the certificate names it.
struct TReferenceMeterIdentity {
    QString SerialNumber;
    QString CalibrationDocument;
    bool operator==(const TReferenceMeterIdentity &) const = default;
};

struct TCalibrationRecord {
    QString serialNumber; // the serial number field's text, unchanged
    QString technician;
    QDate date; // the certificate's date
    bool newFromFactory = false;
    std::optional<TReferenceMeterIdentity> referenceMeter; // none selected in the window
    std::optional<TCalResult> asReceived;
    std::optional<TCalResult> afterAdjustment;
    bool operator==(const TCalibrationRecord &) const = default;
};

QByteArray CalibrationRecordJson(const TCalibrationRecord &record);

// Throws ECalibrationError naming the field that is missing or of the wrong
// type. Results may be null here; CheckCertificateInputs says whether a
// certificate can be made from them.
TCalibrationRecord ParseCalibrationRecord(const QByteArray &json);

// Reads and parses a record file; ECalibrationError when it cannot be read.
TCalibrationRecord ReadCalibrationRecord(const QString &path);

// "Pelta-<serial>-<yyyyMMdd>.json", made safe as a file name.
QString CalibrationRecordFileName(const TCalibrationRecord &record);

// Writes the record into `folder` under its file name, replacing an older
// record of the same name (the same instrument on the same day: the later
// pass holds more). Returns the path; ECalibrationError on failure, with
// nothing partial left behind.
QString SaveCalibrationRecord(const TCalibrationRecord &record, const QString &folder);
