/*
 * Writes a report as an HTML page with three PNG chart pictures beside it, named after the page
 * file. The summary rows come first, then one page-sized block per chart redrawn from its stored
 * state, then the analysis table when there is one; sizes use the printed page geometry in pixels.
 * Every file's bytes are gathered first and handed to WriteWholeFiles together.
 */
#include "ChartPicture.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "SafeFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QBuffer>
#include <QUrl>

namespace {

// Rounds to the nearest whole pixel using PixelsPerMm.
int Pixels(double mm)
{
    return qRound(mm * PixelsPerMm);
}

// A browser's line height follows whatever font it finds for Arial, and a
// taller one would push the last rows off the page: the line height is
// fixed, the same for every font, and the forty rows fit.
constexpr int LinePixels = 16;
// Compile-time check that forty fixed-height rows fit in the picture height that the page box
// uses.
static_assert(40 * LinePixels <= PicturePixels.height());

// The page box and the two summary columns in pixels at 96 per inch, the
// same geometry as the printed pages.
QString StyleSheet()
{
    // The arguments fill %1 to %6 in order: page width and height, margin from the report page's
    // left margin, font family, value size in points and line height; key cells keep a fixed 13px
    // size.
    return QStringLiteral(
               "body { margin: 0; }\n"
               ".page { width: %1px; height: %2px; margin: %3px; overflow: hidden; page-break-after: always; }\n"
               "table { width: %1px; table-layout: fixed; border-collapse: collapse; }\n"
               "td { padding: 0; white-space: pre; overflow: hidden; vertical-align: baseline; color: black; "
               "line-height: %6px; height: %6px; }\n"
               "td.key { text-align: right; font-family: %4, sans-serif; font-size: 13px; }\n"
               "td.value { text-align: left; font-family: %4, sans-serif; font-size: %5pt; }\n"
               "img { display: block; }\n")
        .arg(PicturePixels.width())
        .arg(PicturePixels.height())
        .arg(Pixels(ReportPageLayout().margins().left()))
        .arg(ReportFontFamily)
        .arg(ValueFontPoints)
        .arg(LinePixels);
}

QString SummaryTable(const QList<TSummaryRow> &rows)
{
    // Three columns: keys, an empty gap as wide as the space between the two rectangles, and
    // values; key and value text are HTML-escaped.
    QString html = QStringLiteral("<table>\n<col style=\"width: %1px\"><col style=\"width: %2px\"><col style=\"width: %3px\">\n")
                       .arg(Pixels(KeysRect.width()))
                       .arg(Pixels(ValuesRect.left() - KeysRect.right()))
                       .arg(Pixels(ValuesRect.width()));
    for (const TSummaryRow &row : rows)
        html += QStringLiteral("<tr><td class=\"key\">%1</td><td></td><td class=\"value\">%2</td></tr>\n")
                    .arg(row.key.toHtmlEscaped(), row.value.toHtmlEscaped());
    return html + QStringLiteral("</table>\n");
}

QString PictureFileName(const QString &path, const QString &object)
{
    // completeBaseName drops only the last suffix, so a page at a/report.x.html gives pictures
    // named report.x.<object>.png in folder a.
    return QFileInfo(path).completeBaseName() + u'.' + object + QStringLiteral(".png");
}

QByteArray Png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save leaves the bytes empty, which ExportHtml reports as a picture that could not
    // be made.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QStringList HtmlPictureFiles(const QString &path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    QStringList files;
    // Same order as the charts list in ExportHtml, which pairs files, object names and chart
    // states by index.
    for (const QString &object : {LeaderPictureName, SignalPictureName, HeaterCurrentPictureName})
        files.append(folder.filePath(PictureFileName(path, object)));
    return files;
}

TExportResult ExportHtml(const TReportContent &content, const QString &path)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Pelta</title>\n"
                                  "<style>\n%1</style>\n</head>\n<body>\n")
                       .arg(StyleSheet());
    html += QStringLiteral("<div class=\"page\">\n") + SummaryTable(content.rows) + QStringLiteral("</div>\n");

    const QStringList files = HtmlPictureFiles(path);
    const QStringList objects = {LeaderPictureName, SignalPictureName, HeaterCurrentPictureName};
    const QList<const TChartState *> charts = {&content.charts.leader, &content.charts.signal,
                                               &content.charts.heaterCurrent};
    // The page and its pictures are written as one: all of them or none.
    QList<TFileBytes> parts;
    for (qsizetype n = 0; n < charts.size(); ++n) {
        parts.append({files.at(n), Png(ChartImage(*charts.at(n), PicturePixels, content.locale))});
        // Checked per picture so that the message names the file that failed, and nothing has been
        // written yet.
        if (parts.last().bytes.isEmpty())
            return {false, CannotWriteMessage(files.at(n), QStringLiteral("the picture could not be made"))};
        // The src holds only the percent-encoded file name, since the pictures sit in the page's
        // own folder.
        const QString source = QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(files.at(n)).fileName()));
        html += QStringLiteral("<div class=\"page\"><img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\"></div>\n")
                    .arg(source)
                    .arg(PicturePixels.width())
                    .arg(PicturePixels.height())
                    .arg(objects.at(n));
    }
    if (content.analysisPage)
        html += QStringLiteral("<div class=\"page\">\n") + SummaryTable(content.analysisRows) + QStringLiteral("</div>\n");
    html += QStringLiteral("</body>\n</html>\n");
    parts.append({path, html.toUtf8()});
    // The writer's ok flag and message pass through unchanged.
    const TWriteFileResult written = WriteWholeFiles(parts);
    return {written.ok, written.message};
}
