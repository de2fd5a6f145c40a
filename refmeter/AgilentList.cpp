#include "AgilentList.h"

#include "Folders.h"
#include "IniFile.h"

namespace {

// Control characters and the space separate items, as blanks do.
bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

// The quoted item that starts at `at`; `at` ends after its closing quote,
// or at the end of the text when there is none.
QString quotedItem(const QString &text, qsizetype &at)
{
    QString item;
    ++at; // the opening quote
    while (at < text.size()) {
        const QChar c = text.at(at++);
        if (c != QLatin1Char('"')) {
            item += c;
        } else if (at < text.size() && text.at(at) == QLatin1Char('"')) {
            item += c; // a doubled quote stands for one
            ++at;
        } else {
            break;
        }
    }
    return item;
}

} // namespace

QString AgilentIniPath()
{
    return LocateAppFile(AgilentIniFileName);
}

QStringList SplitMetersList(const QString &value)
{
    QStringList items;
    qsizetype at = 0;
    const qsizetype end = value.size();
    auto skipBlanks = [&] {
        while (at < end && isBlank(value.at(at)))
            ++at;
    };
    skipBlanks();
    while (at < end) {
        if (value.at(at) == QLatin1Char('"')) {
            items << quotedItem(value, at);
        } else {
            const qsizetype start = at;
            while (at < end && !isBlank(value.at(at)) && value.at(at) != QLatin1Char(','))
                ++at;
            items << value.mid(start, at - start);
        }
        skipBlanks();
        if (at < end && value.at(at) == QLatin1Char(',')) {
            if (at + 1 == end)
                items << QString(); // a comma at the very end leaves an empty item
            ++at;
            skipBlanks();
        }
    }
    return items;
}

QList<TAgilent> ReadAgilents(const QString &fileName)
{
    const TIniFile ini(fileName);
    QList<TAgilent> agilents;
    for (const QString &serialNumber : SplitMetersList(ini.ReadString(QStringLiteral("AGILENT"),
                                                                      QStringLiteral("meters"), QString()))) {
        TAgilent agilent;
        agilent.SerialNumber = serialNumber;
        // An empty serial number names no section.
        if (!serialNumber.isEmpty()) {
            agilent.Hostname = ini.ReadString(serialNumber, QStringLiteral("dnsname"), QString());
            agilent.CalibrationDocument = ini.ReadString(serialNumber, QStringLiteral("calcertificate"), QString());
        }
        agilents << agilent;
    }
    return agilents;
}
