/*
 * Helpers shared by the workbook part editors. They load and save pugixml documents so that
 * comments, processing instructions, the doctype and whitespace-only text survive a round trip.
 * They also handle namespace prefixes so that elements are named in the part's own spelling, and
 * they convert cell text to and from _xHHHH_ escapes. PrefixOf reads the document element, so it
 * needs a document that LoadPart has filled. EncodeCellText and DecodeCellText share one escape
 * pattern.
 */
#include "XmlParts.h"

#include "CalibrationError.h"

#include <QRegularExpression>

#include <sstream>

namespace {

// parse_ws_pcdata keeps whitespace-only text, such as a cell text of a single space, which the
// default options drop. The declaration is kept as a node so SavePart can rewrite its encoding.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments
                                  | pugi::parse_pi | pugi::parse_doctype | pugi::parse_ws_pcdata;

bool XmlCanCarry(char16_t c)
{
    // Allows tab, line feed, carriage return and every code unit from space upward except U+FFFE
    // and U+FFFF. Surrogates are dealt with before this is called.
    return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

const QRegularExpression &EscapePattern()
{
    // Exactly four hex digits, in either case, between _x and _.
    static const QRegularExpression pattern(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    return pattern;
}

} // namespace

void LoadPart(pugi::xml_document &document, const QByteArray &xml, const QString &origin, const QString &part)
{
    // The reported offset is a byte position in the given buffer.
    const pugi::xml_parse_result result = document.load_buffer(xml.constData(), static_cast<size_t>(xml.size()), ParseOptions);
    if (!result)
        throw ECalibrationError(QStringLiteral("%1: the part %2 is not readable XML: %3 at offset %4.")
                                    .arg(origin, part, Utf(result.description()))
                                    .arg(result.offset));
    // A buffer holding only a declaration or comments parses but has no element, so it is refused.
    if (!document.document_element())
        throw ECalibrationError(QStringLiteral("%1: the part %2 is empty.").arg(origin, part));
}

QByteArray SavePart(pugi::xml_document &document)
{
    // The output is always UTF-8, so any declared encoding is set to say so. A declaration without
    // an encoding attribute is left as it is.
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_declaration && node.attribute("encoding"))
            node.attribute("encoding").set_value("UTF-8");
    std::ostringstream out;
    // format_no_declaration stops pugixml from adding a second declaration; the parsed declaration
    // node, if any, is written as part of the tree.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString PrefixOf(const pugi::xml_document &document)
{
    const QString name = Utf(document.document_element().name());
    const qsizetype colon = name.indexOf(u':');
    // The colon is kept, so "x:worksheet" gives "x:" and Named("x:", "row") gives "x:row". An
    // unprefixed root gives an empty prefix.
    return colon < 0 ? QString() : name.left(colon + 1);
}

QByteArray Named(const QString &prefix, const char *localName) { return prefix.toUtf8() + localName; }

QString LocalName(const pugi::xml_node &node)
{
    const QString name = Utf(node.name());
    // indexOf returns -1 when there is no colon, and mid(0) then keeps the whole name.
    return name.mid(name.indexOf(u':') + 1);
}

QString LocalName(const pugi::xml_attribute &attribute)
{
    const QString name = Utf(attribute.name());
    return name.mid(name.indexOf(u':') + 1);
}

pugi::xml_attribute AttributeByLocalName(const pugi::xml_node &node, const char *localName)
{
    const QString wanted = QLatin1String(localName);
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (LocalName(a) == wanted)
            return a;
    return {};
}

QByteArray EncodeCellText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A complete surrogate pair is copied as it is. Testing for it first stops its halves from
        // being treated as lone surrogates.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            escaped += c;
            escaped += text.at(++i);
        } else if (c.isSurrogate()) {
            escaped += QChar(QChar::ReplacementCharacter); // half a pair cannot be stored at all
        } else if (!XmlCanCarry(c.unicode())) {
            // The code unit is written as four upper-case hex digits; for example, U+0001 becomes
            // _x0001_.
            escaped += QStringLiteral("_x") + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper() + u'_';
        } else if (c == u'_'
                   && EscapePattern()
                          .match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                          .hasMatch()) {
            escaped += QStringLiteral("_x005F_");
        } else {
            escaped += c;
        }
    }
    return escaped.toUtf8();
}

QString DecodeCellText(const char *stored)
{
    const QString text = Utf(stored);
    QString decoded;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = EscapePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        decoded += QStringView(text).mid(from, m.capturedStart() - from);
        // Each match becomes the single code unit its hex digits give, and the text between
        // matches is copied unchanged.
        decoded += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    decoded += QStringView(text).mid(from);
    return decoded;
}
