/*
 * Builds the fixed XML parts of the certificate template package as byte arrays, each starting
 * with the same XML declaration added by Part. The content types and the two relationship parts
 * name the other parts by the paths main stores them under. The workbook's sheet reaches its
 * worksheet through relationship rId1. Changing a path or id means changing every part that names
 * it. Worksheet cells refer to the styles part's cell formats by index through TTemplateStyle.
 * None of these functions takes input, so every call returns the same bytes.
 */
#include "TemplateParts.h"

namespace {

// The raw string ends in a line break, so the root element of each part starts on a line of its
// own after the declaration.
const char Declaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
)";

// xml must be a zero-terminated string; its markup is appended after a copy of the declaration.
QByteArray Part(const char *xml) { return QByteArray(Declaration) + xml; }

} // namespace

// Each Override names a part by its path in the zip with a leading slash, matching the names main
// passes to AddPart. The xml Default covers any xml part without an Override, and the rels Default
// covers both relationship parts.
QByteArray ContentTypesPart()
{
    // The workbook is a template: filling it makes it a workbook.
    return Part(R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                R"(<Default Extension="xml" ContentType="application/xml"/>)"
                R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"/>)"
                R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
                R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
                R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
                R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
                R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
                R"(</Types>)");
}

// A reader finds the workbook through the officeDocument relationship. The ids only need to be
// unique within this part.
QByteArray PackageRelationshipsPart()
{
    return Part(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
                R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
                R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
                R"(</Relationships>)");
}

// Only title and subject are set, so this part carries no author or date and is the same on every
// build.
QByteArray CorePropertiesPart()
{
    return Part(R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
                R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
                R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
                R"(<dc:title>Pelta calibration certificate</dc:title>)"
                R"(<dc:subject>Calibration of a Pelta thermal needle-probe instrument</dc:subject>)"
                R"(</cp:coreProperties>)");
}

QByteArray AppPropertiesPart()
{
    return Part(R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
                R"(<Application>Pelta Manager</Application></Properties>)");
}

// The sheet's r:id rId1 must match the worksheet relationship in WorkbookRelationshipsPart. The
// name Sheet1 must match the prefix of both defined names, and localSheetId 0 ties both to this
// first sheet. The print area is fixed at A1:M74 and is not taken from the layout's lastRow, so a
// layout that grows past row 74 needs this range widened. Print_Titles names rows 1 and 2 as the
// repeated rows.
QByteArray WorkbookPart()
{
    // Page 2 repeats the title and the certificate number.
    return Part(R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                R"(<workbookPr/><bookViews><workbookView activeTab="0"/></bookViews>)"
                R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>)"
                R"(<definedNames>)"
                R"(<definedName name="_xlnm.Print_Area" localSheetId="0">Sheet1!$A$1:$M$74</definedName>)"
                R"(<definedName name="_xlnm.Print_Titles" localSheetId="0">Sheet1!$1:$2</definedName>)"
                R"(</definedNames></workbook>)");
}

// Targets are relative to xl/, so they resolve to xl/worksheets/sheet1.xml and xl/styles.xml, the
// names main stores. rId1 is the id the workbook's sheet element uses.
QByteArray WorkbookRelationshipsPart()
{
    return Part(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
                R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
                R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
                R"(</Relationships>)");
}

// Cell format i belongs to the TTemplateStyle whose value is i, so the 15 xf entries and
// count="15" must stay in step with the enum; a new style goes at the end of both. Fonts, fills
// and borders are picked by zero-based index. For example, TableHeadStyle (5) uses font 1, fill 2
// and border 1. Fills 0 and 1 are the two entries spreadsheet applications reserve, so the first
// fill of this sheet's own is index 2. The apply flags make readers use the xf's font, fill,
// border or alignment.
QByteArray StylesPart()
{
    // Fonts: 0 text, 1 bold, 2 title, 3 small print, 4 heading, 5 certificate number.
    // Borders: 0 none, 1 thin box, 2 heading rule, 3 signature line.
    // Cell formats in the order of TTemplateStyle.
    return Part(
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<fonts count="6">)"
        R"(<font><sz val="10"/><name val="Arial"/><family val="2"/></font>)"
        R"(<font><b/><sz val="10"/><name val="Arial"/><family val="2"/></font>)"
        R"(<font><b/><sz val="16"/><color rgb="FF1F3864"/><name val="Arial"/><family val="2"/></font>)"
        R"(<font><sz val="8"/><name val="Arial"/><family val="2"/></font>)"
        R"(<font><b/><sz val="11"/><color rgb="FF1F3864"/><name val="Arial"/><family val="2"/></font>)"
        R"(<font><b/><sz val="12"/><name val="Arial"/><family val="2"/></font>)"
        R"(</fonts>)"
        R"(<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>)"
        R"(<fill><patternFill patternType="solid"><fgColor rgb="FFDCE3EE"/><bgColor indexed="64"/></patternFill></fill></fills>)"
        R"(<borders count="4">)"
        R"(<border><left/><right/><top/><bottom/><diagonal/></border>)"
        R"(<border><left style="thin"><color auto="1"/></left><right style="thin"><color auto="1"/></right>)"
        R"(<top style="thin"><color auto="1"/></top><bottom style="thin"><color auto="1"/></bottom><diagonal/></border>)"
        R"(<border><left/><right/><top/><bottom style="medium"><color rgb="FF1F3864"/></bottom><diagonal/></border>)"
        R"(<border><left/><right/><top/><bottom style="thin"><color auto="1"/></bottom><diagonal/></border>)"
        R"(</borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
        R"(<cellXfs count="15">)"
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
        R"(<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyFont="1" applyAlignment="1"><alignment vertical="center"/></xf>)"
        R"(<xf numFmtId="0" fontId="4" fillId="0" borderId="2" xfId="0" applyFont="1" applyBorder="1" applyAlignment="1"><alignment vertical="bottom"/></xf>)"
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment vertical="center"/></xf>)"
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
        R"(<xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center" wrapText="1"/></xf>)"
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1" applyAlignment="1"><alignment horizontal="right" vertical="center"/></xf>)"
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"
        R"(<xf numFmtId="0" fontId="3" fillId="0" borderId="0" xfId="0" applyFont="1" applyAlignment="1"><alignment vertical="top" wrapText="1"/></xf>)"
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="3" xfId="0" applyBorder="1"/>)"
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment vertical="top" wrapText="1"/></xf>)"
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
        R"(<xf numFmtId="0" fontId="5" fillId="0" borderId="0" xfId="0" applyFont="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment horizontal="right" vertical="center"/></xf>)"
        R"(</cellXfs>)"
        R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
        R"(<dxfs count="0"/><tableStyles count="0"/></styleSheet>)");
}
