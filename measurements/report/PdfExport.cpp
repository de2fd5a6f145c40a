/*
 * Writes the report as a PDF in three steps. The pages are painted into a PDF writer held in
 * memory, author and subject are added to the finished bytes, and only then is the whole file
 * written at once.
 */
#include "PdfDocumentInfo.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "SafeFileWriter.h"

#include <QBuffer>
#include <QPdfWriter>

namespace {

// Every failure message names the path and the reason through CannotWriteMessage.
TExportResult Failed(const QString &path, const QString &reason)
{
    return {false, CannotWriteMessage(path, reason)};
}

} // namespace

TExportResult ExportPdf(const TReportContent &content, const QString &path)
{
    // Without a layout given, the report's standard page layout is used.
    return ExportPdf(content, path, ReportPageLayout());
}

TExportResult ExportPdf(const TReportContent &content, const QString &path, const QPageLayout &layout)
{
    // Made in memory first: the document information is added afterwards,
    // and a failed export must not leave half a file behind.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only inside this block, so it is gone before the buffer's bytes are
        // read.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setCreator(PdfAuthor);
        if (!PaintReport(writer, content))
            return Failed(path, QStringLiteral("the pages could not be drawn"));
    }
    const QByteArray pdf = WithDocumentInfo(buffer.data(), {{"Author", PdfAuthor}, {"Subject", PdfSubject}});
    // An empty result means WithDocumentInfo found no trailer with an /Info entry it could extend.
    if (pdf.isEmpty())
        return Failed(path, QStringLiteral("the PDF writer's output has no document information to extend"));

    const TWriteFileResult written = WriteWholeFile(path, pdf);
    return {written.ok, written.message};
}
