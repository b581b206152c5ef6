// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the editor works on, owned by the program and lent to the window:
// the kept state and song list, the lyric, the transport, the MIDI song's
// notes, the editor's settings and how the user is asked and told.

#include <memory>

#include "common/record_array.h"
#include "editor/core/lyric_document.h"
#include "editor/editor_settings.h"
#include "midi/midi_types.h"
#include "playback/core/transport.h"
#include "songlist/state_file.h"
#include "ui/prompts.h"

namespace melnix {

struct EditorServices {
    // Without prompts the desktop's own boxes and dialogs ask. The settings
    // and the songs' keys are read from the data folder.
    explicit EditorServices(std::unique_ptr<Prompts> prompts = nullptr);
    ~EditorServices();
    EditorServices(const EditorServices&) = delete;
    EditorServices& operator=(const EditorServices&) = delete;

    std::unique_ptr<Prompts> prompts;
    AppState state;
    LyricDocument document;
    Transport transport;
    RecordArray<NoteSpan> notes{1000};
    EditorSettings settings;
};

}  // namespace melnix
