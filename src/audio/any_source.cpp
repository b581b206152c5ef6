// SPDX-License-Identifier: GPL-3.0-or-later
// Kept apart from the WAV and MP3 readers: whatever calls this loads FFmpeg.
#include "audio/ffmpeg_source.h"
#include "audio/source_factory.h"

namespace melnix {

std::unique_ptr<AudioSource> makeAnySource(WaveSourceKind kind, AudioStreamConfig& config) {
    if (kind == WaveSourceKind::Decoded) return std::make_unique<FfmpegSource>(config);
    return makeFileSource(kind, config);
}

}  // namespace melnix
