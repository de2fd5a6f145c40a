#include "ExcelFileDataModule.h"

#include "MeasurementSheet.h"
#include "Workbook.h"
#include "WorkbookError.h"
#include "WorkbookFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

namespace {

QString CannotWrite(const QString &filename, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(filename), reason);
}

} // namespace

TExcelFileDataModule::TExcelFileDataModule(const QLocale &locale) : FLocale(locale) {}

TExcelFileDataModule::~TExcelFileDataModule() = default;

TWorkbookSaveResult TExcelFileDataModule::OpenFile(const QString &filename)
{
    TWorkbookSaveResult previous;
    if (FExport)
        previous = CloseFile();
    // A folder that cannot be made shows up when the file is written.
    const QString folder = QFileInfo(filename).absolutePath();
    if (!QFileInfo::exists(folder))
        QDir().mkdir(folder);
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
        return {false, CannotWrite(FFilename, QStringLiteral("the workbook has no worksheet."))};
    QSaveFile file(FFilename);
    if (!file.open(QIODevice::WriteOnly))
        return {false, CannotWrite(FFilename, file.errorString())};
    try {
        WriteWorkbook(*FExport, WorkbookFormatOf(FFilename), file);
    } catch (const std::exception &e) {
        // Running out of memory on a long list is a failure to write too.
        return {false, CannotWrite(FFilename, QString::fromUtf8(e.what()))};
    }
    if (!file.commit())
        return {false, CannotWrite(FFilename, file.errorString())};
    return {};
}

TWorkbookSaveResult TExcelFileDataModule::CloseFile()
{
    if (!FExport)
        return {};
    const auto drop = qScopeGuard([this] { FExport.reset(); });
    return SaveFile();
}
