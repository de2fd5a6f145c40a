#include "ScpiText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

QByteArray DisplayCommand(const QString &text)
{
    if (text.isEmpty())
        return Scpi::DisplayClear;
    return "DISP:WIND2:TEXT \"" + text.toUtf8() + '"';
}

bool IsEchoOf(const QByteArray &line, const char *command)
{
    return line.toUpper().contains(QByteArray(command).trimmed().toUpper());
}

namespace {

EConvertError NotANumber(const QByteArray &text)
{
    return EConvertError(
        QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromLatin1(text)).toStdString());
}

} // namespace

double ReplyValue(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    if (text.isEmpty())
        throw EConvertError("The meter sent no reading.");
    // A number is written in printable ASCII; Qt would also skip Unicode
    // blanks (a Latin-1 0x85 or 0xA0) around it, which no meter sends.
    if (!std::all_of(text.cbegin(), text.cend(), [](char c) { return c > 0x20 && c < 0x7F; }))
        throw NotANumber(text);
    // The C locale reads a full stop; group separators are refused, as a
    // reply never carries them.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(QString::fromLatin1(text), &ok);
    // "nan" and "inf" read as numbers, but no measurement is either: they
    // would pass as readings into the calibration and its certificate.
    if (!ok || !std::isfinite(value))
        throw NotANumber(text);
    return value;
}
