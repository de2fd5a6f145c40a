/*
 * A modal preview of the report, built on a QPrintPreviewWidget that calls PaintReport whenever it
 * needs its pages drawn. A toolbar offers print, export, zoom, page setup and page navigation. The
 * dialog keeps its own copy of the content, so a page setup that switches the analysis page on or
 * off changes only what this preview shows, prints and exports. Printing and page setup go through
 * the report printer, while file names, errors and opening files go through the prompt callbacks.
 * UpdateNavigation runs after every page move or repaint so the page label and buttons match the
 * widget.
 */
#include "ReportPreview.h"

#include "ReportExport.h"
#include "ReportPainter.h"
#include "ReportPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Zoom choices: the two fits, then percentages; 100 % is where it opens.
constexpr int FitWidthChoice = 0;
constexpr int FitPageChoice = 1;
// The zoom box lists the two fits at indices 0 and 1 and the percentages from index 2 on, so index
// 5 shows Percentages[3], which is 100.
constexpr int Percentages[] = {25, 50, 75, 100, 150, 200, 400};
constexpr int FirstPercentChoice = 2;
constexpr int HundredPercentChoice = FirstPercentChoice + 3;
static_assert(Percentages[HundredPercentChoice - FirstPercentChoice] == 100);
// Each zoom in or zoom out multiplies or divides the zoom factor by 1.25.
constexpr qreal ZoomStep = 1.25;

} // namespace

TReportPreview::TReportPreview(const TReportContent &content, TReportPrinter &printer, const TReportPrompts &prompts,
                               QWidget *parent)
    : QDialog(parent), FContent(content), FPrinter(printer), FPrompts(prompts)
{
    setWindowTitle(QStringLiteral("Preview"));
    setModal(true);

    // The preview paints onto the report printer's own QPrinter, so it uses that printer's paper
    // and orientation.
    FPages = new QPrintPreviewWidget(&FPrinter.Printer(), this);
    FPages->setObjectName(QStringLiteral("Pages"));
    connect(FPages, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *pages) { PaintReport(*pages, FContent); });
    // previewChanged fires after each repaint and after scrolling to another page, which keeps the
    // label and buttons current.
    connect(FPages, &QPrintPreviewWidget::previewChanged, this, &TReportPreview::UpdateNavigation);

    QToolBar *tools = BuildToolBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(FPages, 1);

    // The preview opens at 100 %, matching the zoom box's starting choice.
    FPages->setZoomMode(QPrintPreviewWidget::CustomZoom);
    FPages->setZoomFactor(1.0);
    // The dialog fills 90 % of the primary screen's free area; with no screen it keeps its default
    // size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.9);
}

QToolBar *TReportPreview::BuildToolBar()
{
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    QAction *print = AddAction(QStringLiteral("PrintAction"), QStringLiteral("&Print"), QStringLiteral("document-print"));
    connect(print, &QAction::triggered, this, &TReportPreview::PrintReport);
    tools->addAction(print);
    tools->addWidget(BuildExportButton(tools));
    tools->addSeparator();

    QAction *zoomOut = AddAction(QStringLiteral("ZoomOutAction"), QStringLiteral("Zoom out"), QStringLiteral("zoom-out"));
    QAction *zoomIn = AddAction(QStringLiteral("ZoomInAction"), QStringLiteral("Zoom in"), QStringLiteral("zoom-in"));
    connect(zoomOut, &QAction::triggered, this, [this] { FPages->zoomOut(ZoomStep); });
    connect(zoomIn, &QAction::triggered, this, [this] { FPages->zoomIn(ZoomStep); });
    FZoom = new QComboBox(tools);
    FZoom->setObjectName(QStringLiteral("ZoomBox"));
    FZoom->addItems({QStringLiteral("Page width"), QStringLiteral("Whole page")});
    for (int percent : Percentages)
        FZoom->addItem(QStringLiteral("%1 %").arg(percent));
    FZoom->setCurrentIndex(HundredPercentChoice);
    // activated fires only on the user's choice, so setting the starting index above does not
    // change the zoom, and picking the same entry again applies it again.
    connect(FZoom, &QComboBox::activated, this, &TReportPreview::ZoomChosen);
    tools->addAction(zoomOut);
    tools->addWidget(FZoom);
    tools->addAction(zoomIn);
    tools->addSeparator();

    QAction *pageSetup = AddAction(QStringLiteral("PageSetupAction"), QStringLiteral("Page &setup..."),
                                   QStringLiteral("document-page-setup"));
    connect(pageSetup, &QAction::triggered, this, &TReportPreview::ShowPageSetup);
    tools->addAction(pageSetup);
    tools->addSeparator();

    FFirst = AddAction(QStringLiteral("FirstPageAction"), QStringLiteral("First"), QStringLiteral("go-first"));
    FPrevious = AddAction(QStringLiteral("PreviousPageAction"), QStringLiteral("Previous"), QStringLiteral("go-previous"));
    FNext = AddAction(QStringLiteral("NextPageAction"), QStringLiteral("Next"), QStringLiteral("go-next"));
    FLast = AddAction(QStringLiteral("LastPageAction"), QStringLiteral("Last"), QStringLiteral("go-last"));
    connect(FFirst, &QAction::triggered, this, [this] { GoToPage(1); });
    // The buttons at either end are disabled there, so these steps stay within the pages.
    connect(FPrevious, &QAction::triggered, this, [this] { GoToPage(FPages->currentPage() - 1); });
    connect(FNext, &QAction::triggered, this, [this] { GoToPage(FPages->currentPage() + 1); });
    connect(FLast, &QAction::triggered, this, [this] { GoToPage(FPages->pageCount()); });
    FPageLabel = new QLabel(tools);
    FPageLabel->setObjectName(QStringLiteral("PageLabel"));
    tools->addActions({FFirst, FPrevious});
    tools->addWidget(FPageLabel);
    tools->addActions({FNext, FLast});
    tools->addSeparator();

    QAction *close = AddAction(QStringLiteral("CloseAction"), QStringLiteral("&Close"), QStringLiteral("window-close"));
    // Close ends the dialog as accepted.
    connect(close, &QAction::triggered, this, &QDialog::accept);
    tools->addAction(close);
    return tools;
}

QToolButton *TReportPreview::BuildExportButton(QWidget *parent)
{
    QAction *pdf = AddAction(QStringLiteral("ExportPdfAction"), QStringLiteral("&PDF file..."), {});
    QAction *html = AddAction(QStringLiteral("ExportHtmlAction"), QStringLiteral("&HTML file..."), {});
    connect(pdf, &QAction::triggered, this, &TReportPreview::ExportPdf);
    connect(html, &QAction::triggered, this, &TReportPreview::ExportHtml);
    auto *menu = new QMenu(this);
    menu->addActions({pdf, html});
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("ExportButton"));
    button->setText(QStringLiteral("&Export"));
    button->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // InstantPopup opens the menu on a click, because the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    return button;
}

QAction *TReportPreview::AddAction(const QString &name, const QString &text, const QString &icon)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    // An empty icon name, as the export menu entries use, leaves the action without an icon.
    if (!icon.isEmpty())
        action->setIcon(QIcon::fromTheme(icon));
    return action;
}

void TReportPreview::GoToPage(int page)
{
    // The pages widget reports a new page only when scrolling brought it
    // there, not when it was told to go there.
    FPages->setCurrentPage(page);
    UpdateNavigation();
}

void TReportPreview::UpdateNavigation()
{
    const int page = FPages->currentPage();
    const int count = FPages->pageCount();
    FPageLabel->setText(QStringLiteral(" %1 / %2 ").arg(page).arg(count));
    // First and previous are disabled on page 1; next and last are disabled on the last page.
    FFirst->setEnabled(page > 1);
    FPrevious->setEnabled(page > 1);
    FNext->setEnabled(page < count);
    FLast->setEnabled(page < count);
}

void TReportPreview::ZoomChosen(int index)
{
    if (index == FitWidthChoice) {
        FPages->fitToWidth();
    } else if (index == FitPageChoice) {
        FPages->fitInView();
    } else {
        FPages->setZoomMode(QPrintPreviewWidget::CustomZoom);
        // For example, index 3 gives Percentages[1] = 50, which is a factor of 0.5.
        FPages->setZoomFactor(Percentages[index - FirstPercentChoice] / 100.0);
    }
}

void TReportPreview::PrintReport()
{
    // Print returns an empty string on success and a message otherwise; the message is shown only
    // when an error prompt is set.
    const QString failure = FPrinter.Print(FContent);
    if (!failure.isEmpty() && FPrompts.error)
        FPrompts.error(failure);
}

void TReportPreview::ShowPageSetup()
{
    // When page setup is cancelled, the content and preview stay as they were.
    if (!FPrinter.PageSetup(this))
        return;
    // The analysis page setting is copied into this preview's content before repainting, so the
    // preview shows four or five pages; the navigation is then refreshed because the page count
    // may have changed.
    FContent.analysisPage = FPrinter.AnalysisPage();
    FPages->updatePreview();
    UpdateNavigation();
}

void TReportPreview::ExportPdf()
{
    // An empty path means the user cancelled the file choice.
    const QString path = FPrompts.saveFileName(ExportPdfTitle, ExportPdfFilter, QStringLiteral("pdf"), true);
    if (path.isEmpty())
        return;
    // The PDF uses the printer's current page layout, so its paper and orientation match the
    // preview.
    const TExportResult result = ::ExportPdf(FContent, path, FPrinter.Printer().pageLayout());
    if (!result.ok)
        FPrompts.error(result.message);
    else if (FPrompts.openFile)
        FPrompts.openFile(path);
}

void TReportPreview::ExportHtml()
{
    const QString path = FPrompts.saveFileName(ExportHtmlTitle, ExportHtmlFilter, QStringLiteral("html"), false);
    if (path.isEmpty())
        return;
    // The HTML export gets no page layout, and its file is not opened afterwards.
    const TExportResult result = ::ExportHtml(FContent, path);
    if (!result.ok)
        FPrompts.error(result.message);
}
