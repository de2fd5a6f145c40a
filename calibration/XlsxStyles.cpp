/*
 * Extends a workbook's styles part so that a written cell keeps its cell format and gains a number
 * format. The constructor parses the part and rejects one without a cellXfs list. WithNumberFormat
 * then asks NumberFormatId for the format's id, reusing or adding a numFmt entry, and finds or
 * appends an xf that differs from the chosen base only in that id. Each addition keeps the list's
 * count attribute in step and sets FChanged, so a caller can check Changed before writing Xml
 * back. Element names pass through N, so a prefixed main namespace keeps its spelling.
 */
#include "XlsxStyles.h"

#include "CalibrationError.h"

#include <QList>

#include <sstream>

namespace {

// Formats every spreadsheet knows by number without declaring them.
int BuiltInFormatId(const QString &code)
{
    // The comparison is exact and case-sensitive. Any code other than these three returns -1, and
    // the caller then looks for or adds a custom numFmt entry.
    if (code == u"General")
        return 0;
    if (code == u"0")
        return 1;
    if (code == u"0.00")
        return 2;
    return -1;
}

// Custom formats start above the built-in range.
constexpr int FirstCustomFormatId = 164;

// Writes the node with no indentation or line breaks. Two xf elements therefore give equal strings
// only when their names, attributes in order and children all match, which makes the result usable
// as a lookup key.
std::string Serialised(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// Sets count to the number of children called childName, appending the attribute if it is absent;
// other child elements are not counted. It runs after each append so the declared count matches
// the list.
void UpdateCount(pugi::xml_node list, const QByteArray &childName)
{
    int count = 0;
    for (pugi::xml_node child = list.child(childName.constData()); child; child = child.next_sibling(childName.constData()))
        ++count;
    pugi::xml_attribute attribute = list.attribute("count");
    if (!attribute)
        attribute = list.append_attribute("count");
    attribute.set_value(count);
}

} // namespace

// Parse errors from LoadPart propagate unchanged. The prefix must be read before N is used for the
// cellXfs check.
TXlsxStyles::TXlsxStyles(const QByteArray &xml, const QString &origin, const QString &part) : FOrigin(origin)
{
    LoadPart(FDocument, xml, origin, part);
    FPrefix = PrefixOf(FDocument);
    if (!FDocument.document_element().child(N("cellXfs").constData()))
        throw ECalibrationError(QStringLiteral("%1: the styles part %2 has no cell formats.").arg(origin, part));
}

int TXlsxStyles::NumberFormatId(const QString &formatCode)
{
    const int builtIn = BuiltInFormatId(formatCode);
    if (builtIn >= 0)
        return builtIn;
    pugi::xml_node root = FDocument.document_element();
    pugi::xml_node formats = root.child(N("numFmts").constData());
    // Starting one below 164 makes the first new id 164 when no custom format exists. With ids 164
    // and 170 present, the next id is 171.
    int highest = FirstCustomFormatId - 1;
    for (pugi::xml_node f = formats.child(N("numFmt").constData()); f; f = f.next_sibling(N("numFmt").constData())) {
        // A code that is already declared is returned with its id, so asking twice for "0.000"
        // adds only one entry.
        if (Utf(f.attribute("formatCode").value()) == formatCode)
            return f.attribute("numFmtId").as_int();
        highest = std::max(highest, f.attribute("numFmtId").as_int());
    }
    // The list of formats comes first in the styles part.
    if (!formats)
        formats = root.prepend_child(N("numFmts").constData());
    // The new entry goes after all existing ones, with an id one above the highest seen.
    pugi::xml_node format = formats.append_child(N("numFmt").constData());
    format.append_attribute("numFmtId").set_value(highest + 1);
    format.append_attribute("formatCode").set_value(formatCode.toUtf8().constData());
    UpdateCount(formats, N("numFmt"));
    FChanged = true;
    return highest + 1;
}

int TXlsxStyles::WithNumberFormat(int style, const QString &formatCode)
{
    pugi::xml_node xfs = FDocument.document_element().child(N("cellXfs").constData());
    QList<pugi::xml_node> list;
    for (pugi::xml_node xf = xfs.child(N("xf").constData()); xf; xf = xf.next_sibling(N("xf").constData()))
        list << xf;
    if (list.isEmpty())
        throw ECalibrationError(QStringLiteral("%1: the styles part has no cell formats.").arg(FOrigin));
    // A negative or too-large style falls back to the first xf. For example, style 9 with five xfs
    // bases the new format on xf 0.
    const pugi::xml_node base = list.value(style, list.first());
    // This may add a numFmt and set FChanged even when a matching xf already exists below.
    const int id = NumberFormatId(formatCode);
    // When the base already shows the format, its own index is returned, or 0 when style was past
    // the end and fell back to the first xf.
    if (base.attribute("numFmtId").as_int() == id)
        return style < list.size() ? style : 0;

    // The candidate is built in a throwaway document, so nothing enters the styles part unless no
    // equal xf exists.
    pugi::xml_document scratch;
    pugi::xml_node wanted = scratch.append_copy(base);
    // Missing attributes are appended at the end. An existing xf therefore matches only if it has
    // the same attributes in the same order.
    for (const char *name : {"numFmtId", "applyNumberFormat"})
        if (!wanted.attribute(name))
            wanted.append_attribute(name);
    wanted.attribute("numFmtId").set_value(id);
    wanted.attribute("applyNumberFormat").set_value("1");
    // The whole serialised element is compared, so fonts, fills, borders, alignment and every
    // other attribute or child must match as well.
    const std::string key = Serialised(wanted);
    for (qsizetype i = 0; i < list.size(); ++i)
        if (Serialised(list[i]) == key)
            return static_cast<int>(i);
    xfs.append_copy(wanted);
    UpdateCount(xfs, N("xf"));
    FChanged = true;
    // The appended xf's index equals the old list size: for example, 7 when xfs 0 to 6 existed.
    return static_cast<int>(list.size());
}
