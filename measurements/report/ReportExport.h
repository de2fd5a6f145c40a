// The report written to files: a PDF with the pages as they print (text
// stays text, charts stay vector graphics), or an HTML page of fixed width
// with the charts as PNG files beside it.
#pragma once

#include "ReportContent.h"

#include <QPageLayout>
#include <QString>

struct TExportResult {
    bool ok = false;
    QString message; // why it failed
};

inline const QString PdfAuthor = QStringLiteral("Pelta");
inline const QString PdfSubject = QStringLiteral("PDF export");

// An existing file is replaced only by a complete new one.
TExportResult ExportPdf(const TReportContent &content, const QString &path, const QPageLayout &layout);
TExportResult ExportPdf(const TReportContent &content, const QString &path);

// Writes PATH and, in the same folder, BASE.LeaderPicture.png,
// BASE.SignalPicture.png and BASE.HeaterCurrentPicture.png.
TExportResult ExportHtml(const TReportContent &content, const QString &path);
// The picture files ExportHtml writes beside `path`, in page order.
QStringList HtmlPictureFiles(const QString &path);
