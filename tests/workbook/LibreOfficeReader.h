// LibreOffice as an independent reader of our workbooks: it converts them,
// several files in one run, to CSV (one file per worksheet, values as
// shown) or to .xlsx of its own making (worksheet order, the active
// worksheet, values at full precision). Converting headless, it keeps no
// view settings in OpenDocument output, so the active worksheet can only be
// seen in its .xlsx.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The soffice program, or an empty string when it is not installed.
QString SofficePath();

// One soffice run over `files` into `outDir`, with a profile of its own
// under `profileDir`; `inputFilter`, when given, says how to load them (a
// CSV file's separator and language). Returns an error text, empty on
// success. soffice exits with 0 even when it loaded nothing, so the caller
// checks outputs.
QString ConvertWithLibreOffice(const QString &filter, const QStringList &files, const QString &outDir,
                               const QString &profileDir, const QString &inputFilter = {});

// The filter argument for one UTF-8 CSV per worksheet, with values as shown.
QString CsvFilter();
inline const QString XlsxFilter = QStringLiteral("xlsx");

// Rows of a CSV file, trailing empty fields of each row removed; an
// unreadable file gives no rows.
QList<QStringList> ReadCsv(const QString &path);

// The parts of an .xlsx file that the tests look at.
struct TXlsxContents {
    QStringList sheets; // worksheet titles in order
    int activeTab = -1;
    QHash<QString, QHash<QString, double>> numbers; // [title]["B7"]
};
// Empty contents when the file cannot be read.
TXlsxContents ReadXlsxContents(const QString &path);

// The XML of the worksheet titled `title` of an .xlsx file; empty when
// there is none.
QByteArray ReadXlsxWorksheetXml(const QString &path, const QString &title);
