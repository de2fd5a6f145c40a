// Paints the four report pages, and the analysis page when it was asked
// for, onto a printer, a PDF writer or a preview.
#pragma once

#include "ReportContent.h"

class QPagedPaintDevice;
class QPainter;

// False when painting could not start (no printer, file not writable).
bool PaintReport(QPagedPaintDevice &device, const TReportContent &content);

// The first page only (or the analysis page, which is laid out the same
// way), onto a painter whose origin is the printable area's
// top left, at `dotsPerMm` device units per millimetre.
void PaintSummaryPage(QPainter &painter, double dotsPerMm, const QList<TSummaryRow> &rows);
