// The calibration library's failures: the message is the one the user sees.
#pragma once

#include <QString>

#include <stdexcept>

class ECalibrationError : public std::runtime_error {
public:
    explicit ECalibrationError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};
