// SPDX-License-Identifier: GPL-3.0-or-later
// melnix-tool-media: the commands of melnix-tool that load FFmpeg's
// decoders, FluidSynth or the onset detector. melnix-tool hands them here
// with the command line as it came.

#include <string>
#include <vector>

#include "cli/align_command.h"
#include "cli/midi_render_command.h"
#include "cli/render_command.h"
#include "cli/tool_support.h"

int main(int argc, char** argv) {
    using namespace melnix;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) return usage();
    const std::vector<std::string> rest(args.begin() + 2, args.end());
    if (args[0] == "render") return runRenderCommand(std::vector<std::string>(args.begin() + 1, args.end()), makeAnySource);
    if (args[0] == "lyrics" && args[1] == "align") return runAlignCommand(rest);
    if (args[0] == "midi" && args[1] == "render") return runMidiRenderCommand(rest);
    return usage();
}
