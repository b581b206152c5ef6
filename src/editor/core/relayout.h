// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One child's rectangle after the owner's client area went from w0 x h0 to
// w1 x h1, around a stretch rectangle (empty: everything scales).

#include "common/int_rect.h"

namespace melnix {

IntRect relayoutRect(const IntRect& child, const IntRect& stretch, int w0, int h0, int w1, int h1);

// Where the boundary between two areas that both grow with the window goes
// (base: where it lies at the window's first size): the area above takes
// percentAbove of a growth, and takes all of a shrink.
int splitGrowth(int base, int grownBy, int percentAbove);

}  // namespace melnix
