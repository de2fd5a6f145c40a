// What the commands that work on a measurement file share: taking their
// arguments, and opening the file as the window's list would.
#pragma once

#include "CtlCommand.h"

class TMeasurementClass;
class TMeasurementListModel;

// The next argument; a usage error naming what `command` needs when there is none.
QString TakeArgument(TCtlContext &ctx, const char *command, const char *needs);

// A measurement number counted from 1; a usage error otherwise.
int MeasurementNumber(const QString &text);

// Opens FILE into the list; on failure says why on standard error.
bool OpenListFile(TCtlContext &ctx, const QString &path, TMeasurementListModel &list);

// Opens FILE into the list and gives its measurement `number` (from 1), or
// nullptr after saying on standard error why not: the file cannot be read,
// or it holds fewer measurements.
const TMeasurementClass *OpenNumberedMeasurement(TCtlContext &ctx, const QString &path,
                                                 TMeasurementListModel &list, int number);
