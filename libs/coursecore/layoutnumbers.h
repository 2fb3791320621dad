#pragma once

// The numbers of the layout file "main.dsg" turned into window sizes and
// places. A course file can hold any int; each result is kept within what a
// window can take, so that a sum of a place and a size never overflows and a
// window stays small enough to be drawn.
namespace LayoutNumbers {

// The largest width or height of a window, panel or picture, and the largest
// distance of a place from its panel's corner. Wider than any screen.
constexpr int maxExtent = 8192;

// A width or height: 0 to maxExtent.
int extent(int value);
// A top or left: -maxExtent to maxExtent.
int position(int value);
// A framed window's outer width: the layout number + 6, as an extent.
int windowWidth(int value);
// The translation window's text pane width for a window of the given outer
// width: half of it less 6, the division truncating toward zero; never below 0.
int textPaneWidth(int windowWidth);

} // namespace LayoutNumbers
