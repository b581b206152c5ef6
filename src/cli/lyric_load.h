// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "lyrics/lyric_sheet.h"

namespace melnix {

// A song file gives its tail block; any other file is read as a lyric file.
// Damage that still leaves a lyric is told on standard error; false with
// the reason in error when there is none.
bool loadAnyLyric(const std::string& path, LyricSheet& sheet, std::string& error);

}  // namespace melnix
