// SPDX-License-Identifier: GPL-3.0-or-later
// melnix-tool midi render: how a MIDI song sounds, through FluidSynth into a
// WAV file. A file of its own: only melnix-tool-media loads the synthesizer.

#include "cli/midi_render_command.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "cli/midi_command.h"
#include "cli/tool_support.h"
#include "common/auto_reset_event.h"
#include "common/safe_save.h"
#include "midi/midi_song_file.h"
#include "midi/midi_stream_player.h"
#include "platform/audio_output.h"
#include "platform/midi_stream_device.h"

namespace melnix {
namespace {

constexpr int kSlowestTempoPercent = 1000;
constexpr auto kTailPoll = std::chrono::milliseconds(5);
constexpr int kTailPolls = 2000;  // 10 s

// Plays the song through the player and the synthesizer into a WAV file, as
// fast as the machine renders.
}  // namespace

int runMidiRenderCommand(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    const std::string& path = args[0];
    const std::string& out = args[1];
    int tempoPercent = 100;
    int fromMs = 0;
    int key = 0;
    for (size_t i = 2; i < args.size(); ++i) {
        if (i + 1 >= args.size()) return usage();
        if (args[i] == "--tempo" && parseNumber(args[i + 1], 1, kSlowestTempoPercent, tempoPercent)) {
            ++i;
        } else if (args[i] == "--key" && parseKey(args[i + 1], key)) {
            ++i;
        } else if (args[i] == "--from" && parseNumber(args[i + 1], 0, 0x7FFFFFFF, fromMs)) {
            ++i;
        } else {
            return usage();
        }
    }
    const std::string soundfont = findSoundfont();
    if (soundfont.empty())
        return fail("no General MIDI soundfont (install fluid-soundfont-gm or set MELNIX_SOUNDFONT to one)");

    {
        MidiSongFile probe;
        if (!loadMidiSong(path, probe)) return kExitFailed;
        if (probe.songLengthMs - fromMs > kMaxRenderedSongMs)
            return fail(path + ": the song claims " + std::to_string(probe.songLengthMs / 60000) +
                        " minutes; songs of at most " + std::to_string(kMaxRenderedSongMs / 60000) +
                        " minutes are rendered");
    }
    if (sameFile(path, out)) return fail(out + ": this is the song itself; choose another name for the output");
    // Written under a temporary name and renamed over the output only when whole.
    SafeSave save;
    if (!save.begin(out)) return fail(out + ": the folder cannot be written (" + std::strerror(save.lastErrno()) + ")");
    AutoResetEvent ended;
    MidiStreamDevice* device = nullptr;
    AudioOutput* wav = nullptr;
    MidiStreamPlayer player([&ended] { ended.set(); }, {}, [&] {
        auto output = makeWavAudioOutput(save.tempPath());
        wav = output.get();
        auto d = makeFluidSynthMidiDevice(soundfont, std::move(output));
        device = d.get();
        return d;
    });
    if (!player.Open(path, nullptr)) return fail(path + ": the song cannot be played (a track is damaged at its start)");
    if (!player.DeviceOpen())
        return fail(out + ": the synthesizer cannot start (" + soundfont + " unreadable, or the file cannot be written)");
    player.SetTempoPercent(tempoPercent);
    player.SetKey(key);
    if (!player.Play(fromMs)) {
        player.Close();
        return fail(path + ": --from " + std::to_string(fromMs) + " lies beyond the song");
    }
    waitForRenderedEnd(player, ended);
    // The last notes ring out before the file is closed (for as long as a
    // few seconds of song; a damaged stream may never fall quiet).
    for (int i = 0; i < kTailPolls && !device->idle(); ++i) std::this_thread::sleep_for(kTailPoll);
    const int32_t length = player.songLengthMs;
    // The synthesizer and its output go with the player.
    const std::string failure = wav ? wav->failure() : std::string();
    player.Close();
    if (!failure.empty()) return fail(out + ": the output cannot be written (" + failure + ")");
    if (!save.commit()) return fail(out + ": the output cannot be written (" + std::strerror(save.lastErrno()) + ")");
    std::printf("length_ms=%d\n", length);
    return kExitOk;
}

}  // namespace melnix
