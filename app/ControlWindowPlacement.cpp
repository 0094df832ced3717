/*
 * Chooses where the control window goes: to the right of the main window, else to its left, else
 * over its free strip, else in compact form at the screen's left edge.
 */
#include "app/ControlWindowPlacement.h"

#include <algorithm>

namespace kv::app {
namespace {

// The top that keeps a window of `height` on the screen, as near `wanted` as it can.
int TopOnScreen(const QRect& screen, int wanted, int height) {
    // bottom() is the last row, so on a screen spanning rows 0 to 1079 a 400-high window gets a
    // top of at most 680; max then keeps it from going above the screen's top.
    return std::max(screen.top(), std::min(wanted, screen.bottom() + 1 - height));
}

}  // namespace

ControlWindowPlace PlaceControlWindow(const QRect& screen, const QRect& window, QSize full,
                                      QSize compact) {
    const int top = TopOnScreen(screen, window.top(), full.height());
    const int rightOfWindow = window.right() + 1 + kControlWindowGap;
    if (rightOfWindow + full.width() <= screen.right() + 1) {
        return {{rightOfWindow, top}, false};
    }
    const int leftOfWindow = window.left() - kControlWindowGap - full.width();
    if (leftOfWindow >= screen.left()) {
        return {{leftOfWindow, top}, false};
    }
    const int freeRight = window.left() + kMainWindowFreeLeftStrip;
    if (screen.left() + full.width() <= freeRight) {
        return {{screen.left(), top}, false};
    }
    return {{screen.left(), TopOnScreen(screen, window.top(), compact.height())}, true};
}

}  // namespace kv::app
