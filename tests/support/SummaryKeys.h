// The forty summary keys of an in-range measurement in the SI system, rows
// 1 to 40: what the summary list, the report and column A of a worksheet show.
#pragma once

#include <QStringList>

// Index n holds the key of row n + 1, so "Thermal conductivity in [W/(m·K)]" at index 4 is row 5.
// The order runs: 4 texts of who and when, 4 results, 5 remarks, 3 heating values, 3 currents, 6
// warnings, 8 partial results at 50 to 80 % heating time, then 4 needle and module values and 3
// firmware and calibration values. The keys hold non-ASCII characters (·, °, Ω) and escaped
// quotes.
inline const QStringList SiSummaryKeys = {
    "Project", "Operator", "Date of measurement", "Time of measurement",
    "Thermal conductivity in [W/(m·K)]", "Thermal conductivity standard deviation",
    "Thermal resistivity in [m·K/W]", "Thermal resistivity standard deviation",
    "Depth of measurement", "Location of measurement", "Remark 1", "Remark 2", "Remark 3",
    "Heating voltage in [V]", "Heating interval in [s]", "Starting temperature in [°C]",
    "Minimum current during measurement in [mA]", "Maximum current during measurement in [mA]",
    "Average current during measurement in [mA]",
    "Warning \"Low power\"", "Warning \"High power\"", "Warning \"Standard deviation too high\"",
    "Warning \"Temperature unstable\"", "Warning \"Current unstable\"", "Warning \"Battery voltage low\"",
    "Thermal conductivity in [W/(m·K)] at 50% heating time", "Thermal conductivity in [W/(m·K)] at 60% heating time",
    "Thermal conductivity in [W/(m·K)] at 70% heating time", "Thermal conductivity in [W/(m·K)] at 80% heating time",
    "Thermal resistivity in [m·K/W] at 50% heating time", "Thermal resistivity in [m·K/W] at 60% heating time",
    "Thermal resistivity in [m·K/W] at 70% heating time", "Thermal resistivity in [m·K/W] at 80% heating time",
    "Needle type", "Needle serial number", "Heater resistance  in [Ω/m]", "Pelta module serial number",
    "Firmware version", "Date of last Pelta calibration", "Time of last Pelta calibration",
};
