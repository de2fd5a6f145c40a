// Measurements for the workbook tests, each set up to show one thing in its
// worksheet, and helpers that read a written file's first bytes.
#pragma once

#include "MeasurementFixture.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>

// dd/MM/yyyy and a decimal point; the long time format without a zone.
inline const QLocale Britain(QLocale::English, QLocale::UnitedKingdom);

// Slot 5, SI units, in range, two samples; texts with blanks that readers of
// some formats would collapse, Windows-1252 characters, and a control
// character from a garbled field, which XML cannot carry as it is.
inline TMeasurement SiMeasurement()
{
    TMeasurement m = MakeMeasurement(5, ClockAt(2014, 5, 14, 10, 23, 45));
    TSetupSettings &setup = m.settings.RamSettings.SetupSettings;
    setup.measurand = R_W_MK;
    setup.voltage = 35;
    setup.neelde_nr = 4294967295u;
    setup.r_heater = 4200;
    SetText(m.settings.RamSettings.UserSettings.project_name, "Field  trial");
    SetText(m.settings.RamSettings.UserSettings.operator_id, " J. Verhoeven");
    SetText(m.remarks.depth, "1.50 m");
    SetText(m.remarks.location, "Trench T2, \"north\"");
    SetText(m.remarks.remark1, "Slope 12\xB0");
    SetText(m.remarks.remark2, "\x80 5 per m");
    SetText(m.remarks.remark3, "Bell\x07");
    m.settings.FlashSettings.ServiceSettings.serialnum = 20407;
    m.settings.FlashSettings.ServiceSettings.cd.last_c_date = ClockAt(2013, 12, 6, 14, 32, 10);
    m.settings.status.software_nr = 112;
    m.settings.status.su_warnings.battery_low = 1;
    m.warnings.low_power = 1;
    m.l_avg = 12345;
    m.l_sd = 123;
    m.r_avg = 8100;
    m.r_sd = 45;
    for (int n = 0; n < 4; ++n) {
        m.l[n] = 12000 + 100 * n;
        m.r[n] = 8300 - 100 * n;
    }
    m.start_temperature = -1250;
    m.i_min = 11950;
    m.i_max = 12050;
    m.i_avg = 12000;
    for (int i = 0; i < MAX_LEADER; ++i)
        m.leader[i] = -2500 + 10 * i;
    return m; // samples: t = 1 {100, 5005}, t = 2 {150, 5015}
}

// Slot 6, BTU units, out of range, a needle type without a name, and a
// heating time longer than the record holds samples for.
inline TMeasurement OutOfRangeMeasurement()
{
    TMeasurement m = MakeMeasurement(6, ClockAt(2014, 5, 15, 9, 0, 0));
    TSetupSettings &setup = m.settings.RamSettings.SetupSettings;
    setup.measurand = L_BTU_HRFTF;
    setup.needle_type = 7;
    setup.measure_time = 1200;
    m.warnings.out_of_range = 1;
    m.l_avg = 12345;
    m.r_avg = 8100;
    for (int t = 1; t < MAX_SAMPLES; ++t)
        m.sample[t] = {static_cast<uint16_t>(10 * t), static_cast<uint16_t>(4000 + t)};
    return m;
}

// Slot 5 again, measured a day later: a second worksheet of the same title.
inline TMeasurement LaterSlotFive()
{
    TMeasurement m = MakeMeasurement(5, ClockAt(2014, 5, 16, 8, 0, 0));
    m.settings.RamSettings.SetupSettings.needle_type = 1;
    m.settings.RamSettings.SetupSettings.measure_time = 1000;
    for (int t = 1; t < MAX_SAMPLES; ++t)
        m.sample[t] = {static_cast<uint16_t>(t), 6000};
    return m;
}

// Slot 1, BTU units, in range, heated for 0 s.
inline TMeasurement BtuMeasurement()
{
    TMeasurement m = MakeMeasurement(1, ClockAt(2014, 5, 17, 12, 0, 0));
    m.settings.RamSettings.SetupSettings.measurand = R_BTU_HRFTF;
    m.settings.RamSettings.SetupSettings.measure_time = 0;
    m.l_avg = 12345;
    m.r_avg = 8100;
    m.sample[1].i = 4321;
    return m;
}

// The list in this order gives the worksheets 5, 1, 6, "5 (2)", with "1"
// active: the last one added.
inline QList<TMeasurement> FixtureList()
{
    return {SiMeasurement(), OutOfRangeMeasurement(), LaterSlotFive(), BtuMeasurement()};
}

inline QByteArray FirstBytes(const QString &path, qint64 count = 512)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

// What a written file is, by its first bytes: "ods" (a zip whose first entry
// is the mimetype, uncompressed and without extra field, so that its text
// stands at offset 38), "xlsx" (a zip whose first entry is the Office Open
// XML content types), "xls" (a compound document), or "" for anything else.
inline QString FormatOfBytes(const QByteArray &head)
{
    if (head.startsWith("PK\x03\x04")) {
        if (head.mid(30, 8) == "mimetype" && head.mid(38, 46) == "application/vnd.oasis.opendocument.spreadsheet")
            return QStringLiteral("ods");
        if (head.mid(30, 19) == "[Content_Types].xml")
            return QStringLiteral("xlsx");
        return QString();
    }
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return QStringLiteral("xls");
    return QString();
}
