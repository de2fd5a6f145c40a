#include "WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

// Rectangles in 64 bits: the values come from a file anybody can edit, and
// Left=2147483647 plus a width overflows an int.
struct TBox {
    int64_t left, top, width, height;
    int64_t right() const { return left + width; }
    int64_t bottom() const { return top + height; }
};

TBox BoxOf(const QRect &r) { return {r.left(), r.top(), r.width(), r.height()}; }

int64_t Overlap(const TBox &a, const TBox &b)
{
    const int64_t w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const int64_t h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

int64_t Within(int64_t value, int64_t low, int64_t high) { return std::max(low, std::min(value, high)); }

} // namespace

QRect PlaceOnScreens(const QRect &wanted, const QList<QRect> &screens, const QSize &minimum, const QMargins &frame)
{
    if (screens.isEmpty())
        return wanted;
    const int64_t frameWidth = frame.left() + frame.right();
    const int64_t frameHeight = frame.top() + frame.bottom();
    // The frame as it would stand.
    const TBox asWanted{wanted.left(), wanted.top(), int64_t(wanted.width()) + frameWidth,
                        int64_t(wanted.height()) + frameHeight};

    TBox screen = BoxOf(screens.first());
    int64_t best = 0;
    for (const QRect &candidate : screens) {
        const int64_t shown = Overlap(asWanted, BoxOf(candidate));
        if (shown > best) {
            best = shown;
            screen = BoxOf(candidate);
        }
    }

    const int64_t width = std::max<int64_t>(minimum.width(), std::min<int64_t>(wanted.width(), screen.width - frameWidth));
    const int64_t height =
        std::max<int64_t>(minimum.height(), std::min<int64_t>(wanted.height(), screen.height - frameHeight));
    // Right and bottom edges in first, then the left edge and the title bar,
    // which win where the window is larger than the screen.
    int64_t left = Within(wanted.left(), screen.left, screen.right() - width - frameWidth);
    int64_t top = Within(wanted.top(), screen.top, screen.bottom() - height - frameHeight);
    left = std::max(left, screen.left);
    top = std::max(top, screen.top);
    return QRect(int(left), int(top), int(width), int(height));
}
