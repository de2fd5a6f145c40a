/*
 * Drives LibreOffice's soffice program as an outside converter and reads back what it writes.
 * ConvertWithLibreOffice runs one headless conversion with a profile of its own and a fixed
 * locale. ReadCsv splits the CSV output into rows. The .xlsx readers open the zip with libzip and
 * map each worksheet title to its part file in two steps: workbook.xml gives the titles and
 * relationship ids in tab order, and the workbook's .rels part gives each id's target under xl/. A
 * file that cannot be opened gives empty results rather than an error.
 */
#include "LibreOfficeReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

QString SofficePath()
{
    // Searches PATH and gives an empty string when nothing is found, which the tests turn into a
    // failure with a readable message.
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString CsvFilter()
{
    // Comma, double quotes, UTF-8 (76), from line 1, values as shown (token
    // 9), every worksheet to a file of its own (token 12 = -1).
    return QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1");
}

QString ConvertWithLibreOffice(const QString &filter, const QStringList &files, const QString &outDir,
                               const QString &profileDir, const QString &inputFilter)
{
    // The fixed locale makes soffice behave the same on every machine. Merged channels put
    // standard error into readAll too, so each error text carries everything soffice printed.
    QProcess soffice;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    soffice.setProcessEnvironment(environment);
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    // UserInstallation takes a file URL, not a path, hence fromLocalFile.
    QStringList arguments = QStringList{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileDir).toString(),
        QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outDir};
    if (!inputFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + inputFilter;
    arguments += files;
    soffice.start(SofficePath(), arguments);
    // 240000 ms is four minutes. On timeout the process is killed and then awaited, so the
    // QProcess is not destroyed while still running.
    if (!soffice.waitForFinished(240000)) {
        soffice.kill();
        soffice.waitForFinished();
        return QStringLiteral("soffice did not finish: ") + QString::fromLocal8Bit(soffice.readAll());
    }
    // A crash and a nonzero exit code both count as failure.
    if (soffice.exitStatus() != QProcess::NormalExit || soffice.exitCode() != 0)
        return QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(soffice.readAll());
    return {};
}

// A small state machine. Inside quotes, commas and newlines are field text and a doubled quote is
// one quote. Outside quotes, \r is dropped, so CRLF lines parse like LF lines. Example: a,"b
// ""c""",,\r\n gives fields a, b "c", "", "", and the trailing empties are trimmed to [a, b "c"].
QList<QStringList> ReadCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    const auto endField = [&] {
        row << field;
        field.clear();
    };
    const auto endRow = [&] {
        endField();
        // A row of only empty fields becomes an empty list, so a blank line still yields one
        // (empty) row.
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        rows << row;
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A lone quote only ends quoting; characters after it still go into the same field, so
            // "ab"c gives abc.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n') {
            endRow();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // Keeps a last line that has no newline. A file ending in \n leaves field and row empty here,
    // so it gets no extra row.
    if (!field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

namespace {

QByteArray ZipEntry(zip_t *archive, const QString &name)
{
    zip_stat_t stat;
    zip_file_t *file = nullptr;
    const QByteArray entry = name.toUtf8();
    if (zip_stat(archive, entry.constData(), 0, &stat) != 0 || !(file = zip_fopen(archive, entry.constData(), 0)))
        return {};
    // The buffer is sized from zip_stat's uncompressed size. A short read gives an empty array
    // rather than a truncated document.
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    return got == static_cast<zip_int64_t>(stat.size) ? bytes : QByteArray();
}

// Worksheet titles with their relationship ids, and the active tab.
void ReadWorkbookPart(const QByteArray &xml, TXlsxContents &contents, QStringList &ids)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // Titles and ids are appended together, so ids[s] is always the relationship of sheets[s],
        // in tab order.
        if (reader.name() == u"sheet") {
            contents.sheets << attributes.value(QStringLiteral("name")).toString();
            // Looked up by qualified name, so the prefix has to be r as written.
            ids << attributes.value(QStringLiteral("r:id")).toString();
        } else if (reader.name() == u"workbookView" && attributes.hasAttribute(QStringLiteral("activeTab"))) {
            // Without an activeTab attribute, contents.activeTab stays -1.
            contents.activeTab = attributes.value(QStringLiteral("activeTab")).toInt();
        }
    }
}

// Maps each relationship id to its target, a path that the callers resolve under xl/.
QHash<QString, QString> ReadRelationships(const QByteArray &xml)
{
    QHash<QString, QString> targets;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Relationship")
            targets.insert(reader.attributes().value(QStringLiteral("Id")).toString(),
                           reader.attributes().value(QStringLiteral("Target")).toString());
    return targets;
}

// Number cells: no type, or type "n".
QHash<QString, double> ReadNumbers(const QByteArray &xml)
{
    QHash<QString, double> numbers;
    QXmlStreamReader reader(xml);
    QString cell;
    // cell and number carry from a c element to its v child. Cells typed s or str are skipped, so
    // text never enters the map. Example: <c r="B7"><v>12.345</v></c> gives numbers["B7"] =
    // 12.345.
    bool number = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"c") {
            cell = reader.attributes().value(QStringLiteral("r")).toString();
            const auto type = reader.attributes().value(QStringLiteral("t"));
            number = type.isEmpty() || type == u"n";
        } else if (reader.name() == u"v" && number) {
            // A value that does not parse gives 0.
            numbers.insert(cell, reader.readElementText().toDouble());
        }
    }
    return numbers;
}

} // namespace

TXlsxContents ReadXlsxContents(const QString &path)
{
    TXlsxContents contents;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!archive)
        return contents;
    QStringList ids;
    ReadWorkbookPart(ZipEntry(archive, QStringLiteral("xl/workbook.xml")), contents, ids);
    const QHash<QString, QString> targets = ReadRelationships(ZipEntry(archive, QStringLiteral("xl/_rels/workbook.xml.rels")));
    // A title whose id has no target resolves to just "xl/", which ZipEntry cannot find, so that
    // worksheet gets an empty map.
    for (qsizetype s = 0; s < contents.sheets.size(); ++s)
        contents.numbers[contents.sheets[s]] = ReadNumbers(ZipEntry(archive, QStringLiteral("xl/") + targets.value(ids[s])));
    // Closes without writing anything back.
    zip_discard(archive);
    return contents;
}

QByteArray ReadXlsxWorksheetXml(const QString &path, const QString &title)
{
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!archive)
        return {};
    TXlsxContents contents;
    QStringList ids;
    ReadWorkbookPart(ZipEntry(archive, QStringLiteral("xl/workbook.xml")), contents, ids);
    const QHash<QString, QString> targets = ReadRelationships(ZipEntry(archive, QStringLiteral("xl/_rels/workbook.xml.rels")));
    // indexOf takes the first worksheet with this title; an unknown title gives empty XML.
    const qsizetype at = contents.sheets.indexOf(title);
    const QByteArray xml = at < 0 ? QByteArray() : ZipEntry(archive, QStringLiteral("xl/") + targets.value(ids[at]));
    zip_discard(archive);
    return xml;
}
