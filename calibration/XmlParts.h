// Reading and writing the XML parts of a workbook package with pugixml,
// keeping everything that is not changed as it was.
#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// Parses a part, keeping comments, processing instructions and
// whitespace-only text; ECalibrationError naming origin and part otherwise.
void LoadPart(pugi::xml_document &document, const QByteArray &xml, const QString &origin, const QString &part);
// The part as UTF-8, its declaration (if any) saying so.
QByteArray SavePart(pugi::xml_document &document);

// The namespace prefix of the document element with its colon ("" or "x:"),
// so that parts written with a prefixed main namespace are read and extended
// in their own spelling.
QString PrefixOf(const pugi::xml_document &document);
// An element or attribute name with a prefix, as UTF-8 for pugixml.
QByteArray Named(const QString &prefix, const char *localName);

// The name of a node without its prefix.
QString LocalName(const pugi::xml_node &node);
QString LocalName(const pugi::xml_attribute &attribute);
// The first attribute with this local name, whatever its prefix.
pugi::xml_attribute AttributeByLocalName(const pugi::xml_node &node, const char *localName);

inline QString Utf(const char *text) { return QString::fromUtf8(text); }

// A cell text as the spreadsheet file stores it: characters XML cannot
// carry become _xHHHH_, and a literal _xHHHH_ keeps its underscore as
// _x005F_. DecodeCellText reverses it.
QByteArray EncodeCellText(const QString &text);
QString DecodeCellText(const char *stored);
