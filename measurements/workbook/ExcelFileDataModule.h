// The workbook export module: one workbook at a time, built in memory one
// worksheet per measurement and written when closed. Nothing here shows a
// message: results carry the texts for the caller to show.
#pragma once

#include "PeltaTypes.h"

#include <QLocale>
#include <QString>

#include <memory>

class TWorkbook;

struct TWorkbookSaveResult {
    bool ok = true;
    QString message; // why writing failed, for an error message box
};

class TExcelFileDataModule {
public:
    // Dates and times go into the worksheets in this locale's formats.
    explicit TExcelFileDataModule(const QLocale &locale = QLocale());
    ~TExcelFileDataModule();

    // Starts an empty workbook for `filename`. A workbook still open is
    // closed first, and that closing's result is returned. A missing folder
    // of `filename` is created (one level, not a whole path).
    TWorkbookSaveResult OpenFile(const QString &filename);
    // Adds the measurement's worksheet, titled with its slot number, at the
    // position of that number or at the end, whichever comes first; the new
    // worksheet is the active one. Throws EWorkbookError when none is open.
    void AppendPeltaMeasurement(const TMeasurementClass &measurement);
    // Writes the workbook in the format that the file name's extension
    // chooses (WorkbookFormatOf). An existing file is replaced only by a
    // completely written one.
    TWorkbookSaveResult SaveFile();
    // SaveFile, then drops the workbook whether or not it was written; a
    // folder OpenFile made is removed again when nothing was written there.
    TWorkbookSaveResult CloseFile();

    bool IsOpen() const { return FExport != nullptr; }
    const QString &FileName() const { return FFilename; }
    // The workbook being built, or nullptr.
    const TWorkbook *Workbook() const { return FExport.get(); }

private:
    QLocale FLocale;
    std::unique_ptr<TWorkbook> FExport;
    QString FFilename;
    QString FCreatedFolder; // made by OpenFile for FFilename, while the workbook is open
};
