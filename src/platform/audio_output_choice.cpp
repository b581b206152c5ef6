// SPDX-License-Identifier: GPL-3.0-or-later
// Kept apart from the outputs' shared helpers: whatever calls this loads SDL.
#include <cstdlib>

#include "platform/audio_output.h"

namespace melnix {

std::unique_ptr<AudioOutput> createAudioOutput(std::string_view choice) {
    if (choice.empty() || choice == "sdl") return makeSdlAudioOutput();
    if (choice == "null") return makeNullAudioOutput();
    constexpr std::string_view kWavPrefix = "wav:";
    if (choice.substr(0, kWavPrefix.size()) == kWavPrefix && choice.size() > kWavPrefix.size())
        return makeWavAudioOutput(std::string(choice.substr(kWavPrefix.size())));
    return nullptr;
}

std::unique_ptr<AudioOutput> createAudioOutput() {
    const char* choice = std::getenv("MELNIX_AUDIO");
    return createAudioOutput(choice ? std::string_view(choice) : std::string_view());
}

}  // namespace melnix
