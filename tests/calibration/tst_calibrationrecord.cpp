// The calibration record: written and read back, every kind of bad record
// refused with the field named, and saved under its file name.
#include "CalibrationCertificate.h"
#include "CalibrationError.h"
#include "CalibrationFixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using TEdit = std::function<void(QJsonObject &)>;

// Parses the fixture's JSON, lets the edit change the object and serializes it again, so each
// refused row differs from a valid record by that one change only.
QByteArray Edited(const TEdit &edit)
{
    QJsonObject object = QJsonDocument::fromJson(CalibrationRecordJson(RecordFixture())).object();
    edit(object);
    return QJsonDocument(object).toJson();
}

void SetInResult(QJsonObject &object, const char *result, const char *field, const QJsonValue &value)
{
    // QJsonObject::value gives a copy of the nested result object, so the changed copy has to be
    // inserted back under the same name or the edit is lost.
    QJsonObject numbers = object.value(QLatin1String(result)).toObject();
    numbers.insert(QLatin1String(field), value);
    object.insert(QLatin1String(result), numbers);
}

// The message of what a record gives: parsing, then the check before a
// certificate is made; empty when both pass.
QString Refusal(const QByteArray &json)
{
    // Both stages run inside one try, so a record refused by the parser and one refused by the
    // certificate check both come out as the thrown message.
    try {
        CheckCertificateInputs(ParseCalibrationRecord(json));
    } catch (const ECalibrationError &e) {
        return e.Message();
    }
    // Reached only when neither stage throws; the empty string is what the last row of
    // refused_data expects for a record that passes.
    return {};
}

} // namespace

Q_DECLARE_METATYPE(TEdit)

class TestCalibrationRecord : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void savedUnderItsName();
};

void TestCalibrationRecord::roundTrip_data()
{
    QTest::addColumn<TCalibrationRecord>("record");
    QTest::newRow("both passes") << RecordFixture();
    // The second row starts from the fixture and changes three things: it is new from factory, has
    // no results as received, and has a serial number with characters JSON must escape.
    TCalibrationRecord factory = RecordFixture();
    factory.newFromFactory = true;
    factory.asReceived.reset();
    // A double quote, a backslash, a non-ASCII letter and a tab, each of which must survive
    // writing and reading back.
    factory.serialNumber = QStringLiteral("\"quoted\" \\ Ω\t");
    QTest::newRow("new from factory, odd serial number") << factory;
}

void TestCalibrationRecord::roundTrip()
{
    QFETCH(TCalibrationRecord, record);
    // Reading what was written must give a record equal to the one written, field by field.
    QCOMPARE(ParseCalibrationRecord(CalibrationRecordJson(record)), record);
    // The field names of the file, as other tools read them.
    const QJsonObject object = QJsonDocument::fromJson(CalibrationRecordJson(record)).object();
    // The date is written in ISO form, for 2025-01-05 the text "2025-01-05".
    QCOMPARE(object.value("date").toString(), record.date.toString(Qt::ISODate));
    // 1.0004 is the fixture's after_adjustment value for AgilentFHigh; reading it under the file's
    // key name checks that key name as other tools see it.
    QCOMPARE(object.value("after_adjustment").toObject().value("AgilentFHigh").toDouble(), 1.0004);
    QCOMPARE(object.value("reference_meter").toObject().value("calibration_document").toString(), "CAL-2024-117");
}

void TestCalibrationRecord::refused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    // Each row made here holds the fixture's JSON with one edit applied, and the message that edit
    // must give.
    const auto row = [](const char *name, const TEdit &edit, const QString &message) {
        QTest::newRow(name) << Edited(edit) << message;
    };
    // The truncated text is 18 characters long, so the parser reports the unterminated object at
    // offset 18, the end of the input.
    QTest::newRow("not JSON") << QByteArray("{\"serial_number\": ") << "The calibration record is not valid JSON: "
                                                                      "unterminated object at offset 18.";
    // Valid JSON, but an array where the record must be an object.
    QTest::newRow("not an object") << QByteArray("[1]") << "The calibration record is not a JSON object.";
    row("no technician", [](QJsonObject &o) { o.remove("technician"); },
        "The calibration record lacks the field technician.");
    // A field missing inside a nested object is named by its dotted path, here
    // reference_meter.calibration_document.
    row("no reference meter document", [](QJsonObject &o) {
        QJsonObject meter = o.value("reference_meter").toObject();
        meter.remove("calibration_document");
        o.insert("reference_meter", meter);
    }, "The calibration record lacks the field reference_meter.calibration_document.");
    row("no number in a result", [](QJsonObject &o) {
        QJsonObject numbers = o.value("as_received").toObject();
        numbers.remove("AgilentFHigh");
        o.insert("as_received", numbers);
    }, "The calibration record lacks the field as_received.AgilentFHigh.");
    // The text "882.2" is refused even though it reads as a number; only JSON numbers are taken.
    row("text for a number", [](QJsonObject &o) { SetInResult(o, "after_adjustment", "PeltaRLow", "882.2"); },
        "The calibration record's field after_adjustment.PeltaRLow is not a finite number.");
    // An integer where a result object or null is expected.
    row("result of the wrong type", [](QJsonObject &o) { o.insert("as_received", 5); },
        "The calibration record's field as_received is not an object or null.");
    row("serial number of the wrong type", [](QJsonObject &o) { o.insert("serial_number", 123); },
        "The calibration record's field serial_number is not a text.");
    // February 30 is not a real day, so a well-formed text that is not a date is still refused.
    row("date not a date", [](QJsonObject &o) { o.insert("date", "2025-02-30"); },
        "The calibration record's field date is not a date YYYY-MM-DD.");
    // A date that reads but would not be written back the same.
    row("date before year 1", [](QJsonObject &o) { o.insert("date", "-2025-01-05"); },
        "The calibration record's field date is not a date YYYY-MM-DD.");
    // The text "no" is not taken for false; only JSON true or false is.
    row("new_from_factory not a boolean", [](QJsonObject &o) { o.insert("new_from_factory", "no"); },
        "The calibration record's field new_from_factory is not true or false.");
    // Unlike as_received, a null reference_meter is refused by its type, with the same kind of
    // message as a wrong type.
    row("no reference meter", [](QJsonObject &o) { o.insert("reference_meter", QJsonValue::Null); },
        "The calibration record's field reference_meter is not an object.");
    // A null as_received is read as "no results"; for a Pelta that is not new from factory this
    // gives the message about missing results, not a type error.
    row("as_received null", [](QJsonObject &o) { o.insert("as_received", QJsonValue::Null); },
        "The calibration has no results as received (as_received) and the Pelta is not new from factory.");
    // Leaving the field out differs from null: the record lacks the field and is refused as
    // incomplete.
    row("as_received missing", [](QJsonObject &o) { o.remove("as_received"); },
        "The calibration record lacks the field as_received.");
    // For after_adjustment, null and missing give the same message,
    // NoResultsAfterAdjustmentMessage, unlike as_received.
    row("after_adjustment null", [](QJsonObject &o) { o.insert("after_adjustment", QJsonValue::Null); },
        NoResultsAfterAdjustmentMessage);
    row("after_adjustment missing", [](QJsonObject &o) { o.remove("after_adjustment"); },
        NoResultsAfterAdjustmentMessage);
    // Both changes together pass: new from factory allows a null as_received, so the expected
    // message is empty.
    row("new from factory needs no results as received", [](QJsonObject &o) {
        o.insert("new_from_factory", true);
        o.insert("as_received", QJsonValue::Null);
    }, QString());
}

void TestCalibrationRecord::refused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QCOMPARE(Refusal(json), message);
}

void TestCalibrationRecord::savedUnderItsName()
{
    QTemporaryDir dir;
    TCalibrationRecord record = RecordFixture();
    // A serial number with a path separator and "..", to check that the file stays inside the
    // folder.
    record.serialNumber = QStringLiteral("../up");
    const QString path = SaveCalibrationRecord(record, dir.path());
    // The slash in "../up" becomes "_", and 20250105 comes from the fixture's date, giving
    // "Pelta-.._up-20250105.json" directly in the folder.
    QCOMPARE(path, dir.filePath("Pelta-.._up-20250105.json"));
    QCOMPARE(ReadCalibrationRecord(path), record);
    // Hidden files are listed too, so any temporary file left beside the record would fail this
    // comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Pelta-.._up-20250105.json"});
}

QTEST_GUILESS_MAIN(TestCalibrationRecord)
#include "tst_calibrationrecord.moc"
