// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

namespace melnix {

// melnix-tool lyrics align SONG LYRICS OUT [--format mlx|lrc|elrc]; args
// are the words after "align". Returns the process exit status.
int runAlignCommand(const std::vector<std::string>& args);

}  // namespace melnix
