#pragma once

#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>

// The numbers of the layout file "main.dsg" turned into window sizes and
// places. A course file can hold any int; each result is kept within what a
// window can take, so that a sum of a place and a size never overflows and a
// window stays small enough to be drawn.
namespace LayoutNumbers {

// The largest width or height of a window, panel or picture, and the largest
// distance of a place from its panel's corner. Wider than any screen.
constexpr int maxExtent = 8192;

// The smallest outer size of a window. A window of no width or height is
// never mapped, so a modal one would leave the learner nothing to close; this
// leaves room for its title bar and its close button.
constexpr int minWindowWidth = 320;
constexpr int minWindowHeight = 240;

// A width or height: 0 to maxExtent.
int extent(int value);
// A top or left: -maxExtent to maxExtent.
int position(int value);
// A window's outer width: minWindowWidth to maxExtent.
int outerWidth(int value);
// A window's outer height: minWindowHeight to maxExtent.
int outerHeight(int value);
// A framed window's outer width: the layout number + 6, as an outer width.
int windowWidth(int value);
// The translation window's text pane width for a window of the given outer
// width: half of it less 6, the division truncating toward zero; never below 0.
int textPaneWidth(int windowWidth);

// Where a window whose outer rectangle (frame included) is `frame` goes on a
// screen whose free area is `available`: moved as little as needed to lie
// wholly inside it. A window larger than the area gets its top-left corner,
// and so its title bar, into the area's top-left corner on that side.
QPoint keepOnScreen(const QRect &frame, const QRect &available);

// The size of a window that the layout makes `wanted` (its own size, without
// the `frame` that the window system draws around it) on a screen whose free
// area is `available`: cut, as little as needed, so that window and frame fit
// in the area. An empty area (no screen known) leaves `wanted` as it is.
QSize fitOnScreen(QSize wanted, QSize available, QSize frame);

// The sizes of two bands of a window that share `room` (its top and bottom
// panels its height, its left and right frame pictures its width beside the
// client area), asked for as `first` and `second`. Where both fit they are
// kept; else each keeps what it asked for up to half the room and the other
// takes the rest, so that both stay in the window.
QPair<int, int> bandSizes(int first, int second, int room);

// Where a button whose place is `wanted` goes on a panel of size `panel`:
// moved, as little as needed, so that at least half its width and half its
// height (all the panel has, when less) lie on the panel. A button drawn a
// little over its panel's edge stays where the layout put it; one put far
// off it comes back to where it can be clicked. Its size never changes.
QPoint keepReachable(const QRect &wanted, QSize panel);

} // namespace LayoutNumbers
