// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which reader a song's sound comes from. The readers are chosen through a
// factory so that a program that plays only WAV and MP3 songs (the command
// line's render) does not load FFmpeg's libraries.

#include <memory>

#include "audio/audio_source.h"

namespace melnix {

enum class WaveSourceKind { Wav, Mpeg, Decoded };

using SourceFactory = std::unique_ptr<AudioSource> (*)(WaveSourceKind, AudioStreamConfig&);

// WAV and MP3 only; null for a kind FFmpeg decodes.
std::unique_ptr<AudioSource> makeFileSource(WaveSourceKind kind, AudioStreamConfig& config);
// Every kind.
std::unique_ptr<AudioSource> makeAnySource(WaveSourceKind kind, AudioStreamConfig& config);

}  // namespace melnix
