/*
 * Renders every index from 0 to Count − 1 once, at construction, into antialiased transparent
 * pixmaps; Image hands them out, and indexes without a picture stay fully transparent.
 */
#include "MenuImages.h"

#include <QPainter>

TMenuImages::TMenuImages()
{
    FImages.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        QPixmap image(Width, Height);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawMenuImage(painter, i);
        painter.end();
        FImages.append(image);
    }
}

QPixmap TMenuImages::Image(int index) const
{
    if (index < 0 || index >= FImages.size()) {
        QPixmap empty(Width, Height);
        empty.fill(Qt::transparent);
        return empty;
    }
    return FImages.at(index);
}
