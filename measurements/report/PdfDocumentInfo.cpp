/*
 * Extends a finished PDF with an incremental update that adds entries to its document information,
 * leaving every original byte in place. WithDocumentInfo reads the last trailer and startxref,
 * finds the object the trailer's /Info refers to, and copies that object's dictionary with the new
 * entries added. It then appends the copy as a new definition of the same object number, a
 * one-entry xref section and a new trailer whose /Prev points back to the old xref. PdfTextString
 * encodes each entry's text, and ObjectStart finds where the existing object is defined.
 */
#include "PdfDocumentInfo.h"

#include <QRegularExpression>

namespace {

// Finds "N 0 obj" at the start of a line.
qsizetype ObjectStart(const QByteArray &pdf, int number)
{
    // Searching from the end finds the latest definition, which is the one a reader uses once
    // incremental updates exist.
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    // A match counts only at a line start, so for object 10 the "10 0 obj" inside "110 0 obj" is
    // skipped because a '1' precedes it.
    for (qsizetype at = pdf.lastIndexOf(head); at >= 0; at = pdf.lastIndexOf(head, at - 1))
        if (at == 0 || pdf.at(at - 1) == '\n' || pdf.at(at - 1) == '\r')
            return at;
    return -1;
}

} // namespace

QByteArray PdfTextString(const QString &text)
{
    // Text is plain only when every character is printable ASCII, 0x20 to 0x7e; empty text is
    // plain and becomes "()".
    bool plain = true;
    for (QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (plain) {
        QByteArray literal = text.toLatin1();
        // Backslashes are escaped first; escaping the parentheses first would have their new
        // backslashes doubled as well.
        literal.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        return '(' + literal + ')';
    }
    // The text is written as big-endian UTF-16 after the FE FF byte order mark, each QChar as high
    // byte then low byte, so "é" becomes <FEFF00E9>.
    QByteArray utf16("\xfe\xff", 2);
    for (QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xff));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

QByteArray WithDocumentInfo(const QByteArray &pdf, const TPdfInfoEntries &entries)
{
    // The last "trailer" and "startxref" belong to the newest section of the file; without a
    // trailer keyword there is nothing to extend.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startXrefAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startXrefAt < trailerAt)
        return {};
    // The 7 skips the word "trailer"; what lies between it and startxref, trimmed, is the trailer
    // dictionary.
    QByteArray trailer = pdf.mid(trailerAt + 7, startXrefAt - trailerAt - 7).trimmed();
    bool ok = false;
    // The 9 skips "startxref"; the first line after it is the byte offset of the current xref
    // section, which the new trailer will name as /Prev.
    const qint64 previousXref = pdf.mid(startXrefAt + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    const QRegularExpressionMatch info =
        QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")).match(QString::fromLatin1(trailer));
    // The closing ">>" must be present, because it is cut off later so that /Prev can be written
    // inside the dictionary.
    if (!ok || !info.hasMatch() || !trailer.endsWith(">>"))
        return {};
    // Only generation 0 is looked for, both in the trailer and in the object header.
    const int number = info.captured(1).toInt();

    const qsizetype objectAt = ObjectStart(pdf, number);
    // The dictionary runs from the first "<<" after the header to the last ">>" before endobj, so
    // nested dictionaries inside it stay whole.
    const qsizetype endAt = objectAt < 0 ? -1 : pdf.indexOf("endobj", objectAt);
    const qsizetype dictAt = objectAt < 0 ? -1 : pdf.indexOf("<<", objectAt);
    const qsizetype dictEnd = endAt < 0 ? -1 : pdf.lastIndexOf(">>", endAt);
    if (endAt < 0 || dictAt < 0 || dictAt > dictEnd)
        return {};

    // The old dictionary is copied without its closing ">>", so the new entries land inside it
    // before it is closed again.
    QByteArray object = QByteArray::number(number) + " 0 obj\n" + pdf.mid(dictAt, dictEnd - dictAt);
    for (const auto &[name, text] : entries)
        object += '/' + name + ' ' + PdfTextString(text) + '\n';
    object += ">>\nendobj\n";

    QByteArray updated = pdf;
    // The newline makes the new object start on a line of its own, as ObjectStart expects.
    if (!updated.endsWith('\n'))
        updated += '\n';
    // This byte offset is what the xref entry records for the new object.
    const qsizetype objectOffset = updated.size();
    updated += object;
    const qsizetype xrefOffset = updated.size();
    // One subsection holding one entry: object 7 written at offset 1234 gives "7 1" and then
    // "0000001234 00000 n ", a 20-byte entry.
    updated += "xref\n" + QByteArray::number(number) + " 1\n"
               + QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    trailer.chop(2);
    // The new trailer points back to the one it extends, and only to it.
    trailer = QString::fromLatin1(trailer).remove(QRegularExpression(QStringLiteral("/Prev\\s+\\d+"))).toLatin1();
    // startxref points at the new xref section, and %%EOF closes the update.
    updated += "trailer\n" + trailer + "/Prev " + QByteArray::number(previousXref) + "\n>>\nstartxref\n"
               + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return updated;
}
