// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/mp3_source.h"
#include "audio/source_factory.h"
#include "audio/wav_source.h"

namespace melnix {

std::unique_ptr<AudioSource> makeFileSource(WaveSourceKind kind, AudioStreamConfig& config) {
    switch (kind) {
        case WaveSourceKind::Wav: return std::make_unique<WavSource>(config);
        case WaveSourceKind::Mpeg: return std::make_unique<Mp3Source>(config);
        case WaveSourceKind::Decoded: break;
    }
    return nullptr;
}

}  // namespace melnix
