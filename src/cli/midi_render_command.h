// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

namespace melnix {

// melnix-tool midi render SONG OUT.WAV [--tempo PERCENT] [--from MS] [--key -6..6]; args are the words after
// "render". Returns the process exit status.
int runMidiRenderCommand(const std::vector<std::string>& args);

}  // namespace melnix
