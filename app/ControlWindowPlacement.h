#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kv::app {

// The main window's own strip at its left edge that holds no control: the
// remote's picture (and every control after it) starts this far in.
inline constexpr int kMainWindowFreeLeftStrip = 146;
// Room between the main window and the control window beside it.
inline constexpr int kControlWindowGap = 12;

struct ControlWindowPlace {
    QPoint topLeft;
    bool collapsed = false;  // shown in its compact form
};

// Where the virtual remote's control window goes so that it covers none of
// the main window's controls (the main window has no frame and cannot be
// moved out from under it): beside the window when the screen has room,
// else over the window's free left strip, else in its compact form at the
// screen's left edge. `window` is where the main window is (or will be,
// during the splash); `full` and `compact` are the control window's sizes
// in its two forms.
ControlWindowPlace PlaceControlWindow(const QRect& screen, const QRect& window, QSize full,
                                      QSize compact);

}  // namespace kv::app
