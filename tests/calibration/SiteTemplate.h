// A site's own certificate template, made from ours the way a site would
// change it in its spreadsheet program: an extra worksheet before "Sheet1",
// a merged cell with its logo text, a formula that reads a result cell, a
// formula filled down column L from row 13 to 47 (stored once, shared by
// the cells below), and the calculation chain a spreadsheet keeps.
#pragma once

#include <QFile>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <zip.h>

namespace site_template {

// Reads every entry of the archive at path into a map from entry name to bytes; an archive that
// cannot be opened gives an empty map. The archive is discarded afterwards because nothing is
// written back to it.
inline QMap<QString, QByteArray> ReadParts(const QString &path)
{
    QMap<QString, QByteArray> parts;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!archive)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        zip_file_t *file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        // Sized from the entry's uncompressed size, so one zip_fread fills the whole buffer.
        QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        parts.insert(QString::fromUtf8(stat.name), bytes);
    }
    zip_discard(archive);
    return parts;
}

// Writes a new archive at path that holds exactly the given entries; ZIP_TRUNCATE drops whatever
// the file held before. Returns false when opening, adding an entry or closing fails.
inline bool WriteParts(const QString &path, const QMap<QString, QByteArray> &parts)
{
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (!archive)
        return false;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        // With freep 0 libzip does not take over the bytes, and it reads them only when zip_close
        // writes the archive. The map's buffers must therefore stay unchanged until that close.
        zip_source_t *source = zip_source_buffer(archive, it.value().constData(), static_cast<zip_uint64_t>(it.value().size()), 0);
        if (zip_file_add(archive, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source that zip_file_add refused still belongs to the caller, so it is freed here
            // before the whole archive is abandoned.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // Entries are compressed and written only at close, so a failure to write the file shows up in
    // this result.
    return zip_close(archive) == 0;
}

// Puts `cell` into row `row` of the worksheet XML before the cell `before`,
// or at the row's end when `before` is empty.
inline void InsertCell(QByteArray &sheet, int row, const QByteArray &before, const QByteArray &cell)
{
    // Finds the row by its r attribute. The closing quote in the search text keeps row 1 from
    // matching row 13.
    const qsizetype rowAt = sheet.indexOf("<row r=\"" + QByteArray::number(row) + "\"");
    // Both searches start at the row, so the first </row> found is that row's end.
    const qsizetype at = before.isEmpty() ? sheet.indexOf("</row>", rowAt) : sheet.indexOf("<c r=\"" + before + "\"", rowAt);
    sheet.insert(at, cell);
}

// Builds the site variant from the template at ours and writes it to path. Each change is a plain
// text replacement in an XML entry, so the template must contain the exact markers replaced here,
// such as </Types>, </Relationships> and <sheets>.
inline bool MakeSiteTemplate(const QString &ours, const QString &path)
{
    QMap<QString, QByteArray> parts = ReadParts(ours);
    const char *mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    parts["[Content_Types].xml"].replace(
        "</Types>",
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/calcChain.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>");
    parts["xl/_rels/workbook.xml.rels"].replace(
        "</Relationships>",
        "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "calcChain\" Target=\"calcChain.xml\"/></Relationships>");
    QByteArray &book = parts["xl/workbook.xml"];
    // The new sheet goes first in <sheets>, so the template's worksheet moves from position 0 to
    // 1. The next line renumbers the names scoped with localSheetId to match.
    book.replace("<sheets>", "<sheets><sheet name=\"Cover\" sheetId=\"2\" r:id=\"rId8\"/>");
    book.replace("localSheetId=\"0\"", "localSheetId=\"1\"");
    parts["xl/worksheets/sheet2.xml"] = QByteArray("<worksheet xmlns=\"") + mainNs
                                        + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Site "
                                          "cover page</t></is></c></row></sheetData></worksheet>";
    parts["xl/calcChain.xml"] = QByteArray("<calcChain xmlns=\"") + mainNs
                                + "\"><c r=\"N13\" i=\"2\"/><c r=\"L13\"/><c r=\"L14\"/><c r=\"L45\"/></calcChain>";

    // Row 2 gets the logo cell at its end. Row 13 gets the shared formula's master cell before M13
    // and a plain formula at the row end.
    QByteArray &sheet = parts["xl/worksheets/sheet1.xml"];
    InsertCell(sheet, 2, {}, "<c r=\"N2\" t=\"inlineStr\"><is><t>Site logo</t></is></c>");
    // The master cell carries the formula text and ref L13:L47. L14 and L45 only name si 0, so
    // they take the master's formula as it applies to their own rows.
    InsertCell(sheet, 13, "M13", "<c r=\"L13\"><f t=\"shared\" ref=\"L13:L47\" si=\"0\">G13-H13</f><v>0</v></c>");
    InsertCell(sheet, 13, {}, "<c r=\"N13\"><f>G13*2</f><v>0</v></c>");
    InsertCell(sheet, 14, "M14", "<c r=\"L14\"><f t=\"shared\" si=\"0\"/><v>0</v></c>");
    InsertCell(sheet, 45, "M45", "<c r=\"L45\"><f t=\"shared\" si=\"0\"/><v>0</v></c>");
    // Raises the existing mergeCells count by one and puts the new N2:P3 range first in the list;
    // a count of 5, for example, becomes 6.
    const QRegularExpression count(QStringLiteral("<mergeCells count=\"(\\d+)\">"));
    const QRegularExpressionMatch m = count.match(QString::fromUtf8(sheet));
    sheet.replace(m.captured(0).toUtf8(), "<mergeCells count=\"" + QByteArray::number(m.captured(1).toInt() + 1)
                                              + "\"><mergeCell ref=\"N2:P3\"/>");
    return WriteParts(path, parts);
}

} // namespace site_template
