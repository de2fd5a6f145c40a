// "Print Setup": which printer the report goes to, on which paper and which
// way round. It prints nothing; OK keeps the choices for the next report.
#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPrinter;

class TPrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    TPrinterSetupDialog(QPrinter &printer, QWidget *parent = nullptr);

    QComboBox *PrinterBox() const { return FPrinterBox; }
    QComboBox *PaperBox() const { return FPaperBox; }
    QButtonGroup *Orientation() const { return FOrientation; }
    QDialogButtonBox *Buttons() const { return FButtons; }

    void accept() override;

private:
    void FillPapers();

    QPrinter &FPrinter;
    QComboBox *FPrinterBox;
    QLabel *FNoPrinter;
    QComboBox *FPaperBox;
    QButtonGroup *FOrientation;
    QDialogButtonBox *FButtons;
};
