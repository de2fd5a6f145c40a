/*
 * Paints the three 16 × 16 verdict pictures with QPainter onto transparent pixmaps and hands them
 * out as QIcons chosen by TVerdict.
 */
#include "VerdictIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int Size = 16;

QPixmap Canvas()
{
    QPixmap pixmap(Size, Size);
    // Filled transparent so that only the drawn shape shows and the corners around it stay
    // see-through.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap Good()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    // The 15-pixel circle is inset by half a pixel so that its antialiased edge stays inside the
    // 16-pixel canvas.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12, 5)}));
    return pixmap;
}

QPixmap Check()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 100, 0), 1));
    p.setBrush(QColor(240, 170, 0));
    p.drawPolygon(QPolygonF({QPointF(8, 0.5), QPointF(15.5, 15), QPointF(0.5, 15)}));
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
    p.drawPoint(QPointF(8, 12.8));
    return pixmap;
}

QPixmap NoCurve()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 7, 9, 2));
    return pixmap;
}

} // namespace

QIcon VerdictIcon(TVerdict verdict)
{
    // Drawn once: the list asks for them on every repaint.
    static const QIcon good(Good()), check(Check()), noCurve(NoCurve());
    switch (verdict) {
    case TVerdict::Good:
        return good;
    case TVerdict::Check:
        return check;
    case TVerdict::NoCurve:
        // NoCurve breaks out to the return after the switch, which also serves any value outside
        // the three cases.
        break;
    }
    return noCurve;
}
