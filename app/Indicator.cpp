/*
 * Paints a fixed 14-pixel antialiased circle in the current colour. SetColor repaints and signals
 * only on a real change.
 */
#include "Indicator.h"

#include <QPainter>

TIndicator::TIndicator(QWidget *parent) : QWidget(parent)
{
    setFixedSize(14, 14);
}

void TIndicator::SetColor(const QColor &color)
{
    if (color == FColor)
        return;
    FColor = color;
    update();
    emit ColorChanged(color);
}

void TIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FColor);
    painter.drawEllipse(rect());
}
