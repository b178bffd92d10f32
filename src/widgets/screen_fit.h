#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Every top-level window keeps on its screen's work area (the screen less the panels), frame
// included: the main window covers it, dialogs lie inside it. The frame is the window manager's and
// becomes known only after the window is shown, so both are applied again once it is.
namespace screenfit {

// The work area of the screen the window is on, else of the primary screen; empty without a screen.
QRect workArea(const QWidget* window);

// The client geometry whose frame covers `area` exactly.
QRect coverGeometry(const QRect& area, const QMargins& frame);
// `window` (client geometry) moved and, where needed, shrunk so that with its frame it lies inside
// `area`.
QRect insideGeometry(const QRect& window, const QMargins& frame, const QRect& area);

// The main window: a fixed size, its frame over the work area.
void coverWorkArea(QWidget* window);
// Dialogs: moved, and shrunk when larger, so that they lie inside the work area.
void keepInside(QWidget* window);

} // namespace screenfit
