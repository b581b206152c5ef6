// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/core/count_in.h"

#include <algorithm>

namespace melnix {

int countInDots(const LyricSheet& sheet, int line, int32_t positionCs) {
    const LyricLine* l = sheet.lineAt(line);
    if (!l) return 0;
    const LyricLine* before = line > 0 ? sheet.lineAt(line - 1) : nullptr;
    const int32_t gapFrom = before ? before->endTime() : 0;
    if (l->startTime - gapFrom < kCountInGapCs) return 0;
    const int32_t left = l->startTime - positionCs;
    if (left <= 0 || left > kCountInShownCs) return 0;
    // One goes 2 s and 1 s before the line, the last as it begins.
    return std::min(kCountInDots, static_cast<int>((left + kCountInStepCs - 1) / kCountInStepCs));
}

}  // namespace melnix
