// The pictures of the image list, each drawn on a 16 × 16 grid.
#include "MenuImages.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Shared palette for the pictures; outline is the default line colour of box and page, and paper
// is the fill of sheets, boxes and dials.
const QColor outline(64, 64, 64);
const QColor paper(255, 255, 255);
const QColor blue(32, 96, 192);
const QColor green(32, 144, 48);
const QColor red(200, 32, 32);
const QColor yellow(240, 200, 48);
const QColor gray(150, 150, 150);

// Round caps and joins keep the ends and corners of short strokes soft at 16 × 16; the width
// defaults to one unit.
QPen pen(const QColor &color, qreal width = 1.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The pen and brush stay set on the painter afterwards, so later steps of the same picture draw
// with them unless they set their own.
void box(QPainter &p, const QRectF &r, const QColor &fill, const QColor &line = outline)
{
    p.setPen(pen(line));
    p.setBrush(fill);
    p.drawRect(r);
}

// A sheet of paper with a folded corner.
void page(QPainter &p)
{
    // Coordinates at .5 put one-unit lines on pixel centres, so they stay sharp under
    // antialiasing; the outline cuts the top-right corner diagonally from x 10.5 to x 13.5.
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(pen(outline));
    p.setBrush(paper);
    p.drawPath(sheet);
    // The fold is an unfilled L from the top end of the cut down and across to its lower end,
    // drawn with the pen the sheet used.
    p.drawPolyline(QPolygonF{{10.5, 0.5}, {10.5, 3.5}, {13.5, 3.5}});
}

// A thick arrow with a filled head at `to`.
void arrow(QPainter &p, QPointF from, QPointF to, const QColor &color, qreal width = 2.5)
{
    // The length divides d, so from and to must differ. Worked example for NextStep, from (1.5, 8)
    // to (15, 8): d = (13.5, 0), u = (1, 0), n = (0, 1), base = (10.5, 8), and the head corners
    // are (10.5, 4.4) and (10.5, 11.6).
    const QPointF d = to - from;
    const qreal length = std::hypot(d.x(), d.y());
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    const qreal head = 4.5;
    const QPointF base = to - u * head;
    p.setPen(pen(color, width));
    // The shaft stops at the base of the head, so its round cap does not poke past the tip.
    p.drawLine(from, base);
    // The head is filled without a pen, so its tip stays pointed instead of being rounded by a
    // round join.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF{to, base + n * head * 0.8, base - n * head * 0.8});
}

void chip(QPainter &p, const QRectF &body)
{
    p.setPen(pen(gray));
    // Pins every 2 units, starting 1.5 in from the left and stopping before the right edge, each 2
    // units long above and below the body. For Memory's body {2.5, 4.5, 11, 7} the right edge is
    // 13.5, so pins stand at x 4, 6, 8, 10 and 12, from y 2.5 to 4.5 and from 11.5 to 13.5.
    for (qreal x = body.left() + 1.5; x < body.right(); x += 2) {
        p.drawLine(QPointF(x, body.top() - 2), QPointF(x, body.top()));
        p.drawLine(QPointF(x, body.bottom()), QPointF(x, body.bottom() + 2));
    }
    // The body is drawn after the pins so that it covers their inner ends; the small dot sits 2
    // units in from the top-left corner.
    p.setPen(pen(QColor(24, 24, 24)));
    p.setBrush(QColor(48, 48, 56));
    p.drawRoundedRect(body, 1, 1);
    p.setBrush(gray);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(body.left() + 2, body.top() + 2), 0.9, 0.9);
}

// An open tray with an arrow into it or out of it.
void tray(QPainter &p, bool into)
{
    // Both directions use the same vertical line x = 8 between y 0.5 and 12; into only swaps which
    // end gets the head, which lands inside the tray when into is true.
    p.setPen(pen(outline, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{{1.5, 9.5}, {1.5, 14.5}, {14.5, 14.5}, {14.5, 9.5}});
    if (into)
        arrow(p, {8, 0.5}, {8, 12}, blue);
    else
        arrow(p, {8, 12}, {8, 0.5}, blue);
}

// prongsTo is the x where both prongs end; they start at x 6, inside the plug body, which is drawn
// last and covers their starts.
void plug(QPainter &p, qreal prongsTo)
{
    p.setPen(pen(outline, 1.5));
    p.drawLine(QPointF(0, 8), QPointF(2, 8)); // the cable
    p.setPen(pen(gray, 1.2));
    p.drawLine(QPointF(6, 6.5), QPointF(prongsTo, 6.5));
    p.drawLine(QPointF(6, 9.5), QPointF(prongsTo, 9.5));
    box(p, {2.5, 4.5, 4, 7}, QColor(80, 80, 88));
}

// The right edge is 15.5 whatever left is: the rectangle starts at left + 0.5 and is 15 − left
// wide. For left 8 it spans 8.5 to 15.5; for left 11 it spans 11.5 to 15.5.
void socket(QPainter &p, qreal left) { box(p, {left + 0.5, 3.5, 15 - left, 9}, QColor(210, 210, 210)); }

// An empty box, used alone for SelectNone and under the tick for SelectAll.
void checkBox(QPainter &p)
{
    p.setPen(pen(outline));
    p.setBrush(paper);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
}

// A channel letter with a small arrow: down for the low point, up for the high.
void calibrationPoint(QPainter &p, QChar letter, bool high, const QColor &color)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    // The text takes the channel colour; the arrow in the right-hand column at x 12.5 always uses
    // outline, so the pen set here only affects the letter.
    p.setPen(color);
    p.drawText(QRectF(0, 1, 10, 14), Qt::AlignCenter, QString(letter));
    if (high)
        arrow(p, {12.5, 14}, {12.5, 2}, outline, 1.5);
    else
        arrow(p, {12.5, 2}, {12.5, 14}, outline, 1.5);
}

using Picture = std::function<void(QPainter &)>;

// Built once, on the first call, as a function-local static. Keys are MenuImage indexes; an index
// with no entry has no picture. A lambda may change pen, brush, composition mode or transform
// freely, since DrawMenuImage saves and restores the painter around each one.
const std::map<int, Picture> &pictures()
{
    static const std::map<int, Picture> all{
        {MenuImage::Memory, [](QPainter &p) { chip(p, {2.5, 4.5, 11, 7}); }},
        {MenuImage::Connect,
         [](QPainter &p) {
             // The prongs end at x 9, inside the socket that starts at 8.5, so the plug looks
             // seated; the green dot marks the joined state.
             socket(p, 8);
             plug(p, 9);
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             p.drawEllipse(QPointF(12, 8), 1.8, 1.8);
         }},
        {MenuImage::Disconnect,
         [](QPainter &p) {
             // The socket starts at 11.5 and the prongs end at 8.5, leaving a 3-unit gap, crossed
             // out in red.
             socket(p, 11);
             plug(p, 8.5);
             p.setPen(pen(red, 1.5));
             p.drawLine(QPointF(12.5, 6), QPointF(15, 10));
             p.drawLine(QPointF(15, 6), QPointF(12.5, 10));
         }},
        {MenuImage::Summary,
         [](QPainter &p) {
             page(p);
             // Rows at y 5, 7.5, 10 and 12.5; the next step, 15, is past 13, so there are four
             // rows, each a blue square with a gray line beside it.
             for (qreal y = 5; y <= 13; y += 2.5) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(blue);
                 p.drawRect(QRectF(4, y - 0.75, 1.5, 1.5));
                 p.setPen(pen(gray));
                 p.drawLine(QPointF(6.5, y), QPointF(11.5, y));
             }
         }},
        {MenuImage::GetFactors, [](QPainter &p) { tray(p, true); }},
        {MenuImage::PutFactors, [](QPainter &p) { tray(p, false); }},
        {MenuImage::Service,
         [](QPainter &p) {
             // A spanner: handle and open jaw.
             p.setPen(pen(QColor(110, 110, 120), 3.5));
             // The handle is drawn first, then the head disc over its upper end.
             p.drawLine(QPointF(3, 13), QPointF(9, 7));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(110, 110, 120));
             p.drawEllipse(QPointF(10.5, 5.5), 4.5, 4.5);
             // Clear mode makes the jaw wedge and the centre hole truly transparent rather than
             // painted white, so the picture suits any background; this relies on the target
             // having an alpha channel, as the pixmaps filled transparent in TMenuImages do.
             p.setCompositionMode(QPainter::CompositionMode_Clear);
             p.drawPolygon(QPolygonF{{10.5, 5.5}, {13, 0}, {16, 0}, {16, 3}});
             p.drawEllipse(QPointF(10.5, 5.5), 1.6, 1.6);
             // Normal blending is set back at once, so nothing drawn after this point in the
             // picture clears pixels.
             p.setCompositionMode(QPainter::CompositionMode_SourceOver);
         }},
        {MenuImage::Remove,
         [](QPainter &p) {
             p.setPen(pen(red, 3));
             p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
             p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
         }},
        {MenuImage::DefaultFactors,
         [](QPainter &p) {
             // Back to the start: an arrow turning round.
             p.setPen(pen(blue, 2));
             p.setBrush(Qt::NoBrush);
             // Arc angles are in sixteenths of a degree: it starts at 90° (the top) and runs 270°
             // anticlockwise, leaving the top-right quarter open. The head sits at the arc's
             // start, at the top of the circle (y 2.5), and points right.
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(blue);
             p.drawPolygon(QPolygonF{{8, 0}, {12, 2.5}, {8, 5.5}});
         }},
        {MenuImage::ReferenceMeter,
         [](QPainter &p) {
             p.setPen(pen(outline));
             p.setBrush(yellow);
             p.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 2, 2);
             // The display window is a box inside the yellow body; the dial below has a needle
             // drawn in paper colour from its centre.
             box(p, {4.5, 2.5, 7, 4}, QColor(200, 224, 200));
             p.setBrush(QColor(60, 60, 60));
             p.drawEllipse(QPointF(8, 11), 2.5, 2.5);
             p.setPen(pen(paper));
             p.drawLine(QPointF(8, 11), QPointF(9.5, 9.5));
         }},
        {MenuImage::Temperature,
         [](QPainter &p) {
             p.setPen(pen(outline));
             p.setBrush(paper);
             p.drawRoundedRect(QRectF(5.5, 0.5, 5, 11), 2.5, 2.5);
             p.setBrush(red);
             // The brush is still red from the bulb, so the pen-less rectangle that follows joins
             // the bulb to the tube as the mercury column.
             p.drawEllipse(QPointF(8, 12.5), 3, 3);
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(7, 4, 2, 8));
         }},
        {MenuImage::ReadMemory,
         [](QPainter &p) {
             // A smaller chip at the top left with a green arrow down the right side.
             chip(p, {1.5, 2.5, 8, 6});
             arrow(p, {12.5, 2}, {12.5, 15.5}, green);
         }},
        {MenuImage::Open,
         [](QPainter &p) {
             p.setPen(pen(QColor(150, 110, 20)));
             p.setBrush(QColor(230, 180, 60));
             // The back of the folder with its tab comes first; the lighter front flap, slanting
             // to the right, is drawn over it.
             p.drawPolygon(QPolygonF{{0.5, 3.5}, {5.5, 3.5}, {7, 5}, {13.5, 5}, {13.5, 13.5}, {0.5, 13.5}});
             p.setBrush(yellow);
             p.drawPolygon(QPolygonF{{3, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {0.5, 13.5}});
         }},
        {MenuImage::PrintSetup,
         [](QPainter &p) {
             // Sheet in, printer body over the sheet's lower part, then the sheet out over the
             // body; the green dot is the lamp.
             box(p, {3.5, 0.5, 9, 6}, paper);
             box(p, {0.5, 5.5, 15, 7}, QColor(170, 170, 178));
             box(p, {3.5, 10.5, 9, 5}, paper);
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             p.drawEllipse(QPointF(13, 8), 1, 1);
         }},
        {MenuImage::Current,
         [](QPainter &p) {
             p.setPen(pen(gray));
             p.drawLine(QPointF(1, 8), QPointF(15, 8));
             p.drawLine(QPointF(1.5, 2), QPointF(1.5, 14));
             QPainterPath wave;
             wave.moveTo(1.5, 8);
             // A sine wave of period 9 units and amplitude 5 around y 8, sampled every 0.5 unit
             // from 1.5 to 15 (28 points). For x = 3.75 the angle is 2.25 · 2π / 9 = π/2, so y =
             // 3, the first peak.
             for (qreal x = 1.5; x <= 15; x += 0.5)
                 wave.lineTo(x, 8 - 5 * std::sin((x - 1.5) * 2 * M_PI / 9));
             p.setPen(pen(QColor(220, 110, 20), 1.6));
             p.setBrush(Qt::NoBrush);
             p.drawPath(wave);
         }},
        {MenuImage::StartCalibration,
         [](QPainter &p) {
             p.setPen(pen(QColor(20, 100, 30)));
             p.setBrush(green);
             // A right-pointing triangle, the play sign.
             p.drawPolygon(QPolygonF{{3.5, 1.5}, {14, 8}, {3.5, 14.5}});
         }},
        {MenuImage::Tools,
         [](QPainter &p) {
             // A cog wheel.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(100, 110, 130));
             // Moving the origin to the centre makes each rotate turn about it. Eight teeth of 3 ×
             // 4 units at 45° steps add up to a full turn, so the rotation ends where it began;
             // the disc of radius 5 covers the teeth's inner ends.
             p.translate(8, 8);
             for (int i = 0; i < 8; ++i) {
                 p.drawRect(QRectF(-1.5, -7.5, 3, 4));
                 p.rotate(45);
             }
             p.drawEllipse(QPointF(0, 0), 5, 5);
             p.setCompositionMode(QPainter::CompositionMode_Clear);
             // The hole is cleared to transparency as in the spanner, then blending and the
             // transform are set back.
             p.drawEllipse(QPointF(0, 0), 2, 2);
             p.setCompositionMode(QPainter::CompositionMode_SourceOver);
             p.resetTransform();
         }},
        {MenuImage::Report,
         [](QPainter &p) {
             page(p);
             p.setPen(Qt::NoPen);
             p.setBrush(blue);
             // Three bars whose bottoms all meet at y 14: 9 + 5, 6 + 8 and 11 + 3.
             p.drawRect(QRectF(4.5, 9, 2, 5));
             p.setBrush(green);
             p.drawRect(QRectF(7.5, 6, 2, 8));
             p.setBrush(red);
             p.drawRect(QRectF(10.5, 11, 2, 3));
         }},
        {MenuImage::PageSetup,
         [](QPainter &p) {
             page(p);
             QPen margin = pen(blue);
             // A dotted blue rectangle inside the page marks the margins.
             margin.setStyle(Qt::DotLine);
             p.setPen(margin);
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(4.5, 4.5, 7, 9));
         }},
        {MenuImage::NextStep, [](QPainter &p) { arrow(p, {1.5, 8}, {15, 8}, blue, 4); }},
        {MenuImage::SaveAs,
         [](QPainter &p) {
             p.setPen(pen(QColor(20, 50, 110)));
             p.setBrush(blue);
             // The body of the disk with its top-right corner cut; a shutter box, a label box and
             // a dark slot in the shutter follow, all with the same dark blue line.
             p.drawPolygon(QPolygonF{{0.5, 0.5}, {13.5, 0.5}, {15.5, 2.5}, {15.5, 15.5}, {0.5, 15.5}});
             box(p, {3.5, 0.5, 9, 5}, QColor(200, 200, 210), QColor(20, 50, 110));
             box(p, {2.5, 8.5, 11, 7}, paper, QColor(20, 50, 110));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(20, 50, 110));
             p.drawRect(QRectF(9, 1.5, 2, 3));
         }},
        {MenuImage::Export,
         [](QPainter &p) {
             // A spreadsheet: green header row and a grid.
             box(p, {0.5, 1.5, 15, 13}, paper, green);
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             p.drawRect(QRectF(0.5, 1.5, 15, 3));
             p.setPen(pen(QColor(120, 180, 120)));
             for (qreal y = 7.5; y < 15; y += 3)
                 p.drawLine(QPointF(1, y), QPointF(15, y));
             for (qreal x = 5.5; x < 15; x += 5)
                 p.drawLine(QPointF(x, 4.5), QPointF(x, 14.5));
         }},
        {MenuImage::AutoConnect,
         [](QPainter &p) {
             // Searching: a magnifying glass.
             p.setPen(pen(QColor(120, 70, 30), 3));
             // The handle is drawn first, so the lens drawn next covers its inner end.
             p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
             p.setPen(pen(QColor(30, 60, 120), 1.8));
             p.setBrush(QColor(200, 225, 250));
             p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
         }},
        {MenuImage::Leader,
         [](QPainter &p) {
             p.setPen(pen(gray));
             // Gray axes, then a red line that rises from the left to a level near the top.
             p.drawPolyline(QPolygonF{{1.5, 1}, {1.5, 14.5}, {15, 14.5}});
             p.setPen(pen(red, 1.6));
             p.drawPolyline(QPolygonF{{2.5, 11}, {7, 11}, {8.5, 5}, {10.5, 3.5}, {14.5, 3}});
         }},
        {MenuImage::Exit,
         [](QPainter &p) {
             // A door with a yellow knob and a green arrow pointing out to the right.
             box(p, {1.5, 0.5, 8, 15}, QColor(150, 100, 60), QColor(90, 60, 30));
             p.setPen(Qt::NoPen);
             p.setBrush(yellow);
             p.drawEllipse(QPointF(7.5, 8.5), 0.9, 0.9);
             arrow(p, {8, 8}, {15.5, 8}, green, 2.2);
         }},
        {MenuImage::Online,
         [](QPainter &p) {
             p.setPen(pen(QColor(150, 110, 0)));
             p.setBrush(yellow);
             // A seven-point yellow lightning bolt.
             p.drawPolygon(QPolygonF{{9.5, 0.5}, {2.5, 9}, {7.5, 9}, {5.5, 15.5}, {13.5, 6}, {8.5, 6}, {11, 0.5}});
         }},
        {MenuImage::SelectNone, [](QPainter &p) { checkBox(p); }},
        {MenuImage::SelectAll,
         [](QPainter &p) {
             checkBox(p);
             p.setPen(pen(green, 2.2));
             // A green tick drawn inside the box.
             p.drawPolyline(QPolygonF{{4.5, 8}, {7, 11}, {12, 4.5}});
         }},
        {MenuImage::DateTime,
         [](QPainter &p) {
             p.setPen(pen(outline, 1.2));
             p.setBrush(paper);
             // A clock face with two hands from the centre, one straight up and one to the right.
             p.drawEllipse(QPointF(8, 8), 7, 7);
             p.setPen(pen(QColor(20, 20, 20), 1.5));
             p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
             p.drawLine(QPointF(8, 8), QPointF(11.5, 9.5));
         }},
        {MenuImage::RLow, [](QPainter &p) { calibrationPoint(p, u'R', false, blue); }},
        {MenuImage::RHigh, [](QPainter &p) { calibrationPoint(p, u'R', true, blue); }},
        {MenuImage::ILow, [](QPainter &p) { calibrationPoint(p, u'I', false, red); }},
        {MenuImage::IHigh, [](QPainter &p) { calibrationPoint(p, u'I', true, red); }},
        {MenuImage::ULow, [](QPainter &p) { calibrationPoint(p, u'U', false, green); }},
        {MenuImage::UHigh, [](QPainter &p) { calibrationPoint(p, u'U', true, green); }},
        {MenuImage::Timebase,
         [](QPainter &p) {
             // A square wave: the time-base signal.
             p.setPen(pen(outline, 1.5));
             p.drawPolyline(QPolygonF{{1, 12}, {4, 12}, {4, 4}, {8, 4}, {8, 12}, {12, 12}, {12, 4}, {15, 4}});
         }},
        {MenuImage::About,
         [](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(blue);
             // An information sign: a blue disc with a paper-coloured dot and bar cut into it.
             p.drawEllipse(QPointF(8, 8), 7.5, 7.5);
             p.setBrush(paper);
             p.drawEllipse(QPointF(8, 4.5), 1.4, 1.4);
             p.drawRect(QRectF(6.8, 7, 2.4, 6));
         }},
    };
    return all;
}

} // namespace

bool DrawMenuImage(QPainter &painter, int index)
{
    // An unknown index returns false without touching the painter.
    const auto picture = pictures().find(index);
    if (picture == pictures().end())
        return false;
    // Save and restore keep any pen, brush, font, composition or transform change a picture makes
    // from reaching the caller.
    painter.save();
    picture->second(painter);
    painter.restore();
    return true;
}
