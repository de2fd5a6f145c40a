/*
 * Opens an .xltx certificate template as a package of XML parts, lets cells of its worksheet
 * "Sheet1" be read and written, and saves the result as an ordinary workbook. OpenTemplate follows
 * the relationships from the package root to the workbook, then to the sheet named Sheet1 and to
 * the styles. It keeps parsed sheet and styles objects beside the package, and every cell call
 * goes through Cell, which throws when nothing is open. WorkbookBytes builds the output from a
 * copy of the package. SaveAndClose saves and then closes, even when saving throws.
 */
#include "ExcelData.h"

#include "CalibrationError.h"
#include "SafeSave.h"
#include "XlsxPackage.h"
#include "XlsxStyles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A template is some tens of kilobytes; a site's with pictures a few
// megabytes.
constexpr qint64 MaxTemplateSize = 64 << 20;

// WorkbookBytes swaps this content type of the workbook part for the next one, so the saved file
// opens as a workbook rather than a template.
const char *const TemplateContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
const char *const WorkbookContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

// A relationship target as a part name: relative to the folder of the part
// that holds the relationship, or absolute with a leading "/".
QString ResolvePart(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = sourcePart.lastIndexOf(u'/');
    return QDir::cleanPath(sourcePart.left(slash + 1) + target);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part gives "_rels/.rels", the
// package root's relationships.
QString RelationshipsPart(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct TRelationship {
    QString id, type, target;
};

// External targets are left out because they name no part in the package. Targets come back
// already resolved to part names.
QList<TRelationship> Relationships(const TXlsxPackage &package, const QString &part, const QString &origin)
{
    pugi::xml_document document;
    const QString relsPart = RelationshipsPart(part);
    LoadPart(document, package.Read(relsPart), origin, relsPart);
    QList<TRelationship> list;
    for (pugi::xml_node r = document.document_element().first_child(); r; r = r.next_sibling())
        if (LocalName(r) == u"Relationship" && Utf(r.attribute("TargetMode").value()) != u"External")
            list.append({Utf(r.attribute("Id").value()), Utf(r.attribute("Type").value()),
                         ResolvePart(part, Utf(r.attribute("Target").value()))});
    return list;
}

// Matches on the end of the type URI, whatever its base, and takes the first match; empty when no
// relationship has that type.
QString TargetOfType(const QList<TRelationship> &list, const char *typeEnd)
{
    for (const TRelationship &r : list)
        if (r.type.endsWith(QLatin1String(typeEnd)))
            return r.target;
    return {};
}

// Existence is checked apart from the other faults so the message can say the template is missing.
// The size limit applies before reading, and a short read is reported as a read error.
QByteArray ReadTemplateFile(const QString &fileName)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    const QFileInfo info(fileName);
    if (!info.exists())
        throw ECalibrationError(QStringLiteral("The certificate template %1 does not exist.").arg(shown));
    if (!info.isFile() || info.size() > MaxTemplateSize)
        throw ECalibrationError(QStringLiteral("The certificate template %1 is no spreadsheet file.").arg(shown));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ECalibrationError(QStringLiteral("Cannot read the certificate template %1: %2").arg(shown, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (bytes.size() != info.size())
        throw ECalibrationError(QStringLiteral("Cannot read the certificate template %1: %2").arg(shown, file.errorString()));
    return bytes;
}

} // namespace

TExcelData::TExcelData() = default;
TExcelData::~TExcelData() = default;

void TExcelData::OpenTemplate(const QString &fileName)
{
    // Anything open before is dropped first. The new package stays local until every check has
    // passed, so a failed open leaves the object closed, not half filled.
    Close();
    const QString origin = QStringLiteral("The certificate template ") + QDir::toNativeSeparators(fileName);
    auto package = std::make_unique<TXlsxPackage>(ReadTemplateFile(fileName), origin);

    // An empty part name selects the package root's relationships.
    const QString workbook = TargetOfType(Relationships(*package, QString(), origin), "/officeDocument");
    if (workbook.isEmpty())
        throw ECalibrationError(origin + QStringLiteral(" holds no workbook."));
    const QList<TRelationship> parts = Relationships(*package, workbook, origin);

    pugi::xml_document book;
    LoadPart(book, package->Read(workbook), origin, workbook);
    QString sheetId;
    const QByteArray sheets = Named(PrefixOf(book), "sheets");
    // The sheet name is compared ignoring case. The loop does not stop, so a later entry named
    // Sheet1 replaces an earlier one's id.
    for (pugi::xml_node s = book.document_element().child(sheets.constData()).first_child(); s; s = s.next_sibling())
        if (LocalName(s) == u"sheet" && Utf(s.attribute("name").value()).compare(u"Sheet1", Qt::CaseInsensitive) == 0)
            sheetId = Utf(AttributeByLocalName(s, "id").value());
    QString sheetPart;
    for (const TRelationship &r : parts)
        if (r.id == sheetId && !sheetId.isEmpty())
            sheetPart = r.target;
    // A relationship can name a part the package lacks; Contains catches that before Read is
    // called.
    if (sheetPart.isEmpty() || !package->Contains(sheetPart))
        throw ECalibrationError(origin + QStringLiteral(" has no worksheet \"Sheet1\"."));
    const QString stylesPart = TargetOfType(parts, "/styles");
    if (stylesPart.isEmpty())
        throw ECalibrationError(origin + QStringLiteral(" has no styles."));

    FSheet = std::make_unique<TXlsxWorksheet>(package->Read(sheetPart), origin, sheetPart);
    FStyles = std::make_unique<TXlsxStyles>(package->Read(stylesPart), origin, stylesPart);
    FPackage = std::move(package);
    FTemplate = fileName;
    FWorkbookPart = workbook;
    FSheetPart = sheetPart;
    FStylesPart = stylesPart;
    // The shared strings and the calculation chain are optional parts, left empty when the
    // workbook has none.
    FSharedStringsPart = TargetOfType(parts, "/sharedStrings");
    FCalcChainPart = TargetOfType(parts, "/calcChain");
}

// Only the parsed parts and the shared string cache are dropped; the part names stay until the
// next OpenTemplate sets them.
void TExcelData::Close()
{
    FSheet.reset();
    FStyles.reset();
    FPackage.reset();
    FSharedStrings.clear();
    FSharedStringsRead = false;
}

TCellRef TExcelData::Cell(const QString &name) const
{
    if (!FSheet)
        throw ECalibrationError(QStringLiteral("No certificate template is open."));
    const std::optional<TCellRef> cell = ParseCellRef(name);
    if (!cell)
        throw ECalibrationError(QStringLiteral("%1 is no cell address.").arg(name));
    return *cell;
}

void TExcelData::WriteCell(const QString &cell, const QString &value) { FSheet->SetText(Cell(cell), value); }

// Typed numbers keep their typed decimals as a number format. "1309,10" in a locale with a comma
// decimal is stored as 1309.1 with format "0.00", and "1.5e3" gets "0.0E+00". Text that is no
// number is stored as text, unchanged.
void TExcelData::WriteNumberText(const QString &cell, const QString &value, const QLocale &locale)
{
    const TCellRef at = Cell(cell);
    QLocale reader = locale;
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool isNumber = false;
    const double number = reader.toDouble(value.trimmed(), &isNumber);
    if (!isNumber || !std::isfinite(number)) {
        FSheet->SetText(at, value);
        return;
    }
    // The decimals as typed, in fixed or exponent form.
    const QString text = value.trimmed();
    const qsizetype point = text.indexOf(locale.decimalPoint());
    const qsizetype exponent = text.indexOf(u'e', 0, Qt::CaseInsensitive);
    const qsizetype end = exponent < 0 ? text.size() : exponent;
    const int decimals = point < 0 ? 0 : static_cast<int>(end - point - 1);
    QString format = decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    if (exponent >= 0)
        format += QStringLiteral("E+00");
    // The cell keeps its own style, with the number format replaced.
    FSheet->SetNumber(at, number, FStyles->WithNumberFormat(FSheet->StyleOf(at), format));
}

// The shared strings are read on the first call and cached for later calls. Only "si" entries
// count, so indices follow their order; an index out of range gives an empty text.
QString TExcelData::SharedString(int index) const
{
    if (!FSharedStringsRead) {
        FSharedStringsRead = true;
        if (!FSharedStringsPart.isEmpty() && FPackage->Contains(FSharedStringsPart)) {
            pugi::xml_document strings;
            LoadPart(strings, FPackage->Read(FSharedStringsPart), FTemplate, FSharedStringsPart);
            for (pugi::xml_node si = strings.document_element().first_child(); si; si = si.next_sibling()) {
                if (LocalName(si) != u"si")
                    continue;
                QString text;
                // Plain text, or the runs of rich text; phonetic hints are no part of it.
                for (pugi::xml_node part = si.first_child(); part; part = part.next_sibling())
                    if (LocalName(part) == u"t")
                        text += DecodeCellText(part.text().get());
                    else if (LocalName(part) == u"r")
                        for (pugi::xml_node t = part.first_child(); t; t = t.next_sibling())
                            if (LocalName(t) == u"t")
                                text += DecodeCellText(t.text().get());
                FSharedStrings << text;
            }
        }
    }
    return FSharedStrings.value(index);
}

// Inline text and shared strings come back as stored. A number becomes locale text with up to 15
// significant digits and no grouping, so 1309.1 reads "1309,1" in a German locale. Other types
// come back from their decoded stored value.
QString TExcelData::ReadCell(const QString &cell, const QLocale &locale) const
{
    const std::optional<TStoredCell> stored = FSheet->Stored(Cell(cell));
    if (!stored)
        return {};
    if (stored->type == u"inlineStr")
        return stored->inlineText;
    if (stored->type == u"s")
        return SharedString(stored->value.toInt());
    if (stored->type.isEmpty() || stored->type == u"n") {
        bool ok = false;
        const double value = stored->value.toDouble(&ok);
        // A value that is not a number comes back as stored.
        if (!ok)
            return stored->value;
        QLocale writer = locale;
        writer.setNumberOptions(QLocale::OmitGroupSeparator);
        return writer.toString(value, 'g', 15);
    }
    return DecodeCellText(stored->value.toUtf8().constData());
}

void TExcelData::ClearRange(const QString &cellTopLeft, const QString &cellBottomRight)
{
    FSheet->Clear(Cell(cellTopLeft), Cell(cellBottomRight));
}

// Works on a copy of the package, so the open template can be saved again. The sheet's formula
// results are dropped, though, and stay dropped.
QByteArray TExcelData::WorkbookBytes() const
{
    if (!FSheet)
        throw ECalibrationError(QStringLiteral("No certificate template is open."));
    TXlsxPackage package = *FPackage;
    const QString origin = QStringLiteral("The certificate template ") + QDir::toNativeSeparators(FTemplate);
    FSheet->DropFormulaResults();
    package.Replace(FSheetPart, FSheet->Xml());
    if (FStyles->Changed())
        package.Replace(FStylesPart, FStyles->Xml());

    // The calculation chain lists formula cells; once formulas change it may no longer match. It
    // is then removed from the content types, the workbook's relationships and the package.
    const bool dropCalcChain = FSheet->FormulasChanged() && !FCalcChainPart.isEmpty();

    // The content type says workbook, not template.
    pugi::xml_document types;
    LoadPart(types, package.Read(QStringLiteral("[Content_Types].xml")), origin, QStringLiteral("[Content_Types].xml"));
    // The next sibling is taken before a node may be removed, so the walk goes on past it.
    for (pugi::xml_node o = types.document_element().first_child(); o;) {
        const pugi::xml_node next = o.next_sibling();
        // Content type part names are absolute ("/xl/workbook.xml"); resolving them strips the
        // slash so they compare with the stored part names.
        const QString partName = ResolvePart(QString(), Utf(o.attribute("PartName").value()));
        if (LocalName(o) == u"Override" && partName == FWorkbookPart
            && Utf(o.attribute("ContentType").value()) == QLatin1String(TemplateContentType))
            o.attribute("ContentType").set_value(WorkbookContentType);
        if (LocalName(o) == u"Override" && dropCalcChain && partName == FCalcChainPart)
            types.document_element().remove_child(o);
        o = next;
    }
    package.Replace(QStringLiteral("[Content_Types].xml"), SavePart(types));

    // Formulas elsewhere may read the written cells: recalculate on opening.
    pugi::xml_document book;
    LoadPart(book, package.Read(FWorkbookPart), origin, FWorkbookPart);
    const QString prefix = PrefixOf(book);
    pugi::xml_node root = book.document_element();
    pugi::xml_node calc = root.child(Named(prefix, "calcPr").constData());
    if (!calc) {
        // In its place among the workbook's parts: after the defined names,
        // before everything that follows them.
        pugi::xml_node before;
        // The first of these elements found is where calcPr goes in front; when none is present,
        // calcPr is appended at the end.
        for (const char *later : {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes",
                                  "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"})
            if (!before)
                before = root.child(Named(prefix, later).constData());
        calc = before ? root.insert_child_before(Named(prefix, "calcPr").constData(), before)
                      : root.append_child(Named(prefix, "calcPr").constData());
    }
    // The attribute is added when missing and then always set, so an existing "0" also becomes
    // "1".
    if (!calc.attribute("fullCalcOnLoad"))
        calc.append_attribute("fullCalcOnLoad");
    calc.attribute("fullCalcOnLoad").set_value("1");
    package.Replace(FWorkbookPart, SavePart(book));

    if (dropCalcChain) {
        pugi::xml_document rels;
        const QString relsPart = RelationshipsPart(FWorkbookPart);
        LoadPart(rels, package.Read(relsPart), origin, relsPart);
        // Every relationship whose type ends in "/calcChain" is removed, whatever its target.
        for (pugi::xml_node r = rels.document_element().first_child(); r;) {
            const pugi::xml_node next = r.next_sibling();
            if (Utf(r.attribute("Type").value()).endsWith(u"/calcChain"))
                rels.document_element().remove_child(r);
            r = next;
        }
        package.Replace(relsPart, SavePart(rels));
        package.Remove(FCalcChainPart);
    }
    return package.Bytes();
}

void TExcelData::SaveAndClose(const QString &fileName)
{
    // The destructor runs on return and on an exception alike, so the template is closed either
    // way and must be opened again before the next save.
    struct TCloser {
        TExcelData *data;
        ~TCloser() { data->Close(); }
    } closer{this};
    SaveFileSafely(fileName, WorkbookBytes());
}
