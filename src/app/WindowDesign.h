#pragma once
// Design sizes of the main window, in pixels.
#include <QSize>

namespace WindowDesign {
// The client area as designed, status bar included.
inline constexpr QSize ClientSize{1064, 649};
// Limits of the outer window, frame included.
inline constexpr QSize OuterMinimum{1075, 675};
inline constexpr QSize OuterMaximum{1080, 800};
// The frame the limits were drawn for (a 1080-wide window holds a 1064-wide
// client): client limits are the outer ones less this frame.
inline constexpr QSize DesignFrame{16, 39};
inline constexpr QSize PageControlSize{1036, 453};
inline constexpr int StatusBarHeight = 28;
} // namespace WindowDesign
