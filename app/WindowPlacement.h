// Where a window recalled from the settings file goes: whole, or as much of
// it as fits, on a screen the desktop has now. A position saved on a screen
// that is gone, or absurd numbers edited into the file, would otherwise
// put the window where nobody sees it, run after run.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

// `wanted`: the frame's top-left corner and the client size, as the settings
// store keeps them. `screens`: the available area of each screen, the
// primary one first. `minimum`: the smallest client size. `frame`: what
// the window frame adds around the client area.
//
// The window keeps its screen (the one showing most of it, else the
// primary); its size is cut to that screen but never below `minimum`, and
// it is moved the least that brings it whole onto the screen, its title bar
// first. A window that already fits is left as it is.
QRect PlaceOnScreens(const QRect &wanted, const QList<QRect> &screens, const QSize &minimum,
                     const QMargins &frame = {});
