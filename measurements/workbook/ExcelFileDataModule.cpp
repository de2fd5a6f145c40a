#include "ExcelFileDataModule.h"

#include "MeasurementSheet.h"
#include "SafeFileWriter.h"
#include "Workbook.h"
#include "WorkbookError.h"
#include "WorkbookFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

TExcelFileDataModule::TExcelFileDataModule(const QLocale &locale) : FLocale(locale) {}

TExcelFileDataModule::~TExcelFileDataModule() = default;

TWorkbookSaveResult TExcelFileDataModule::OpenFile(const QString &filename)
{
    TWorkbookSaveResult previous;
    if (FExport)
        previous = CloseFile();
    // A folder that cannot be made shows up when the file is written.
    const QString folder = QFileInfo(filename).absolutePath();
    FCreatedFolder.clear();
    if (!QFileInfo::exists(folder) && QDir().mkdir(folder))
        FCreatedFolder = folder;
    FFilename = filename;
    FExport = std::make_unique<TWorkbook>();
    return previous;
}

void TExcelFileDataModule::AppendPeltaMeasurement(const TMeasurementClass &measurement)
{
    if (!FExport)
        throw EWorkbookError(QStringLiteral("No workbook is open."));
    const TMeasurement &m = measurement.Measurement;
    TWorksheet &sheet = FExport->AddWorksheet(QString::number(m.slot), m.slot);
    AppendMeasurementRows(sheet, m, FLocale);
}

TWorkbookSaveResult TExcelFileDataModule::SaveFile()
{
    if (!FExport)
        return {false, QStringLiteral("No workbook is open.")};
    if (FExport->Count() == 0)
        return {false, CannotWriteMessage(FFilename, QStringLiteral("the workbook has no worksheet."))};
    TSafeFileWriter file(FFilename);
    if (!file.Open())
        return {false, file.Failure()};
    try {
        WriteWorkbook(*FExport, WorkbookFormatOf(FFilename), file);
    } catch (const std::exception &e) {
        // Running out of memory on a long list is a failure to write too.
        // A failed write of the file itself is named by the writer.
        return {false, file.Failed() ? file.Failure() : CannotWriteMessage(FFilename, QString::fromUtf8(e.what()))};
    }
    if (!file.Commit())
        return {false, file.Failure()};
    return {};
}

TWorkbookSaveResult TExcelFileDataModule::CloseFile()
{
    if (!FExport)
        return {};
    const auto drop = qScopeGuard([this] { FExport.reset(); });
    const TWorkbookSaveResult saved = SaveFile();
    // A folder made for a workbook that was never written goes again.
    if (!saved.ok && !FCreatedFolder.isEmpty())
        QDir().rmdir(FCreatedFolder);
    FCreatedFolder.clear();
    return saved;
}
