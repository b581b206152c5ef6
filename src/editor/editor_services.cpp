// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_services.h"

#include "common/paths.h"
#include "dialogs/desktop_prompts.h"
#include "platform/audio_output.h"
#include "playback/core/playback_settings.h"

namespace melnix {

EditorServices::EditorServices(std::unique_ptr<Prompts> p)
    : prompts(p ? std::move(p) : std::make_unique<DesktopPrompts>()) {
    settings.load();
    document.setLaterLinesFollow(settings.laterLinesFollow);
    transport.bindSettingsFile(dataFolder() + "/" + kPlaybackSettingsFileName);
    setAudioOutputDevice(settings.outputDevice);
}

EditorServices::~EditorServices() { transport.close(); }

}  // namespace melnix
