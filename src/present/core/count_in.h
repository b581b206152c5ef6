// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The count-in: after a long prelude or interlude the singer is shown when
// to come in. The coming line is on show through the gap already; from 4 s
// before it three dots stand above it, and one goes 2 s and 1 s before it,
// the last as it begins.

#include <cstdint>

#include "lyrics/lyric_sheet.h"

namespace melnix {

// A gap this long before a line (from the song's start, or from the end of
// the line before) is counted in.
constexpr int32_t kCountInGapCs = 500;
constexpr int kCountInDots = 3;
constexpr int32_t kCountInStepCs = 100;
// The dots show up this long before the line, all of them at first.
constexpr int32_t kCountInShownCs = 400;

// The dots beside line `line` at positionCs (1/100 s of song time): 0 when
// the line follows no long gap or the time is outside its count-in.
int countInDots(const LyricSheet& sheet, int line, int32_t positionCs);

}  // namespace melnix
