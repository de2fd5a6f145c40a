// The main window's part of the calibration certificate.
#include "MainForm.h"

#include "CalibrationCertificate.h"
#include "CalibrationProcedure.h"
#include "CertificateNames.h"
#include "ExcelData.h"
#include "Folders.h"
#include "ServicePage.h"
#include "UserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QUrl>

// The reference meter picked in the selector, as the serial number and document stored in the
// selected item's data roles. There is none when the combo box has no current item, for example
// when it is empty and its index is -1.
std::optional<TReferenceMeterIdentity> TMainForm::SelectedReferenceMeter() const
{
    const int index = cbAgilentSelector->currentIndex();
    if (index < 0)
        return std::nullopt;
    return TReferenceMeterIdentity{cbAgilentSelector->itemData(index, ReferenceMeterSerialRole).toString(),
                                   cbAgilentSelector->itemData(index, ReferenceMeterDocumentRole).toString()};
}

// Builds one certificate request from the Service page's fields, today's date, the selected
// reference meter and the calibration's as-received and after-adjustment results. MakeCertificate
// then writes it, and the outcome decides what the user sees.
void TMainForm::MakeCalibrationReport()
{
    TCertificateRequest request;
    TCalibrationRecord &record = request.record;
    record.serialNumber = ServicePage->edSerialNumber->text();
    record.technician = ServicePage->edCalTech->text();
    record.date = QDate::currentDate();
    record.newFromFactory = ServicePage->cbNewFromfactory->isChecked();
    record.referenceMeter = SelectedReferenceMeter();
    record.asReceived = FCalibration->AsReceived;
    record.afterAdjustment = FCalibration->AfterAdjustment;
    request.templateFolders = CertificateTemplateFolders();
    // The certificate lands in the user files folder under a name made from the serial number and
    // the same date that is written into the record.
    request.fileName = QDir(UserFilesPath()).filePath(CertificateFileName(record.serialNumber, record.date));
    request.locale = QLocale();

    // MakeCertificate puts its questions to the user through this callback; only a Yes answer
    // counts as consent.
    const TCertificateResult result = MakeCertificate(*FExcelData, request, [this](const QString &question) {
        return FDialogs->Confirm(question, TButtons::YesNo) == TAnswer::Yes;
    });
    switch (result.outcome) {
    case TCertificateOutcome::Written:
        // A document opener set on the form is used before the desktop's default application for
        // the written file.
        if (FOpenDocument)
            FOpenDocument(result.fileName);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(result.fileName));
        break;
    case TCertificateOutcome::NotReplaced:
        FDialogs->Information(result.message);
        break;
    case TCertificateOutcome::Failed:
        FDialogs->Error(result.message);
        break;
    }
}
