// The XML parts of an OpenDocument spreadsheet.
#pragma once

#include <QByteArray>

class QIODevice;
class TWorkbook;

inline constexpr char OdsMimeType[] = "application/vnd.oasis.opendocument.spreadsheet";

// content.xml: number styles, then every worksheet with its cells. Streams
// to `out`, since it is by far the largest part.
void WriteOdsContent(const TWorkbook &workbook, QIODevice &out);
// settings.xml: which worksheet is active.
QByteArray OdsSettings(const TWorkbook &workbook);
// META-INF/manifest.xml for a package of content.xml and settings.xml.
QByteArray OdsManifest();
