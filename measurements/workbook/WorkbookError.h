// The one failure of the workbook code: a workbook that cannot be built or
// written. The message is meant for the user's error message box.
#pragma once

#include <QString>

#include <stdexcept>

class EWorkbookError : public std::runtime_error {
public:
    explicit EWorkbookError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};
