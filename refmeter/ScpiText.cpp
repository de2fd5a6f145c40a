#include "ScpiText.h"

#include <QLocale>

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

double ReplyValue(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    if (text.isEmpty())
        throw EConvertError("The meter sent no reading.");
    // The C locale reads a full stop; group separators are refused, as a
    // reply never carries them.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(QString::fromLatin1(text), &ok);
    if (!ok)
        throw EConvertError(
            QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromLatin1(text)).toStdString());
    return value;
}
