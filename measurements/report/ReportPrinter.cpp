#include "ReportPrinter.h"

#include "ReportLayout.h"
#include "ReportPainter.h"
#include "PrinterSetupDialog.h"
#include "ReportPreview.h"

#include <QPageSetupDialog>

TReportPrinter::TReportPrinter() : FPrinter(QPrinter::HighResolution)
{
    FPrinter.setPageLayout(ReportPageLayout());
}

bool TReportPrinter::PrinterSetup(QWidget *parent)
{
    // Choosing the printer and its paper only: the toolkit's print dialog
    // would offer to print, and print nothing.
    TPrinterSetupDialog dialog(FPrinter, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool TReportPrinter::PageSetup(QWidget *parent)
{
    QPageSetupDialog dialog(&FPrinter, parent);
    return dialog.exec() == QDialog::Accepted;
}

QString TReportPrinter::Print(const TReportContent &content)
{
    // Without a print system the toolkit's printer silently turns into a PDF
    // writer with nowhere to write; that is no printer at all.
    if (FPrinter.outputFormat() == QPrinter::PdfFormat && FPrinter.outputFileName().isEmpty())
        return NoPrinterMessage;
    return PaintReport(FPrinter, content) ? QString() : PrintFailedMessage;
}

void TReportPrinter::Preview(const TReportContent &content, QWidget *parent, const TReportPrompts &prompts)
{
    TReportPreview preview(content, *this, prompts, parent);
    preview.exec();
}
