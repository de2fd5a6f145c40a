#include "ReportPrinter.h"

#include "ReportLayout.h"
#include "ReportPainter.h"
#include "PrinterSetupDialog.h"
#include "ReportPreview.h"

#include <QBoxLayout>
#include <QCheckBox>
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
    // The toolkit's dialog stacks its page settings above its buttons in
    // one column; the choice of the analysis page goes between them. A
    // dialog drawn by the system itself has no such column and so offers
    // no choice: the report then keeps what was chosen before.
    auto *column = qobject_cast<QBoxLayout *>(dialog.layout());
    QCheckBox *analysis = nullptr;
    if (column) {
        analysis = new QCheckBox(AnalysisPageCaption, &dialog);
        analysis->setObjectName(QStringLiteral("AnalysisPageBox"));
        analysis->setChecked(FAnalysisPage);
        column->insertWidget(column->count() - 1, analysis);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (analysis)
        FAnalysisPage = analysis->isChecked();
    return true;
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
    TReportContent shown = content;
    shown.analysisPage = FAnalysisPage;
    TReportPreview preview(shown, *this, prompts, parent);
    preview.exec();
}
