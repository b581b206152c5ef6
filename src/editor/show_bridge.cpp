// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/show_bridge.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "dialogs/help_dialog.h"
#include "dialogs/song_list_dialog.h"
#include "editor/core/lyric_document.h"
#include "editor/layout_snapshot.h"
#include "playback/core/transport.h"
#include "present/closing_texts.h"
#include "present/core/picture_scrambler.h"
#include "present/picture_window.h"
#include "present/subtitle_window.h"
#include "songlist/media_kind.h"
#include "songlist/song_session.h"
#include "songlist/state_file.h"
#include "ui/command_event.h"
#include "ui/prompts.h"

namespace melnix {

ShowBridge::ShowBridge(QWidget& window, Prompts& prompts, AppState& state, LyricDocument& document,
                       SongSession& session, Transport& transport, SubtitleWindow& subtitle, LayoutSnapshot& layout,
                       PictureScrambler& scrambler, ShowQueries queries)
    : window_(window),
      prompts_(prompts),
      state_(state),
      document_(document),
      session_(session),
      transport_(transport),
      subtitle_(subtitle),
      layout_(layout),
      scrambler_(scrambler),
      queries_(std::move(queries)),
      presentation_(std::make_unique<Presentation>(*this)) {}

bool ShowBridge::playing() const { return transport_.playState() == PlayState::Playing; }

ShowBridge::~ShowBridge() { presentation_.reset(); }

void ShowBridge::present() {
    if (presentation_->running() || queries_.editing()) return;
    if (state_.list.current.songPath.empty() || !transport_.hasEngine()) return;
    emit entering();
    useSongBackground();
    presentation_->enter();
    if (!playing()) emit playAsked();
}

void ShowBridge::requestShow(bool automatic) {
    automatic_ = automatic;
    if (playing()) {
        present();
    } else if (transport_.hasEngine()) {
        // A hosted player is still loading: the show waits for it to play.
        presentWhenPlaying_ = true;
    }
}

void ShowBridge::leave() {
    if (!presentation_->running()) return;
    presentation_->leave();
}

void ShowBridge::presentByUser() {
    automatic_ = false;
    present();
}

void ShowBridge::backToEditor() {
    automatic_ = false;
    leave();
}

void ShowBridge::escape() {
    if (automatic_ && presentation_->running()) {
        exitProgram();
        return;
    }
    leave();
}

// Each song shows its own background, the program's pictures when it has none.
void ShowBridge::useSongBackground() {
    BackgroundMediaList& background = state_.background;
    background.entries.clear();
    background.setFromSpec(state_.list.current.pictureList);
}

void ShowBridge::songStarted() {
    if (!presentWhenPlaying_) return;
    presentWhenPlaying_ = false;
    QMetaObject::invokeMethod(this, &ShowBridge::startRequested, Qt::QueuedConnection);
}

void ShowBridge::startRequested() {
    if (playing()) {
        present();
    } else if (transport_.hasEngine()) {
        presentWhenPlaying_ = true;
    }
}

bool ShowBridge::songEndedInShow() {
    if (!presentation_->running()) return false;
    if (showGoesOn()) return true;
    // The show stops for the ordinary handling and comes back with the song after.
    leave();
    presentWhenPlaying_ = true;
    return false;
}

bool ShowBridge::showGoesOn() {
    if (presentation_->kind() != Presentation::Kind::Pictures || document_.modified()) return false;
    SongList& list = state_.list;
    const int next = queries_.nextSongIndex();
    if (next < 0) return false;
    const SongEntry& song = *list.at(next);
    if (mediaKind(song.songPath, MediaTable::Audio) == 0) return false;
    if (song.pictureList.size() >= kMinBackgroundSpec &&
        mediaKind(song.pictureList.substr(0, song.pictureList.find('|')), MediaTable::Picture) == 0)
        return false;
    document_.sheet().clearLines();
    emit lyricCleared();
    list.selectSong(next);
    useSongBackground();
    emit nextSongChosen();
    presentation_->songChanged();
    return true;
}

void ShowBridge::togglePause() {
    if (playing()) {
        emit pauseAsked();
        presentation_->setUserPaused(true);
    } else {
        presentation_->setUserPaused(false);
        emit playAsked();
    }
}

void ShowBridge::restartSong() {
    if (playing()) emit pauseAsked();
    emit seekAsked(0);
    presentation_->setUserPaused(false);
    emit playAsked();
}

// The song list over the paused show; the show comes back with the song chosen.
void ShowBridge::chooseSong() {
    runOutsideShow([this] { emit songListAsked(); });
}

void ShowBridge::runOutsideShow(const std::function<void()>& work) {
    const bool automatic = automatic_;
    const bool wasRunning = presentation_->running();
    leave();
    if (playing()) emit pauseAsked();
    work();
    if (!playing()) emit playAsked();
    if (wasRunning) requestShow(automatic);
}

void ShowBridge::exitProgram() {
    leave();
    window_.close();
}

void ShowBridge::otherPictures() {
    AppState& state = state_;
    SongEntry& song = state.list.current;
    if (!chooseBackgroundFor(song, state, &window_, prompts_, &scrambler_)) return;
    const int entry = state.list.findSong(song.songPath);
    if (entry >= 0) state.list.at(entry)->pictureList = song.pictureList;
    session_.dropDemoMarker();
    state.background.setFromSpec(song.pictureList);
    state.background.index = 0;
    PictureWindow* pictures = presentation_->pictureWindow();
    if (!state.background.entries.empty() &&
        mediaKind(state.background.entries.front(), MediaTable::Picture) > 0 && pictures) {
        pictures->loadNow(state.background.entries.front());
        pictures->startTransition(0);
        state.background.index = state.background.entries.size() > 1 ? 1 : 0;
        pictures->loadInBackground(state.background.entries[static_cast<size_t>(state.background.index)]);
    } else {
        leave();
    }
}

void ShowBridge::showHelpDialog() {
    HelpDialog help(&window_, [this] { prompts_.about(&window_); });
    prompts_.runDialog(help);
}

QWidget* ShowBridge::stage() { return &window_; }
Transport& ShowBridge::showTransport() { return transport_; }
LyricSheet& ShowBridge::showSheet() { return document_.sheet(); }
SubtitleWindow& ShowBridge::showSubtitle() { return subtitle_; }
QString ShowBridge::showSubtitleFace() { return queries_.subtitleFace(); }
BackgroundMediaList& ShowBridge::showBackground() { return state_.background; }
QWidget* ShowBridge::songVideo() { return queries_.songVideo(); }
void ShowBridge::resumeSong() { emit playAsked(); }
QString ShowBridge::closingText(int index) { return melnix::closingText(index, !document_.sheet().empty()); }
EffectSelection* ShowBridge::showEffects() { return &state_.effectSelected; }
int32_t* ShowBridge::showSmoothness() { return &state_.transitionSmoothness; }

void ShowBridge::hideEditor() {
    subtitle_.hide();
    layout_.HideAll(&window_);
}

void ShowBridge::restoreEditor() { emit editorReturned(); }

}  // namespace melnix
