/*
 * A dialog that lets the user choose printer, paper size and orientation for a QPrinter passed in
 * by reference. The printer itself is changed only in accept, so Cancel leaves it as it was. The
 * printer list holds the installed printers, with the printer's own name preselected, or the
 * system default when it has none. FillPapers rebuilds the paper list whenever the chosen printer
 * changes, from that printer's supported sizes or else a common set, and keeps the size already
 * chosen when it is still offered.
 */
#include "PrinterSetupDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Offered where the printer does not say what it takes (no printer, or the
// PDF writer the toolkit falls back to).
const QList<QPageSize::PageSizeId> CommonPapers{QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                                QPageSize::Legal};

} // namespace

TPrinterSetupDialog::TPrinterSetupDialog(QPrinter &printer, QWidget *parent)
    : QDialog(parent), FPrinter(printer), FPrinterBox(new QComboBox), FNoPrinter(new QLabel),
      FPaperBox(new QComboBox), FOrientation(new QButtonGroup(this)),
      FButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel))
{
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    setWindowTitle(tr("Print Setup"));

    auto *printerGroup = new QGroupBox(tr("Printer"));
    auto *printerForm = new QFormLayout(printerGroup);
    FPrinterBox->setObjectName(QStringLiteral("PrinterBox"));
    const QStringList names = QPrinterInfo::availablePrinterNames();
    FPrinterBox->addItems(names);
    const QString current = printer.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : printer.printerName();
    // indexOf gives -1 when the wanted name is not installed, and the clamp then selects the first
    // printer.
    FPrinterBox->setCurrentIndex(std::max<qsizetype>(0, names.indexOf(current)));
    // With no printers the box is disabled and the note below is shown in its place.
    FPrinterBox->setEnabled(!names.isEmpty());
    printerForm->addRow(tr("&Name:"), FPrinterBox);
    FNoPrinter->setText(tr("No printer is installed."));
    FNoPrinter->setVisible(names.isEmpty());
    printerForm->addRow(FNoPrinter);

    auto *paperGroup = new QGroupBox(tr("Paper"));
    auto *paperForm = new QFormLayout(paperGroup);
    FPaperBox->setObjectName(QStringLiteral("PaperBox"));
    paperForm->addRow(tr("Si&ze:"), FPaperBox);

    auto *orientationGroup = new QGroupBox(tr("Orientation"));
    auto *orientationRow = new QHBoxLayout(orientationGroup);
    auto *portrait = new QRadioButton(tr("P&ortrait"));
    auto *landscape = new QRadioButton(tr("&Landscape"));
    // The button ids are the orientation values, so accept can turn checkedId straight back into
    // an orientation.
    FOrientation->addButton(portrait, QPageLayout::Portrait);
    FOrientation->addButton(landscape, QPageLayout::Landscape);
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
    orientationRow->addWidget(portrait);
    orientationRow->addWidget(landscape);
    orientationRow->addStretch();

    auto *paperRow = new QHBoxLayout;
    paperRow->addWidget(paperGroup, 1);
    paperRow->addWidget(orientationGroup);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    layout->addLayout(paperRow);
    layout->addWidget(FButtons);

    connect(FButtons, &QDialogButtonBox::accepted, this, &TPrinterSetupDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &TPrinterSetupDialog::reject);
    // The current printer was already selected above, before this connection existed, so the first
    // fill is called by hand just below.
    connect(FPrinterBox, &QComboBox::currentIndexChanged, this, &TPrinterSetupDialog::FillPapers);
    FillPapers();
}

void TPrinterSetupDialog::FillPapers()
{
    // On the first call the paper box is still empty (index -1), so the printer's own page size is
    // the one to keep; on later calls the size chosen in the box is kept.
    const QPageSize chosen = FPaperBox->currentIndex() >= 0
                                 ? QPageSize(QPageSize::PageSizeId(FPaperBox->currentData().toInt()))
                                 : FPrinter.pageLayout().pageSize();
    QList<QPageSize> sizes;
    if (FPrinterBox->count() > 0)
        sizes = QPrinterInfo::printerInfo(FPrinterBox->currentText()).supportedPageSizes();
    // The common papers are used when no printer is listed or the printer reports no sizes.
    if (sizes.isEmpty())
        for (QPageSize::PageSizeId id : CommonPapers)
            sizes.append(QPageSize(id));
    FPaperBox->clear();
    for (const QPageSize &size : sizes)
        if (size.id() != QPageSize::Custom)
            FPaperBox->addItem(size.name(), int(size.id()));
    const int same = FPaperBox->findData(int(chosen.id()));
    // When the kept size is not offered, for example Legal after switching to a printer that lists
    // only A4 and A5, the first listed size is selected.
    FPaperBox->setCurrentIndex(same >= 0 ? same : 0);
}

void TPrinterSetupDialog::accept()
{
    // With no printer listed, the printer's name is left as it was.
    if (FPrinterBox->count() > 0)
        FPrinter.setPrinterName(FPrinterBox->currentText());
    if (FPaperBox->currentIndex() >= 0)
        FPrinter.setPageSize(QPageSize(QPageSize::PageSizeId(FPaperBox->currentData().toInt())));
    // One of the two buttons is checked from the start, so checkedId is always one of the two
    // orientation ids.
    FPrinter.setPageOrientation(QPageLayout::Orientation(FOrientation->checkedId()));
    QDialog::accept();
}
