#include "CertificateNames.h"

QString CertificateName(const QString &serialNumber, QDate date)
{
    // Not QDate::toString: it pads years below 1000 only to what the format
    // asks and years over 9999 need all their digits.
    const QString digits = QStringLiteral("%1%2%3")
                               .arg(date.year(), 4, 10, QLatin1Char('0'))
                               .arg(date.month(), 2, 10, QLatin1Char('0'))
                               .arg(date.day(), 2, 10, QLatin1Char('0'));
    return QStringLiteral("Pelta-") + serialNumber + u'-' + digits;
}

QString SafeFileName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    if (safe.startsWith(u'.'))
        safe[0] = u'_';
    return safe;
}

QString CertificateFileName(const QString &serialNumber, QDate date)
{
    return SafeFileName(CertificateName(serialNumber, date)) + QStringLiteral(".xlsx");
}
