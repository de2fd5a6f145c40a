// The report's pages: A4 landscape with 10 mm margins; the summary page with
// keys right-aligned and values left-aligned beside them, then one page per
// chart filling the printable area. Positions in millimetres from the top
// left of the printable area.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSize>
#include <QString>

inline QPageLayout ReportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

inline constexpr QRectF KeysRect(0, 0, 105, 190);
inline constexpr QRectF ValuesRect(110, 0, 167, 190);
inline constexpr QRectF PictureRect(0, 0, 277, 190);

// The chart pictures are laid out in pixels at 96 per inch: the picture
// rectangle rounded to whole pixels, 1047 × 718.
inline constexpr double PixelsPerMm = 96 / 25.4;
inline constexpr QSize PicturePixels(int(PictureRect.width() * PixelsPerMm + 0.5),
                                     int(PictureRect.height() * PixelsPerMm + 0.5));
static_assert(PicturePixels.width() == 1047 && PicturePixels.height() == 718);

inline const QString ReportFontFamily = QStringLiteral("Arial");
// Keys: a 13-pixel character height at 96 per inch; values: 10 points.
inline constexpr double KeyFontPoints = 13 * 72.0 / 96;
inline constexpr double ValueFontPoints = 10;

// The objects of the chart pages, in page order; also the picture file names
// of the HTML export.
inline const QString LeaderPictureName = QStringLiteral("LeaderPicture");
inline const QString SignalPictureName = QStringLiteral("SignalPicture");
inline const QString HeaterCurrentPictureName = QStringLiteral("HeaterCurrentPicture");

inline constexpr int ReportPageCount = 4;
// With the analysis page asked for in the page set-up.
inline constexpr int ReportPageCountWithAnalysis = ReportPageCount + 1;
