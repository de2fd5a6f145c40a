/*
 * Builds the Service page inside a scroll area: a top row for the technician and serial number, a
 * left grid of adjustment factors in three columns, a right column of calibration buttons,
 * instructions, a seven-tab memo control and the step buttons, and bottom groups for the reference
 * reading, PWM control and live Pelta readings. Each factor and reference field is also stored in
 * FactorFields or ReferenceFields at the index of its TFactor or TCalPoint, so FactorTexts and
 * SetFactorTexts walk those arrays instead of naming fields. Buttons are made by ActionButton from
 * the actions passed in, and the Pelta online box follows its action through two connections.
 */
#include "ServicePage.h"

#include "ActionButton.h"

#include "Indicator.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Narrows the horizontal padding of tab-bar tabs and leaves every other metric to the base style,
// so that the seven calibration tabs fit the right column without scroll buttons.
class TCompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // PM_TabBarTabHSpace is the width a tab gets beyond its text; 8 pixels replaces whatever
        // the base style would give.
        if (metric == PM_TabBarTabHSpace)
            return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A field with its caption above it.
QLineEdit *addField(QGridLayout *grid, int row, int column, const QString &caption, const QString &name,
                    bool readOnly = false)
{
    // The caption and the edit share a box of their own with no margins and one pixel between
    // them, so one grid cell holds both and the caption sits tight above its field.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto *label = new QLabel(caption);
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    // The buddy ties the caption to the edit, so a mnemonic in the caption would move focus to the
    // field.
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    // Only the edit is returned; the box and label are owned by the layout and never touched
    // again.
    grid->addWidget(box, row, column);
    return edit;
}


} // namespace

TServicePage::TServicePage(const TServicePageActions &actions, QWidget *parent) : QWidget(parent)
{
    // The page scrolls where the window is smaller than the page wants:
    // the window itself has to fit small screens and large scaling.
    auto *scroll = new QScrollArea;
    // The scroll area, not this widget, holds the controls; the outer layout has no margins so the
    // scroll area fills the page edge to edge.
    scroll->setObjectName(QStringLiteral("ServicePageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    // The page grid: the top row spans columns 0 and 1 of row 0, the factors sit in row 1 column
    // 0, the bottom groups span columns 0 and 1 of row 2, the right column spans rows 0 to 2 of
    // column 2, and the Pelta group spans all three columns of row 3.
    auto *page = new QGridLayout(content);

    // Top: technician and serial number.
    auto *top = new QGridLayout;
    edCalTech = addField(top, 0, 0, QStringLiteral("Calibration technician"), QStringLiteral("edCalTech"));
    // The prompt is the field's real text, not a placeholder, so it stays in the field until typed
    // over.
    edCalTech->setText(QStringLiteral("<ENTER YOUR NAME HERE>"));
    edCalTech->setAlignment(Qt::AlignCenter);
    // The serial number has no caption; it starts with its own name as text and is aligned to the
    // bottom of its cell so it lines up with the technician's edit rather than its caption.
    edSerialNumber = new QLineEdit(QStringLiteral("Serial Number"));
    edSerialNumber->setObjectName(QStringLiteral("edSerialNumber"));
    edSerialNumber->setAlignment(Qt::AlignCenter);
    QFont serialFont(QStringLiteral("Tahoma"));
    serialFont.setPixelSize(16);
    serialFont.setBold(true);
    edSerialNumber->setFont(serialFont);
    top->addWidget(edSerialNumber, 0, 1, Qt::AlignBottom);
    // Stored as a factor, so the serial number is read and written along with the adjustment
    // factors by FactorTexts and SetFactorTexts.
    FactorFields[static_cast<size_t>(TFactor::SerialNumber)] = edSerialNumber;
    page->addLayout(top, 0, 0, 1, 2);

    // Left: the adjustment factors in three columns.
    auto *factors = new QGridLayout;
    // Counts, values and reference values of each calibration point side by side.
    auto factorField = [&](TFactor factor, int row, int column, const char *name) {
        // The caption comes from the factor's own information, decoded as UTF-8.
        QLineEdit *edit = addField(factors, row, column, QString::fromUtf8(InfoOf(factor).caption), QLatin1String(name));
        // FactorTexts and SetFactorTexts use every slot of FactorFields, so each TFactor has to be
        // given a field here.
        FactorFields[static_cast<size_t>(factor)] = edit;
        return edit;
    };
    // Column 0 holds the counts, rows 0 to 5; column 1 below holds the matching values in the same
    // rows.
    edRCountsLow = factorField(TFactor::RCountsLow, 0, 0, "edRCountsLow");
    edRCountsHigh = factorField(TFactor::RCountsHigh, 1, 0, "edRCountsHigh");
    edICountsLow = factorField(TFactor::ICountsLow, 2, 0, "edICountsLow");
    edICountsHigh = factorField(TFactor::ICountsHigh, 3, 0, "edICountsHigh");
    edUCountsLow = factorField(TFactor::UCountsLow, 4, 0, "edUCountsLow");
    edUCountsHigh = factorField(TFactor::UCountsHigh, 5, 0, "edUCountsHigh");
    // The last and next calibration dates are not factors; FactorTexts carries them in fields of
    // their own.
    edLastCalibration = addField(factors, 6, 0, QStringLiteral("Last calibration"), QStringLiteral("edLastCalibration"));
    edRLow = factorField(TFactor::RLow, 0, 1, "edRLow");
    edRHigh = factorField(TFactor::RHigh, 1, 1, "edRHigh");
    edILow = factorField(TFactor::ILow, 2, 1, "edILow");
    edIHigh = factorField(TFactor::IHigh, 3, 1, "edIHigh");
    edULow = factorField(TFactor::ULow, 4, 1, "edULow");
    edUHigh = factorField(TFactor::UHigh, 5, 1, "edUHigh");
    ednextcalibration = addField(factors, 6, 1, QStringLiteral("Next calibration"), QStringLiteral("ednextcalibration"));
    // A reference field carries the caption of the value field of its row.
    auto referenceField = [&](TCalPoint point, int row, const char *name) {
        // The reference field of a point is captioned like the value factor of that point, so the
        // two read as a pair across the row.
        const TFactor value = ValueFactorOf(point);
        QLineEdit *edit = addField(factors, row, 2, QString::fromUtf8(InfoOf(value).caption), QLatin1String(name));
        // Each of the six calibration points gets a slot here, which FactorTexts and
        // SetFactorTexts rely on.
        ReferenceFields[static_cast<size_t>(point)] = edit;
        return edit;
    };
    edRLowActual = referenceField(TCalPoint::RLow, 0, "edRLowActual");
    edRHighActual = referenceField(TCalPoint::RHigh, 1, "edRHighActual");
    edILowActual = referenceField(TCalPoint::ILow, 2, "edILowActual");
    edIHighActual = referenceField(TCalPoint::IHigh, 3, "edIHighActual");
    edULowActual = referenceField(TCalPoint::ULow, 4, "edULowActual");
    edUHighActual = referenceField(TCalPoint::UHigh, 5, "edUHighActual");
    // The timebase reference is not a calibration point and is not in ReferenceFields, so
    // FactorTexts does not carry it.
    edTimebaseActual = addField(factors, 6, 2, QStringLiteral("Timebase (Hz)"), QStringLiteral("edTimebaseActual"));
    page->addLayout(factors, 1, 0);

    // Right: calibration buttons, instructions and the step buttons.
    auto *right = new QVBoxLayout;
    // Top to bottom: read, default and start buttons, the check box, the phase label, the tab
    // control, the instruction label and the step buttons.
    right->addWidget(ActionButton(actions.GetCalibrationConstants));
    right->addWidget(ActionButton(actions.DefaultCalibrationConstants));
    cbNewFromfactory = new QCheckBox(QStringLiteral("new from factory"));
    cbNewFromfactory->setObjectName(QStringLiteral("cbNewFromfactory"));
    right->addWidget(cbNewFromfactory);
    right->addWidget(ActionButton(actions.StartCalibration));
    right->addWidget(new QLabel(QStringLiteral("Calibration instructions")));
    lblCalibrationPhase = new QLabel(QStringLiteral("---"));
    lblCalibrationPhase->setObjectName(QStringLiteral("lblCalibrationPhase"));
    lblCalibrationPhase->setAlignment(Qt::AlignCenter);
    lblCalibrationPhase->setWordWrap(true);
    right->addWidget(lblCalibrationPhase);
    CalPageControl = new QTabWidget;
    CalPageControl->setObjectName(QStringLiteral("CalPageControl"));
    // Seven tabs side by side, all of them in sight rather than scrolled,
    // with less padding so that they fit the column.
    CalPageControl->setUsesScrollButtons(false);
    // setStyle does not take ownership of the style, so it is parented to the tab widget and
    // deleted with it.
    auto *compact = new TCompactTabStyle;
    compact->setParent(CalPageControl);
    CalPageControl->tabBar()->setStyle(compact);
    // One read-only memo per tab, appended to CalPageMemos in tab order, so CalPageMemos[n] is the
    // page of tab n.
    for (const char *caption : {"R Low", "R High", "I Low", "I High", "U Low", "U High", "Timebase"}) {
        auto *memo = new QPlainTextEdit;
        memo->setReadOnly(true);
        // The resistor pages keep their long lines whole.
        const bool wrap = qstrncmp(caption, "R ", 2) != 0;
        memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        CalPageMemos << memo;
        CalPageControl->addTab(memo, QString::fromLatin1(caption));
    }
    // Stretch 1 gives the tab control all spare height of the column; the other widgets keep their
    // natural size.
    right->addWidget(CalPageControl, 1);
    lblCalibrationInstruction = new QLabel;
    lblCalibrationInstruction->setObjectName(QStringLiteral("lblCalibrationInstruction"));
    lblCalibrationInstruction->setWordWrap(true);
    // Without an auto-filled background the label is transparent and the Window colour of its
    // palette would not be painted.
    lblCalibrationInstruction->setAutoFillBackground(true);
    lblCalibrationInstruction->setMinimumHeight(40);
    QPalette instructionColours = lblCalibrationInstruction->palette();
    instructionColours.setColor(QPalette::Window, QColor(240, 202, 166));
    lblCalibrationInstruction->setPalette(instructionColours);
    right->addWidget(lblCalibrationInstruction);
    btnNextStep = new QToolButton;
    // The button's body runs AcceptMeasurement; MenuButtonPopup adds a separate arrow that opens
    // StepMenu.
    btnNextStep->setDefaultAction(actions.AcceptMeasurement);
    btnNextStep->setMenu(actions.StepMenu);
    btnNextStep->setPopupMode(QToolButton::MenuButtonPopup);
    btnNextStep->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Expanding across and fixed in height, the step button fills the column's width.
    btnNextStep->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    right->addWidget(btnNextStep);
    right->addWidget(ActionButton(actions.DiscardMeasurement));
    right->addWidget(ActionButton(actions.PutCalibrationConstants));
    page->addLayout(right, 0, 2, 3, 1);

    // Bottom: reference reading, PWM control and the instrument's live values.
    auto *bottom = new QHBoxLayout;
    AgilentGroup = new QGroupBox(QStringLiteral("Agilent"));
    auto *agilent = new QGridLayout(AgilentGroup);
    agilent->addWidget(new QLabel(QStringLiteral("Reference from Agilent")), 0, 0, 1, 2);
    edAgilentValue = new QLineEdit;
    edAgilentValue->setObjectName(QStringLiteral("edAgilentValue"));
    edAgilentValue->setReadOnly(true);
    agilent->addWidget(edAgilentValue, 1, 0);
    AgilentOnlineIndicator = new TIndicator;
    AgilentOnlineIndicator->setObjectName(QStringLiteral("AgilentOnlineIndicator"));
    agilent->addWidget(AgilentOnlineIndicator, 1, 1);
    cbAgilentOnline = new QCheckBox(QStringLiteral("On line"));
    cbAgilentOnline->setObjectName(QStringLiteral("cbAgilentOnline"));
    cbAgilentOnline->setVisible(false);
    agilent->addWidget(cbAgilentOnline, 2, 0);
    // The empty stretching row below pushes the Agilent controls to the top of the group.
    agilent->setRowStretch(3, 1);
    bottom->addWidget(AgilentGroup);

    PWMControl = new QGroupBox(QStringLiteral("PWM Control"));
    PWMControl->setObjectName(QStringLiteral("PWMControl"));
    auto *pwm = new QGridLayout(PWMControl);
    // The group is not a widget, so it is parented to the page; being exclusive by default, it
    // lets one PWM button be checked at a time.
    PWMButtons = new QButtonGroup(this);
    const char *pwmItems[] = {"0", "100", "200", "300", "400"};
    for (int n = 0; n < 5; ++n) {
        auto *item = new QRadioButton(QString::fromLatin1(pwmItems[n]));
        // Each button's id is its index into pwmItems; none is checked here, so checkedId() gives
        // -1 until one is picked.
        PWMButtons->addButton(item, n);
        pwm->addWidget(item, 0, n);
    }
    // Seven columns, two of them empty, as on the instrument's service sheet.
    pwm->setColumnStretch(5, 1);
    pwm->setColumnStretch(6, 1);
    bottom->addWidget(PWMControl);
    // The bottom groups sit in row 2 under the factors, left of the right column.
    page->addLayout(bottom, 2, 0, 1, 2);

    PeltaGroup = new QGroupBox(QStringLiteral("Pelta"));
    auto *pelta = new QGridLayout(PeltaGroup);
    // All live values are read-only; the captions give the units, such as thousandths of an ohm
    // for R.
    edRRealtime = addField(pelta, 0, 0, QStringLiteral("R (x 0.001 ohm)"), QStringLiteral("edRRealtime"), true);
    edRCounts = addField(pelta, 0, 1, QStringLiteral("R (counts)"), QStringLiteral("edRCounts"), true);
    edTRealtime = addField(pelta, 0, 2, QStringLiteral("T (x 0.001 °C)"), QStringLiteral("edTRealtime"), true);
    edURealtime = addField(pelta, 0, 3, QStringLiteral("U (mV)"), QStringLiteral("edURealtime"), true);
    edUCounts = addField(pelta, 0, 4, QStringLiteral("U (counts)"), QStringLiteral("edUCounts"), true);
    edIRealtime = addField(pelta, 1, 0, QStringLiteral("I (x 0.01 mA)"), QStringLiteral("edIRealtime"), true);
    edICounts = addField(pelta, 1, 1, QStringLiteral("I (counts)"), QStringLiteral("edICounts"), true);
    edVBATTRealtime = addField(pelta, 1, 2, QStringLiteral("Vbatt (x 0.1 V)"), QStringLiteral("edVBATTRealtime"), true);
    edVBattCounts = addField(pelta, 1, 3, QStringLiteral("Vbatt (counts)"), QStringLiteral("edVBattCounts"), true);
    auto *online = new QHBoxLayout;
    PeltaOnlineIndicator = new TIndicator;
    PeltaOnlineIndicator->setObjectName(QStringLiteral("PeltaOnlineIndicator"));
    // The caption is copied from the action once; the changed handler below follows only its check
    // mark and enabled state.
    cbPeltaOnline = new QCheckBox(actions.PeltaOnline->text());
    cbPeltaOnline->setObjectName(QStringLiteral("cbPeltaOnline"));
    // The box shows the action's check mark and runs the action when clicked.
    QObject::connect(cbPeltaOnline, &QCheckBox::clicked, actions.PeltaOnline, [action = actions.PeltaOnline] {
        action->trigger();
    });
    // QAction::changed fires for any change of the action, its checked and enabled state among
    // them; the box is the context, so the connection ends with it.
    QObject::connect(actions.PeltaOnline, &QAction::changed, cbPeltaOnline,
                     [box = cbPeltaOnline, action = actions.PeltaOnline] {
                         box->setChecked(action->isChecked());
                         box->setEnabled(action->isEnabled());
                     });
    online->addWidget(PeltaOnlineIndicator);
    online->addWidget(cbPeltaOnline);
    pelta->addLayout(online, 1, 4);
    page->addWidget(PeltaGroup, 3, 0, 1, 3);
    // Factors and the right column share the width two to three; column 1, used only by spanning
    // rows, gets no stretch of its own.
    page->setColumnStretch(0, 2);
    page->setColumnStretch(2, 3);
    // The content is set last, with its layout complete; being resizable, it follows the scroll
    // area's size down to its minimum, below which scroll bars appear.
    scroll->setWidget(content);
}

// Walks both arrays in index order, so values[n] is the text of TFactor n and reference[n] that of
// TCalPoint n.
TFactorTexts TServicePage::FactorTexts() const
{
    TFactorTexts texts;
    for (size_t n = 0; n < FactorFields.size(); ++n)
        texts.values[n] = FactorFields[n]->text();
    for (size_t n = 0; n < ReferenceFields.size(); ++n)
        texts.reference[n] = ReferenceFields[n]->text();
    texts.lastCalibration = edLastCalibration->text();
    texts.nextCalibration = ednextcalibration->text();
    return texts;
}

// The mirror of FactorTexts, index for index; setText replaces each field's text, and the two date
// fields are set last.
void TServicePage::SetFactorTexts(const TFactorTexts &texts)
{
    for (size_t n = 0; n < FactorFields.size(); ++n)
        FactorFields[n]->setText(texts.values[n]);
    for (size_t n = 0; n < ReferenceFields.size(); ++n)
        ReferenceFields[n]->setText(texts.reference[n]);
    edLastCalibration->setText(texts.lastCalibration);
    ednextcalibration->setText(texts.nextCalibration);
}
