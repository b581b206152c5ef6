// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

namespace melnix {

class MidiSongFile;

// melnix-tool midi info FILE | midi lyrics FILE; args are the words after
// "midi". Returns the process exit status.
int runMidiCommand(const std::vector<std::string>& args);
// Reads a MIDI song, or says on standard error why it cannot.
bool loadMidiSong(const std::string& path, MidiSongFile& song);

}  // namespace melnix
