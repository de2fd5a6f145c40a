// The Service page: adjustment factors, calibration instructions and live
// readings. Its controls are public so that the calibration procedure and the
// adjustment factors can read and fill them.
#pragma once

#include "AdjustmentFactors.h"

#include <QWidget>

#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class TIndicator;

struct TServicePageActions {
    QAction *GetCalibrationConstants;
    QAction *DefaultCalibrationConstants;
    QAction *StartCalibration;
    QAction *AcceptMeasurement;
    QAction *DiscardMeasurement;
    QAction *PutCalibrationConstants;
    QAction *PeltaOnline;
    QMenu *StepMenu; // the pop-up menu of the step button
};

class TServicePage : public QWidget {
    Q_OBJECT
public:
    TServicePage(const TServicePageActions &actions, QWidget *parent = nullptr);

    QLineEdit *edCalTech, *edSerialNumber;
    QLineEdit *edRCountsLow, *edRCountsHigh, *edICountsLow, *edICountsHigh, *edUCountsLow, *edUCountsHigh,
        *edLastCalibration;
    QLineEdit *edRLow, *edRHigh, *edILow, *edIHigh, *edULow, *edUHigh, *ednextcalibration;
    QLineEdit *edRLowActual, *edRHighActual, *edILowActual, *edIHighActual, *edULowActual, *edUHighActual,
        *edTimebaseActual;
    // The same fields by what they hold: the serial number and the twelve
    // factors, and the six reference values.
    std::array<QLineEdit *, FactorCount> FactorFields{};
    std::array<QLineEdit *, CalPointCount> ReferenceFields{};
    QLineEdit *Field(TFactor factor) const { return FactorFields[static_cast<size_t>(factor)]; }
    QLineEdit *Field(TCalPoint point) const { return ReferenceFields[static_cast<size_t>(point)]; }
    // The factor texts of the page, and back.
    TFactorTexts FactorTexts() const;
    void SetFactorTexts(const TFactorTexts &texts);
    QCheckBox *cbNewFromfactory;
    QLabel *lblCalibrationPhase, *lblCalibrationInstruction;
    QTabWidget *CalPageControl;
    QList<QPlainTextEdit *> CalPageMemos; // one per page of CalPageControl
    QToolButton *btnNextStep;

    QGroupBox *AgilentGroup;
    QLineEdit *edAgilentValue;
    TIndicator *AgilentOnlineIndicator;
    QCheckBox *cbAgilentOnline; // bound to its action, never shown

    QGroupBox *PWMControl;
    QButtonGroup *PWMButtons; // ids 0 to 4 for "0" to "400"

    QGroupBox *PeltaGroup;
    QLineEdit *edRRealtime, *edRCounts, *edTRealtime, *edURealtime, *edUCounts, *edIRealtime, *edICounts,
        *edVBATTRealtime, *edVBattCounts;
    TIndicator *PeltaOnlineIndicator;
    QCheckBox *cbPeltaOnline;
};
