// .ods: a zip package whose mimetype entry comes first and uncompressed, so
// that its name and text stand at fixed offsets where readers recognise the
// format without unpacking anything.
#include "OdsXml.h"
#include "WorkbookError.h"
#include "WorkbookFormat.h"
#include "WriterSupport.h"
#include "ZipPackage.h"

void WriteOds(const TWorkbook &workbook, QIODevice &out)
{
    // content.xml of a long list runs to tens of megabytes: it goes to a
    // temporary file rather than into memory.
    TScratchFile content;
    content.WriteWith([&](QIODevice &device) { WriteOdsContent(workbook, device); });

    const QByteArray mimeType(OdsMimeType);
    const QByteArray manifest = OdsManifest();
    const QByteArray settings = OdsSettings(workbook);
    TZipPackage package;
    package.AddBytes("mimetype", mimeType, false);
    package.AddBytes("META-INF/manifest.xml", manifest, true);
    package.AddFilePart("content.xml", content.Path(), 0, content.Size());
    package.AddBytes("settings.xml", settings, true);
    package.Close(out);
}
