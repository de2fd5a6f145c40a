// The printer the report goes to: the system's default printer unless the
// user chose another in Print Set-up, with the page set-up the user chose
// (A4 landscape with 10 mm margins until then). The window owns one for the
// whole run, so that the choices hold for every report.
#pragma once

#include "ReportContent.h"
#include "ReportPrompts.h"

#include <QPrinter>

class QWidget;

class TReportPrinter {
public:
    TReportPrinter();

    // The system's printer set-up and page set-up dialogs on this printer;
    // true when the user accepted. The page set-up also asks whether the
    // curve analysis gets a page of its own.
    bool PrinterSetup(QWidget *parent);
    bool PageSetup(QWidget *parent);

    // Whether the report adds the analysis page; off until the user asks,
    // and kept for the run like the other page set-up choices.
    bool AnalysisPage() const { return FAnalysisPage; }
    void SetAnalysisPage(bool on) { FAnalysisPage = on; }

    // Prints the four pages; an empty text on success, else why not.
    QString Print(const TReportContent &content);

    // The modal preview at 100 %, with print, zoom, page set-up, page
    // navigation and export to PDF and HTML. The analysis page follows the
    // page set-up, whatever `content` says.
    void Preview(const TReportContent &content, QWidget *parent, const TReportPrompts &prompts);

    QPrinter &Printer() { return FPrinter; }

private:
    QPrinter FPrinter;
    bool FAnalysisPage = false;
};

inline const QString AnalysisPageCaption = QStringLiteral("Add a page with the curve &analysis");

inline const QString NoPrinterMessage = QStringLiteral("No printer is installed.");
inline const QString PrintFailedMessage = QStringLiteral("The report could not be printed.");
