/*
 * Builds in code the description of a two-page certificate worksheet: column widths, row heights,
 * merged ranges, a page break and each cell's text and style. TBuilder's helpers all append to one
 * TCertificateLayout. A merged area gets an entry for every covered cell, and a result table is
 * assembled from heading, group and measuring-point rows at fixed columns. CertificateLayout
 * places everything row by row and returns the layout. Cells left without text but given a value
 * or number style are the ones to be filled later.
 */
#include "CertificateLayout.h"

namespace {

class TBuilder {
public:
    TCertificateLayout layout;

    void Text(const QString &address, const QString &text, TTemplateStyle style)
    {
        layout.cells.append({address, text, style});
    }
    void Styled(const QString &address, TTemplateStyle style) { layout.cells.append({address, {}, style}); }
    // A text over several cells; every cell carries the style so that
    // borders run along the whole merged area.
    void Merged(const QString &first, const QString &last, const QString &text, TTemplateStyle style)
    {
        Text(first, text, style);
        // Addresses are read as one column letter followed by the row, so only columns A to Z
        // work. For example, "A33" to "M34" puts the text in A33 and styles the other 25 cells.
        const QChar from = first.front(), to = last.front();
        const int row = first.mid(1).toInt(), lastRow = last.mid(1).toInt();
        for (int r = row; r <= lastRow; ++r)
            for (QChar c = from; c <= to; c = QChar(c.unicode() + 1))
                if (!(r == row && c == from))
                    Styled(c + QString::number(r), style);
        // The range is also recorded as a merge, for example "A1:M1".
        layout.merges << first + u':' + last;
    }
    void Height(int row, double points) { layout.rowHeights.insert(row, points); }

    // Column headings of a result table, the label column being `labelFirst`
    // to `labelLast`.
    void TableHead(int row, QChar labelFirst, QChar labelLast)
    {
        Merged(labelFirst + QString::number(row), labelLast + QString::number(row), QStringLiteral("Measuring point"),
               TableHeadStyle);
        Text(QStringLiteral("G%1").arg(row), QStringLiteral("Reference"), TableHeadStyle);
        Text(QStringLiteral("H%1").arg(row), QStringLiteral("Pelta"), TableHeadStyle);
        Text(QStringLiteral("J%1").arg(row), QStringLiteral("Lower limit"), TableHeadStyle);
        Text(QStringLiteral("K%1").arg(row), QStringLiteral("Upper limit"), TableHeadStyle);
        Text(QStringLiteral("M%1").arg(row), QStringLiteral("P/F"), TableHeadStyle);
        Height(row, 27);
    }
    void TableGroup(int row, QChar labelFirst, const QString &text)
    {
        // A group line always runs from the label column to M.
        Merged(labelFirst + QString::number(row), QStringLiteral("M%1").arg(row), text, TableGroupStyle);
    }
    // A measuring point: its name and the empty cells the program fills.
    void TableRow(int row, QChar labelFirst, QChar labelLast, const QString &name)
    {
        // With a single label column no merge is recorded; for example, F13 gets the name
        // directly.
        if (labelFirst == labelLast)
            Text(labelFirst + QString::number(row), name, TableLabelStyle);
        else
            Merged(labelFirst + QString::number(row), labelLast + QString::number(row), name, TableLabelStyle);
        // The reference, measured and two limit cells get the number style, and M gets the
        // pass/fail style; all are left empty.
        for (const char *column : {"G", "H", "J", "K"})
            Styled(QLatin1String(column) + QString::number(row), TableNumberStyle);
        Styled(QStringLiteral("M%1").arg(row), TableMarkStyle);
    }
    // A result table: low points at firstRow.., high points and the time
    // base at highRow..; headings above each group.
    void ResultTable(int firstRow, int highRow, QChar labelFirst, QChar labelLast)
    {
        // Each block has headings two rows above its first point and a group line one row above.
        // For example, firstRow 13 puts the headings at 11, the group at 12 and the points at 13
        // to 15, and highRow 24 puts them at 22, 23 and 24 to 27.
        TableHead(firstRow - 2, labelFirst, labelLast);
        TableGroup(firstRow - 1, labelFirst, QStringLiteral("Low points: about 882 Ω, PWM 100"));
        TableRow(firstRow, labelFirst, labelLast, QStringLiteral("Resistance (Ω)"));
        TableRow(firstRow + 1, labelFirst, labelLast, QStringLiteral("Heater current (mA)"));
        TableRow(firstRow + 2, labelFirst, labelLast, QStringLiteral("Heater voltage (V)"));
        TableHead(highRow - 2, labelFirst, labelLast);
        TableGroup(highRow - 1, labelFirst, QStringLiteral("High points: about 1309 Ω, PWM 400; time base"));
        TableRow(highRow, labelFirst, labelLast, QStringLiteral("Resistance (Ω)"));
        TableRow(highRow + 1, labelFirst, labelLast, QStringLiteral("Heater current (mA)"));
        TableRow(highRow + 2, labelFirst, labelLast, QStringLiteral("Heater voltage (V)"));
        TableRow(highRow + 3, labelFirst, labelLast, QStringLiteral("Time base (Hz)"));
    }
    void Field(int row, const QString &label, const QString &value)
    {
        // The label spans A to C and the value spans D to E; an empty value marks a cell to be
        // filled later.
        Merged(QStringLiteral("A%1").arg(row), QStringLiteral("C%1").arg(row), label, LabelStyle);
        Merged(QStringLiteral("D%1").arg(row), QStringLiteral("E%1").arg(row), value, ValueStyle);
    }
};

} // namespace

TCertificateLayout CertificateLayout()
{
    TBuilder b;
    //            A     B    C    D     E    F     G    H    I    J    K    L    M
    b.layout.columnWidths = {10, 4, 4, 12, 3, 19, 10, 10, 1, 10, 10, 1, 5};

    // Title, certificate number, issuer, subject, reference standard.
    b.Merged("A1", "M1", QStringLiteral("CALIBRATION CERTIFICATE"), TitleStyle);
    b.Height(1, 30);
    b.Merged("A2", "C2", QStringLiteral("Certificate number"), LabelStyle);
    b.Merged("D2", "H2", {}, NumberValueStyle); // D2: the certificate name
    b.Height(2, 18);
    // Rows 3 and 7, at 8 points, act as thin gaps between blocks.
    b.Height(3, 8);
    b.Merged("A4", "C4", QStringLiteral("Issued by"), LabelStyle);
    b.Merged("D4", "M4", QStringLiteral("Norvane Instruments, service and calibration laboratory"), ValueStyle);
    b.Merged("A5", "C5", QStringLiteral("Subject"), LabelStyle);
    b.Merged("D5", "M5",
             QStringLiteral("Measuring channels and time base of a Pelta thermal needle-probe instrument"), ValueStyle);
    b.Merged("A6", "C6", QStringLiteral("Reference standard"), LabelStyle);
    b.Merged("D6", "F6", QStringLiteral("Bench digital multimeter"), ValueStyle);
    // The right-aligned labels in G and J sit just before their value cells, H and K.
    b.Text("G6", QStringLiteral("Serial no."), LabelRightStyle);
    b.Styled("H6", ValueStyle); // H6: the meter's serial number
    b.Text("J6", QStringLiteral("Document"), LabelRightStyle);
    b.Merged("K6", "M6", {}, ValueStyle); // K6: the meter's calibration document
    b.Height(7, 8);

    // Left: the instrument and the conditions. Right: results as received,
    // G8 to M27, which "new from factory" leaves empty.
    b.Merged("A8", "E8", QStringLiteral("Instrument"), HeadingStyle);
    b.Merged("F8", "M8", QStringLiteral("Results as received"), HeadingStyle);
    b.Height(8, 20);
    b.Field(9, QStringLiteral("Type"), QStringLiteral("Pelta"));
    b.Field(10, QStringLiteral("Manufacturer"), QStringLiteral("Norvane"));
    b.Field(11, QStringLiteral("Serial number"), {}); // D11
    b.Merged("A13", "E13", QStringLiteral("Calibration"), HeadingStyle);
    b.Field(14, QStringLiteral("Date"), {}); // D14
    b.Merged("A16", "E16", QStringLiteral("Ambient conditions"), HeadingStyle);
    b.Field(17, QStringLiteral("Temperature"), {});       // D17
    b.Field(19, QStringLiteral("Relative humidity"), {}); // D19
    b.Merged("A21", "E21", QStringLiteral("Method"), HeadingStyle);
    // The method text fills A22:E27, a block five columns wide and six rows high beside the
    // results table.
    b.Merged("A22", "E27",
             QStringLiteral("Each channel is compared with the reference standard at a low and a high point: the "
                            "sensor input with fixed resistors of about 882 Ω and 1309 Ω (a Pt-1000 element at "
                            "-30 °C and +80 °C), heater current and voltage at PWM 100 and 400 into a 10 Ω load, "
                            "and the time base at 1 Hz."),
             SmallTextStyle);
    // The as-received table uses only column F for labels. Its headings are at F11 and F22 and its
    // points at rows 13 to 15 and 24 to 27, so it fills F11 to M27 beside the instrument block.
    b.ResultTable(13, 24, u'F', u'F');

    // The technician and the traceability of the results.
    b.Merged("A29", "M29", QStringLiteral("Calibration performed by"), HeadingStyle);
    b.Height(29, 20);
    b.Merged("A30", "C30", QStringLiteral("Technician"), LabelStyle);
    b.Merged("D30", "H30", {}, ValueStyle); // D30
    b.Merged("A32", "M32", QStringLiteral("Traceability"), HeadingStyle);
    b.Height(32, 20);
    b.Merged("A33", "M34",
             QStringLiteral("The reference standard is calibrated with traceability to national measurement "
                            "standards; its serial number and calibration document are named above. The results "
                            "relate only to the instrument identified above, at the time of its calibration."),
             BodyTextStyle);
    b.Height(33, 20);
    b.Height(34, 20);
    // Row 36 ends the first page, and the second page begins with the heading in row 38.
    b.layout.pageBreakAfterRow = 36;

    // Page 2: results after adjustment, across the page.
    b.Merged("A38", "M38", QStringLiteral("Results after adjustment"), HeadingStyle);
    b.Height(38, 20);
    b.Merged("A39", "M40",
             QStringLiteral("Measured again after the adjustment factors of the instrument were renewed where "
                            "needed. These are the results the instrument is returned with."),
             BodyTextStyle);
    // On page 2 the labels span A to F: headings at 43, the group at 44, points at 45 to 47, then
    // headings at 54, the group at 55 and points at 56 to 59.
    b.ResultTable(45, 56, u'A', u'F');
    // Rows 48 to 53, between the two blocks of the table, are reduced to 4 points.
    for (int row = 48; row <= 53; ++row)
        b.Height(row, 4);

    // Tolerances, decision rule, approval.
    b.Merged("A61", "M61", QStringLiteral("Tolerances and decision rule"), HeadingStyle);
    b.Height(61, 20);
    b.Merged("A62", "M65",
             QStringLiteral("Permissible deviation of the Pelta from the reference value: sensor resistance "
                            "±0.4 Ω at the low and ±1 Ω at the high point; heater current ±0.5 mA (low) and "
                            "±1 mA (high); heater voltage ±10 mV (low) and ±40 mV (high); time base ±0.0006 Hz "
                            "at 1 Hz. The lower and upper limits are the reference value minus and plus the "
                            "permissible deviation. P: the Pelta's value lies within the permissible deviation; "
                            "F: it does not. Empty results as received: the instrument was new from factory and "
                            "was not measured before adjustment."),
             BodyTextStyle);
    // The four rows of the tolerance text get 16 points each, giving 64 points for the merged
    // A62:M65 block.
    for (int row = 62; row <= 65; ++row)
        b.Height(row, 16);
    b.Merged("A67", "M67", QStringLiteral("Approval"), HeadingStyle);
    b.Height(67, 20);
    b.Merged("A69", "C69", QStringLiteral("Calibrated by"), LabelStyle);
    b.Merged("D69", "G69", {}, SignatureStyle);
    b.Text("J69", QStringLiteral("Date"), LabelRightStyle);
    b.Merged("K69", "M69", {}, SignatureStyle);
    b.Height(69, 26);
    b.Merged("A71", "C71", QStringLiteral("Approved by"), LabelStyle);
    b.Merged("D71", "G71", {}, SignatureStyle);
    b.Text("J71", QStringLiteral("Date"), LabelRightStyle);
    b.Merged("K71", "M71", {}, SignatureStyle);
    b.Height(71, 26);
    b.Merged("A73", "M74",
             QStringLiteral("This certificate may not be reproduced other than in full without the written "
                            "approval of the issuing laboratory."),
             SmallTextStyle);
    // The layout ends with the note merged over A73:M74.
    b.layout.lastRow = 74;
    return b.layout;
}
