// The report's preview window: the prepared pages at 100 %, with print,
// zoom, page set-up, page navigation and export to PDF or HTML. Nothing on
// the pages can be edited, and there is no e-mail button.
#pragma once

#include "ReportContent.h"
#include "ReportPrompts.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QToolBar;
class QToolButton;
class TReportPrinter;

class TReportPreview : public QDialog {
    Q_OBJECT
public:
    TReportPreview(const TReportContent &content, TReportPrinter &printer, const TReportPrompts &prompts,
                   QWidget *parent = nullptr);

    QPrintPreviewWidget *Pages() const { return FPages; }

    void PrintReport();
    void ShowPageSetup();
    void ExportPdf();
    void ExportHtml();

private:
    QToolBar *BuildToolBar();
    QToolButton *BuildExportButton(QWidget *parent);
    QAction *AddAction(const QString &name, const QString &text, const QString &icon);
    void GoToPage(int page);
    void UpdateNavigation();
    void ZoomChosen(int index);

    TReportContent FContent;
    TReportPrinter &FPrinter;
    TReportPrompts FPrompts;
    QPrintPreviewWidget *FPages;
    QComboBox *FZoom;
    QLabel *FPageLabel;
    QAction *FFirst, *FPrevious, *FNext, *FLast;
};

inline const QString ExportPdfTitle = QStringLiteral("Export to PDF");
inline const QString ExportPdfFilter = QStringLiteral("PDF file (*.pdf)");
inline const QString ExportHtmlTitle = QStringLiteral("Export to HTML");
inline const QString ExportHtmlFilter = QStringLiteral("HTML file (*.html *.htm)");
