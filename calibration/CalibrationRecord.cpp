/*
 * Converts calibration records to indented JSON and back, and reads and saves record files.
 * Writing goes through ResultJson, which copies every field listed in CalResultFields by member
 * pointer, or writes null for an absent result. Parsing checks each field through Required, Text
 * and Result. These throw ECalibrationError naming the dotted path of the first field that is
 * missing or of the wrong type, so a bad record yields no TCalibrationRecord at all. Saving names
 * the file from the serial number and the date and hands the bytes to SaveFileSafely.
 */
#include "CalibrationRecord.h"

#include "CalibrationError.h"
#include "CertificateNames.h"
#include "SafeSave.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Records are a few hundred bytes; anything far larger is no record.
constexpr qint64 MaxRecordSize = 1 << 20;

// Each field's name becomes a key holding that member's number; an empty optional becomes JSON
// null, which Result reads back as nullopt.
QJsonValue ResultJson(const std::optional<TCalResult> &result)
{
    if (!result)
        return QJsonValue::Null;
    QJsonObject object;
    for (const TCalResultField &field : CalResultFields)
        object.insert(QLatin1String(field.name), (*result).*field.value);
    return object;
}

[[noreturn]] void Lacks(const QString &field)
{
    throw ECalibrationError(QStringLiteral("The calibration record lacks the field %1.").arg(field));
}

[[noreturn]] void WrongType(const QString &field, const char *expected)
{
    throw ECalibrationError(
        QStringLiteral("The calibration record's field %1 is not %2.").arg(field, QLatin1String(expected)));
}

// contains() tells an absent key from one that holds null, so a key written as null still passes
// here. The prefix makes the message name a nested field, such as "reference_meter.serial_number".
QJsonValue Required(const QJsonObject &object, const QString &prefix, const char *name)
{
    const QString key = QLatin1String(name);
    if (!object.contains(key))
        Lacks(prefix + key);
    return object.value(key);
}

QString Text(const QJsonObject &object, const QString &prefix, const char *name)
{
    const QJsonValue value = Required(object, prefix, name);
    if (!value.isString())
        WrongType(prefix + QLatin1String(name), "a text");
    return value.toString();
}

// An absent key and a null both give nullopt. An object must hold every field of CalResultFields
// and nothing else decides; keys beyond those are ignored.
std::optional<TCalResult> Result(const QJsonObject &object, const char *name)
{
    const QString key = QLatin1String(name);
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isObject())
        WrongType(key, "an object or null");
    const QJsonObject numbers = value.toObject();
    TCalResult result;
    // A result read back from a record is taken as completed.
    result.Completed = true;
    for (const TCalResultField &field : CalResultFields) {
        // The prefix "as_received." makes an error name the nested field, for example
        // "as_received.PeltaRLow".
        const QJsonValue number = Required(numbers, key + u'.', field.name);
        // JSON has no infinity; a huge exponent still parses to one.
        if (!number.isDouble() || !std::isfinite(number.toDouble()))
            WrongType(key + u'.' + QLatin1String(field.name), "a finite number");
        result.*field.value = number.toDouble();
    }
    return result;
}

} // namespace

// The meter object is filled only when a meter is selected; without one, reference_meter is
// written as null.
QByteArray CalibrationRecordJson(const TCalibrationRecord &record)
{
    QJsonObject meter;
    if (record.referenceMeter) {
        meter.insert(QStringLiteral("serial_number"), record.referenceMeter->SerialNumber);
        meter.insert(QStringLiteral("calibration_document"), record.referenceMeter->CalibrationDocument);
    }
    QJsonObject object;
    object.insert(QStringLiteral("serial_number"), record.serialNumber);
    object.insert(QStringLiteral("technician"), record.technician);
    // Qt::ISODate writes yyyy-MM-dd, the same form the parser reads at the date check.
    object.insert(QStringLiteral("date"), record.date.toString(Qt::ISODate));
    object.insert(QStringLiteral("new_from_factory"), record.newFromFactory);
    object.insert(QStringLiteral("reference_meter"), record.referenceMeter ? QJsonValue(meter) : QJsonValue::Null);
    object.insert(QStringLiteral("as_received"), ResultJson(record.asReceived));
    object.insert(QStringLiteral("after_adjustment"), ResultJson(record.afterAdjustment));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// The checks run in document order: JSON syntax, top-level object, text fields, date, flag, meter,
// then results. The first failure throws.
TCalibrationRecord ParseCalibrationRecord(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The offset is the byte position where QJsonDocument stopped parsing, given so the broken
    // spot can be found in the file.
    if (error.error != QJsonParseError::NoError)
        throw ECalibrationError(QStringLiteral("The calibration record is not valid JSON: %1 at offset %2.")
                                    .arg(error.errorString())
                                    .arg(error.offset));
    if (!document.isObject())
        throw ECalibrationError(QStringLiteral("The calibration record is not a JSON object."));
    const QJsonObject object = document.object();

    TCalibrationRecord record;
    record.serialNumber = Text(object, {}, "serial_number");
    record.technician = Text(object, {}, "technician");
    const QString date = Text(object, {}, "date");
    record.date = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    // Only a date that is written back as it was read: "-2025-01-05" reads
    // as a year before 1, which the record's own date text cannot hold.
    if (!record.date.isValid() || record.date.toString(Qt::ISODate) != date)
        WrongType(QStringLiteral("date"), "a date YYYY-MM-DD");
    // Only a JSON boolean passes; "true" as text or 1 as a number is rejected.
    const QJsonValue newFromFactory = Required(object, {}, "new_from_factory");
    if (!newFromFactory.isBool())
        WrongType(QStringLiteral("new_from_factory"), "true or false");
    record.newFromFactory = newFromFactory.toBool();
    const QJsonValue meter = Required(object, {}, "reference_meter");
    if (!meter.isObject())
        WrongType(QStringLiteral("reference_meter"), "an object");
    const QString meterPrefix = QStringLiteral("reference_meter.");
    record.referenceMeter = TReferenceMeterIdentity{Text(meter.toObject(), meterPrefix, "serial_number"),
                                                    Text(meter.toObject(), meterPrefix, "calibration_document")};
    // The value is discarded. This only insists that as_received is present, even if null, while
    // after_adjustment may be left out entirely.
    Required(object, {}, "as_received");
    record.asReceived = Result(object, "as_received");
    record.afterAdjustment = Result(object, "after_adjustment");
    return record;
}

TCalibrationRecord ReadCalibrationRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ECalibrationError(
            QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // The size is checked before readAll, so a file over 1 MiB is never loaded into memory.
    if (file.size() > MaxRecordSize)
        throw ECalibrationError(
            QStringLiteral("Cannot read %1: it is too large for a calibration record.").arg(QDir::toNativeSeparators(path)));
    return ParseCalibrationRecord(file.readAll());
}

// A serial number "A/7" gives a name beginning "Pelta-A_7-". SafeFileName replaces the slash so
// the name cannot reach into another folder.
QString CalibrationRecordFileName(const TCalibrationRecord &record)
{
    return SafeFileName(CertificateName(record.serialNumber, record.date)) + QStringLiteral(".json");
}

// The same serial number and date give the same path, so a later save replaces the earlier file.
QString SaveCalibrationRecord(const TCalibrationRecord &record, const QString &folder)
{
    const QString path = QDir(folder).filePath(CalibrationRecordFileName(record));
    SaveFileSafely(path, CalibrationRecordJson(record));
    return path;
}
