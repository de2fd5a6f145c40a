// The cell formats of the certificate template, by their index in the
// styles part (TemplateParts.cpp lists them in this order).
#pragma once

enum TTemplateStyle : int {
    PlainStyle = 0,
    TitleStyle,
    HeadingStyle,     // section heading, underlined
    LabelStyle,
    ValueStyle,       // a filled-in identification value, bold
    TableHeadStyle,   // column headings of a result table, shaded
    TableLabelStyle,  // a measuring point's name
    TableNumberStyle, // reference, Pelta, limits
    TableMarkStyle,   // P or F
    SmallTextStyle,   // small print, wrapped
    SignatureStyle,   // a line to sign on
    BodyTextStyle,    // a paragraph, wrapped
    TableGroupStyle,  // "Low points" within a table
    NumberValueStyle, // the certificate number
    LabelRightStyle,
};
