// The image list shared by menus, toolbars and tabs: 92 pictures of 16 × 16
// pixels, drawn in code so that no icon theme is needed. The window refers to
// them by index; the indexes in use have names below, the others are empty.
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

class QPainter;

namespace MenuImage {
inline constexpr int Memory = 6;
inline constexpr int Connect = 7;
inline constexpr int Disconnect = 8;
inline constexpr int Summary = 9;
inline constexpr int GetFactors = 15;
inline constexpr int Service = 17;
inline constexpr int Remove = 25; // clear memory, remove selected, abort
inline constexpr int DefaultFactors = 27;
inline constexpr int ReferenceMeter = 28;
inline constexpr int Temperature = 29;
inline constexpr int ReadMemory = 31;
inline constexpr int PutFactors = 32;
inline constexpr int Open = 47;
inline constexpr int PrintSetup = 48;
inline constexpr int Current = 50;
inline constexpr int StartCalibration = 51;
inline constexpr int Tools = 52;
inline constexpr int Report = 53;
inline constexpr int PageSetup = 54;
inline constexpr int NextStep = 55;
inline constexpr int SaveAs = 64;
inline constexpr int Export = 66;
inline constexpr int AutoConnect = 67;
inline constexpr int Leader = 71;
inline constexpr int Exit = 72;
inline constexpr int Online = 73; // on line, flash firmware
inline constexpr int SelectNone = 79;
inline constexpr int SelectAll = 80;
inline constexpr int DateTime = 81;
inline constexpr int About = 85;
// The calibration instruction pages.
inline constexpr int IHigh = 19;
inline constexpr int ILow = 20;
inline constexpr int ULow = 26;
inline constexpr int RLow = 62;
inline constexpr int RHigh = 63;
inline constexpr int Timebase = 74;
inline constexpr int UHigh = 76;
} // namespace MenuImage

class TMenuImages {
public:
    static constexpr int Count = 92;
    static constexpr int Width = 16;
    static constexpr int Height = 16;

    // Needs the GUI application to exist.
    TMenuImages();

    // A transparent picture for an index without one, or out of range.
    QPixmap Image(int index) const;
    QIcon Icon(int index) const { return QIcon(Image(index)); }

private:
    QList<QPixmap> FImages;
};

// Draws the picture of `index` into a 16 × 16 area; false when it has none.
bool DrawMenuImage(QPainter &painter, int index);
