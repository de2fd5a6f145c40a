/*
 * Builds the Analysis tab and fills it from a curve analysis. ShowAnalysis sets the verdict
 * labels, the window spin boxes and the figures model from AnalysisRows, and Clear empties
 * everything and disables the window controls. Both go through SetWindowControls, which raises
 * FShowing while it fills the spin boxes. That way, only the user's own edits emit WindowEdited.
 * The Default window button is passed on as DefaultWindowRequested, and the page itself never
 * changes the window or redraws the fit.
 */
#include "AnalysisPage.h"

#include "AnalysisRows.h"
#include "SummaryGrid.h"
#include "VerdictIcons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// A window end can be any second that holds a sample.
constexpr int LastSamplePlace = MAX_SAMPLES - 1;

QSpinBox *WindowEnd(const char *name)
{
    auto *box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    // This is only the widest range; SetWindowControls narrows it to the measurement's last
    // second.
    box->setRange(1, LastSamplePlace);
    box->setSuffix(QStringLiteral(" s"));
    // A new analysis when the user has finished typing, not after each digit.
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

TAnalysisPage::TAnalysisPage(QWidget *parent) : QWidget(parent)
{
    VerdictIconLabel = new QLabel;
    VerdictIconLabel->setObjectName(QStringLiteral("VerdictIconLabel"));
    VerdictLabel = new QLabel;
    VerdictLabel->setObjectName(QStringLiteral("VerdictLabel"));
    QFont bold = VerdictLabel->font();
    bold.setBold(true);
    VerdictLabel->setFont(bold);
    ReasonsLabel = new QLabel;
    ReasonsLabel->setObjectName(QStringLiteral("ReasonsLabel"));
    ReasonsLabel->setWordWrap(true);
    ReasonsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    WindowFrom = WindowEnd("WindowFrom");
    WindowTo = WindowEnd("WindowTo");
    auto *fromLabel = new QLabel(QStringLiteral("Fit &window from"));
    fromLabel->setBuddy(WindowFrom);
    auto *toLabel = new QLabel(QStringLiteral("to"));
    DefaultWindowButton = new QPushButton(QStringLiteral("&Default window"));
    DefaultWindowButton->setObjectName(QStringLiteral("DefaultWindowButton"));
    ShowFitBox = new QCheckBox(QStringLiteral("Show f&it"));
    ShowFitBox->setObjectName(QStringLiteral("ShowFitBox"));
    ShowFitBox->setToolTip(QStringLiteral("Draws the fitted line over the window on the temperature chart"));

    // Two columns, caption and value; rows are added by ShowAnalysis.
    FFigures = new QStandardItemModel(0, 2, this);
    Figures = new TSummaryGrid;
    Figures->setObjectName(QStringLiteral("AnalysisFigures"));
    Figures->setModel(FFigures);
    Figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are one line of text plus 4 pixels high.
    Figures->verticalHeader()->setDefaultSectionSize(Figures->fontMetrics().height() + 4);
    Figures->setColumnWidth(0, 320);

    auto *verdict = new QHBoxLayout;
    verdict->addWidget(VerdictIconLabel);
    verdict->addWidget(VerdictLabel, 1);
    auto *window = new QHBoxLayout;
    window->addWidget(fromLabel);
    window->addWidget(WindowFrom);
    window->addWidget(toLabel);
    window->addWidget(WindowTo);
    window->addWidget(DefaultWindowButton);
    window->addSpacing(16);
    window->addWidget(ShowFitBox);
    window->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(verdict);
    layout->addWidget(ReasonsLabel);
    layout->addLayout(window);
    layout->addWidget(Figures, 1);

    // Shared by both spin boxes, so a change to either end reports both ends together.
    const auto edited = [this] {
        if (!FShowing)
            emit WindowEdited(WindowFrom->value(), WindowTo->value());
    };
    connect(WindowFrom, &QSpinBox::valueChanged, this, edited);
    connect(WindowTo, &QSpinBox::valueChanged, this, edited);
    connect(DefaultWindowButton, &QPushButton::clicked, this, &TAnalysisPage::DefaultWindowRequested);
    // Starts empty: both ends at 1 with a range of 1 to 1, and the window controls disabled.
    Clear();
}

void TAnalysisPage::ShowAnalysis(const TCurveAnalysis &analysis, int lastSecond, const QLocale &locale)
{
    VerdictIconLabel->setPixmap(VerdictIcon(analysis.verdict).pixmap(16, 16));
    VerdictLabel->setText(QStringLiteral("Verdict: ") + VerdictText(analysis.verdict));
    ReasonsLabel->setText(analysis.reasons.join(u'\n'));
    SetWindowControls(analysis.windowFrom, analysis.windowTo, lastSecond, true);
    const QList<TSummaryRow> rows = AnalysisRows(analysis, locale);
    // Resizing first drops the rows of a longer earlier analysis; setItem then replaces the
    // remaining items.
    FFigures->setRowCount(int(rows.size()));
    for (int n = 0; n < rows.size(); ++n) {
        FFigures->setItem(n, 0, new QStandardItem(rows.at(n).key));
        FFigures->setItem(n, 1, new QStandardItem(rows.at(n).value));
        // The caption is also the tooltip, for captions wider than the 320-pixel first column.
        FFigures->item(n, 0)->setToolTip(rows.at(n).key);
    }
}

void TAnalysisPage::Clear()
{
    VerdictIconLabel->clear();
    VerdictLabel->clear();
    ReasonsLabel->clear();
    SetWindowControls(1, 1, 1, false);
    FFigures->setRowCount(0);
}

void TAnalysisPage::SetWindowControls(int from, int to, int lastSecond, bool enabled)
{
    // setRange and setValue below emit valueChanged; while this flag is set, the edited lambda
    // stays silent.
    FShowing = true;
    // Ends past the samples are offered no more than ends before the first.
    const int last = std::clamp(lastSecond, 1, LastSamplePlace);
    for (QSpinBox *box : {WindowFrom, WindowTo})
        box->setRange(1, last);
    // QSpinBox clamps into the range just set, so a from of 500 with a last second of 300 shows
    // 300.
    WindowFrom->setValue(from);
    WindowTo->setValue(to);
    FShowing = false;
    // ShowFitBox is left out, so it stays enabled even when the page is cleared.
    for (QWidget *control : std::initializer_list<QWidget *>{WindowFrom, WindowTo, DefaultWindowButton})
        control->setEnabled(enabled);
}
