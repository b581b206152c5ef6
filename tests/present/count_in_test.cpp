// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/core/count_in.h"

#include <gtest/gtest.h>

namespace melnix {
namespace {

LyricSheet twoLines(int32_t firstStart, int32_t secondStart) {
    LyricSheet sheet;
    sheet.addLine({firstStart, 0, "ab", {0, 50, 100}, 100});  // sung for 1 s
    sheet.addLine({secondStart, 0, "cd", {0, 50, 100}, 100});
    return sheet;
}

TEST(CountIn, DotsGoOneASecondAfterALongGapOnly) {
    const struct {
        const char* name;
        int32_t firstStart, secondStart;
        int line;
        int32_t at;
        int dots;
    } cases[] = {
        {"a prelude of 8 s: all dots 4 s before", 800, 2000, 0, 400, 3},
        {"just over 2 s before", 800, 2000, 0, 599, 3},
        {"2 s before: one has gone", 800, 2000, 0, 600, 2},
        {"1.5 s before", 800, 2000, 0, 650, 2},
        {"the last second", 800, 2000, 0, 750, 1},
        {"the line begins: none", 800, 2000, 0, 800, 0},
        {"earlier than 4 s before: none yet", 800, 2000, 0, 399, 0},
        {"a prelude just under 5 s: none", 499, 2000, 0, 300, 0},
        {"an interlude of 5 s after the first line's end", 100, 700, 1, 500, 2},
        {"an interlude of 4 s: none", 100, 600, 1, 500, 0},
        {"no such line", 800, 2000, 2, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countInDots(twoLines(c.firstStart, c.secondStart), c.line, c.at), c.dots);
    }
}

}  // namespace
}  // namespace melnix
