// peltactl export: a measurement file written as one workbook, through the
// same procedure and with the same messages as the window's export action.
#include "CtlFiles.h"
#include "ExcelFileDataModule.h"
#include "MeasurementListModel.h"
#include "WorkbookExport.h"

namespace {

// Every measurement of FILE, in file order, into the workbook OUT; OUT's
// extension chooses the format as in the window (".ods", ".xlsx", else .xls).
int exportWorkbook(TCtlContext &ctx)
{
    const QString path = TakeArgument(ctx, "export", "FILE.pelta and OUT");
    const QString workbook = TakeArgument(ctx, "export", "OUT");
    RequireNoMoreArguments(ctx);

    TMeasurementListModel list;
    if (!OpenListFile(ctx, path, list))
        return 1;
    TExcelFileDataModule module(list.Locale());
    const TExportResult result =
        ExportMeasurements(module, list, workbook,
                           {[&](const QString &text) { ctx.out << text << '\n'; },
                            [&](const QString &text) { ctx.err << text << '\n'; }, {}});
    return result.outcome == TExportOutcome::Finished ? 0 : 1;
}

} // namespace

QList<TCtlCommand> ExportCommands()
{
    return {{"export", "export FILE.pelta OUT", exportWorkbook}};
}
