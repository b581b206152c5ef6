// SPDX-License-Identifier: GPL-3.0-or-later
// How the editor window's parts are connected: what each part announces and
// what the others do then, and the few refreshes the window runs itself.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "dialogs/track_dialog.h"
#include "editor/editor_controls.h"
#include "editor/editor_dialog.h"
#include "editor/editor_keys.h"
#include "editor/hint_strip.h"
#include "editor/key_control.h"
#include "editor/line_display.h"
#include "editor/line_editor.h"
#include "editor/lyric_files.h"
#include "editor/show_bridge.h"
#include "editor/song_clock.h"
#include "editor/song_switch.h"
#include "editor/timeline_view.h"
#include "editor/transport_panel.h"
#include "editor/window_menu.h"
#include "platform/desktop_media_controls.h"
#include "platform/wave_in_capture.h"
#include "playback/core/midi_song_engine.h"
#include "present/subtitle_window.h"
#include "ui/app_icons.h"
#include "ui/command_event.h"

namespace melnix {

void EditorDialog::connectButtons() {
    // After a button's action the resume timer is off and the pause button
    // has the focus back.
    auto onClick = [this](int id, auto fn) {
        connect(controls_->button(id), &QAbstractButton::clicked, this, [this, fn] {
            panel_->stopResume();
            fn();
            editor_->buttonAction();
        });
    };
    onClick(idPause, [this] { panel_->playOrPause(); });
    onClick(idSave, [this] { files_->save(); });
    onClick(idImport, [this] { files_->import(); });
    onClick(idOpenFile, [this] { files_->openSongFile(); });
    onClick(idOpenList, [this] { files_->openSongList(); });
    onClick(idMute, [this] { panel_->toggleMute(); });
    onClick(idVocal, [this] { panel_->toggleVocal(); });
    onClick(idHelp, [this] { show_->showHelpDialog(); });
    connect(controls_->button(idExit), &QAbstractButton::clicked, this, [this] { close(); });
    const std::pair<int, ViewButton> views[] = {{idViewLeftFar, ViewButton::FarLeft},
                                                 {idViewLeft, ViewButton::Left},
                                                 {idViewRight, ViewButton::Right},
                                                 {idViewRightFar, ViewButton::FarRight}};
    for (const auto& [id, b] : views) {
        connect(controls_->button(id), &QAbstractButton::clicked, this, [this, b = b] {
            timeline_->viewButton(b);
            editor_->buttonAction();
        });
    }
    connect(controls_->hints(), &QCheckBox::toggled, this, [this](bool on) { state_.showHints = on ? 1 : 0; });
    connect(controls_->button(idPresent), &QAbstractButton::clicked, this, [this] {
        panel_->stopResume();
        show_->presentByUser();
    });
    connect(controls_->button(idTracks), &QAbstractButton::clicked, this, [this] {
        panel_->stopResume();
        // After OK the player has rebuilt the note list (muted tracks left it).
        auto* midi = dynamic_cast<MidiSongEngine*>(transport_.engine());
        if (midi && midi->player().RunTrackDialog([this](MidiStreamPlayer& p) { return TrackDialog::run(this, p); }))
            timeline_->redraw();
        editor_->buttonAction();
    });
}

void EditorDialog::connectClock() {
    // The line and the time line follow the clock.
    connect(clock_.get(), &SongClock::started, this, [this](int units) {
        lines_->restartClosingTexts();
        timeline_->clockStarted(units);
    });
    connect(clock_.get(), &SongClock::stepped, this, [this](int units) {
        if (!timeline_->keepsLine()) lines_->showAt(units);
        timeline_->clockStep(units);
    });
}

void EditorDialog::connectFiles() {
    LyricFiles* files = files_.get();
    connect(files, &LyricFiles::songClosing, this, [this] { clock_->stop(); });
    connect(files, &LyricFiles::songReopened, this, &EditorDialog::songReopened);
    connect(files, &LyricFiles::pauseAsked, panel_.get(), &TransportPanel::pause);
    connect(files, &LyricFiles::playAsked, panel_.get(), &TransportPanel::play);
    connect(files, &LyricFiles::hint, this, [this](const QString& text) { hints_->flash(text); });
}

void EditorDialog::connectSongs() {
    SongSwitch* songs = songs_.get();
    connect(songs, &SongSwitch::songStopping, this, [this] { clock_->stop(); });
    connect(songs, &SongSwitch::songPlaying, panel_.get(), &TransportPanel::started);
    connect(songs, &SongSwitch::songShown, this, &EditorDialog::showOpenedSong);
    connect(songs, &SongSwitch::areasChanged, this, [this] {
        computeAreas();
        placeSubtitle();
    });
    connect(songs, &SongSwitch::lyricRedrawn, this, [this] { lines_->invalidate(); });
    connect(songs, &SongSwitch::lyricCleared, this, [this] { editor_->refillLineList(); });
    connect(songs, &SongSwitch::captureChanged, this, [this](WaveInCapture* capture) {
        timeline_->setLevelsByCapture(capture != nullptr);
        clock_->setCapture(capture);
    });
}

void EditorDialog::connectShow() {
    ShowBridge* show = show_.get();
    connect(show, &ShowBridge::entering, this, [this] { clock_->stop(); });
    connect(show, &ShowBridge::playAsked, panel_.get(), &TransportPanel::play);
    connect(show, &ShowBridge::pauseAsked, panel_.get(), &TransportPanel::pause);
    connect(show, &ShowBridge::seekAsked, panel_.get(), &TransportPanel::seek);
    connect(show, &ShowBridge::lyricCleared, this, [this] { editor_->refillLineList(); });
    connect(show, &ShowBridge::nextSongChosen, this, [this] { songs_->openSelectedSong(true); });
    connect(show, &ShowBridge::songListAsked, files_.get(), &LyricFiles::openSongList);
    connect(show, &ShowBridge::editorReturned, this, &EditorDialog::editorReturned);
}

void EditorDialog::connectMediaControls() {
    // The title is the file's name, read once per song.
    auto title = [path = std::string(), name = QString()](const std::string& song) mutable {
        if (song != path) {
            path = song;
            name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(song))).completeBaseName();
        }
        return name;
    };
    mediaControls_ = new DesktopMediaControls(
        [this, title]() mutable {
            MediaState s;
            const std::string& song = state_.list.current.songPath;
            s.hasSong = transport_.hasEngine() && !song.empty();
            if (!s.hasSong) return s;
            s.playing = transport_.playState() == PlayState::Playing;
            s.positionUs = int64_t{transport_.positionUnits() / transport_.timeScale()} * 10'000;
            s.lengthUs = int64_t{transport_.lengthCs()} * 10'000;
            s.title = title(song);
            s.path = QFile::decodeName(QByteArray::fromStdString(song));
            s.canGoNext = songs_->nextSongIndex() >= 0;
            return s;
        },
        this);
    // A line being edited holds the song where it is.
    auto when = [this](auto fn) {
        return [this, fn] {
            if (editor_->mode() == EditMode::None && transport_.hasEngine()) fn();
        };
    };
    DesktopMediaControls* c = mediaControls_;
    connect(c, &DesktopMediaControls::playAsked, this, when([this] { panel_->play(); }));
    connect(c, &DesktopMediaControls::pauseAsked, this, when([this] { panel_->pause(); }));
    connect(c, &DesktopMediaControls::stopAsked, this, when([this] { panel_->pause(); }));
    connect(c, &DesktopMediaControls::playPauseAsked, this, when([this] { panel_->playOrPause(); }));
    connect(c, &DesktopMediaControls::nextAsked, this, when([this] { openNextSongAsked(); }));
    connect(c, &DesktopMediaControls::positionAsked, this, [this](int64_t us) {
        if (editor_->mode() != EditMode::None || !transport_.hasEngine()) return;
        panel_->seek(static_cast<int>(us / 10'000) * transport_.timeScale());
    });
    connect(c, &DesktopMediaControls::raiseAsked, this, [this] {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    });
    connect(c, &DesktopMediaControls::quitAsked, this, &QWidget::close);
}

void EditorDialog::openNextSongAsked() {
    if (editor_->mode() != EditMode::None || !files_->confirmUnsavedLyrics()) return;
    songs_->openNextSong();
}

void EditorDialog::editorReturned() {
    relayout();
    lines_->invalidate();
    subtitle_->setPaused(false);
    update();
    activateWindow();
    if (panel_->playing()) {
        controls_->pauseButton()->setFocus();
        restartClockLater();
    } else {
        // Paused in the show, the song stands where the show left it: the
        // clock, the line and the time line show that, not where the editor
        // last looked.
        const int units = transport_.positionUnits();
        clock_->showPosition(units);
        lines_->showAt(units);
        timeline_->followSeek(units);
        editor_->updateActionButtons();
    }
}

void EditorDialog::restartClockLater() {
    QMetaObject::invokeMethod(clock_.get(), &SongClock::start, Qt::QueuedConnection);
}

void EditorDialog::showOpenedSong() {
    panel_->updateSpeedRadios();
    editor_->refillLineList();
    lines_->invalidate();
    timeline_->setViewOrigin(0);
    update();
}

void EditorDialog::computeAreas() {
    timeline_->layout(rect(), controls_->control(idSeparator)->geometry(), controls_->control(idPresent)->y(),
                      QSize(transport_.videoWidth(), transport_.videoHeight()));
    songs_->placeVideo(timeline_->videoRect());
}

void EditorDialog::connectPanel() {
    TransportPanel* panel = panel_.get();
    connect(panel, &TransportPanel::buttonActed, this, [this] { editor_->buttonAction(); });
    connect(panel, &TransportPanel::actionsMayChange, this, [this] { editor_->updateActionButtons(); });
    connect(panel, &TransportPanel::songStarted, this, [this](int units) {
        clock_->showPosition(units);
        editor_->songStarted();
    });
    connect(panel, &TransportPanel::playStarted, this, [this] { show_->songStarted(); });
    connect(panel, &TransportPanel::clockRestartAsked, this, &EditorDialog::restartClockLater);
    connect(panel, &TransportPanel::seeked, this, [this](int units) {
        editor_->updateActionButtons();
        clock_->showPosition(units);
        lines_->showAt(units);
    });
    connect(panel, &TransportPanel::seekFailed, this, [this] { songs_->songEnded(); });
    connect(panel, &TransportPanel::sliderMoved, this, [this](int units) { timeline_->followSeek(units); });
    connect(panel, &TransportPanel::songSettingsShown, this, [this] {
        if (key_) key_->refresh();
    });
    connect(panel, &TransportPanel::doubleScaleToggled, this, [this](bool on) {
        const int cs = transport_.positionUnits() / transport_.timeScale();
        transport_.setTimeScale(on ? 2 : 1);
        timeline_->setViewOrigin(cs * transport_.timeScale());
        // Positions already drawn were in the old scale.
        if (clock_->running()) timeline_->clockStarted(transport_.positionUnits());
        update();
    });
    connect(panel, &TransportPanel::rulerClicked, this, [this] {
        timeline_->setRulerMode(!timeline_->rulerMode());
        controls_->setButtonIcon(idRuler, timeline_->rulerMode() ? kIconRuler : kIconWaveform);
        // The clock starts again in the new mode.
        panel_->restartPlay();
        update();
    });
}

void EditorDialog::connectLineEditor() {
    LineEditor* e = editor_.get();
    TransportPanel* panel = panel_.get();
    connect(e, &LineEditor::seekAsked, panel, &TransportPanel::seek);
    connect(e, &LineEditor::playAsked, panel, &TransportPanel::play);
    connect(e, &LineEditor::pauseAsked, panel, &TransportPanel::pause);
    connect(e, &LineEditor::resumeLaterAsked, panel, &TransportPanel::resumeLater);
    connect(e, &LineEditor::resumeCancelled, panel, &TransportPanel::stopResume);
    connect(e, &LineEditor::slowReplayAsked, panel, &TransportPanel::startSlowReplay);
    connect(e, &LineEditor::slowReplayEnded, panel, &TransportPanel::endSlowReplay);
    connect(e, &LineEditor::viewOriginAsked, this, [this](int units) { timeline_->setViewOrigin(units); });
    connect(e, &LineEditor::lyricRedrawn, this, [this] { lines_->invalidate(); });
    connect(e, &LineEditor::lineListRefilled, this, [this] { files_->updateSaveButton(); });
    connect(e, &LineEditor::hint, this, [this](const QString& text) { hints_->flash(text); });
}

void EditorDialog::connectMenu() {
    connect(menu_, &WindowMenu::undoAsked, this, [this] { undo(); });
    connect(menu_, &WindowMenu::redoAsked, this, [this] { redo(); });
    connect(menu_, &WindowMenu::shiftAsked, this, &EditorDialog::askShift);
    connect(menu_, &WindowMenu::laterLinesFollowChosen, this, &EditorDialog::setLaterLinesFollow);
    connect(menu_, &WindowMenu::syncKeyChosen, this, &EditorDialog::setSyncKey);
    connect(menu_, &WindowMenu::closeAsked, this, &QWidget::close);
    connect(menu_, &WindowMenu::aboutAsked, this, [this] { systemCommand(kSysAbout); });
    connect(menu_, &WindowMenu::subtitleFontAsked, this, [this] { systemCommand(kSysSubtitleFont); });
    connect(menu_, &WindowMenu::videoExportAsked, this, &EditorDialog::exportVideo);
    connect(menu_, &WindowMenu::cdgExportAsked, this, &EditorDialog::exportCdg);
    connect(menu_, &WindowMenu::autoTimeAsked, this, &EditorDialog::autoTime);
    connect(menu_, &WindowMenu::outputDeviceChosen, this, &EditorDialog::useOutputDevice);
    // The press that opened the menu held the actions back; its release went to the menu.
    connect(menu_, &WindowMenu::menuClosed, this, [this] { editor_->updateActionButtons(); });
}

void EditorDialog::connectKeys() {
    EditorKeys* keys = keys_.get();
    connect(keys, &EditorKeys::syncPressed, this, [this] { editor_->syncPressed(); });
    connect(keys, &EditorKeys::syncReleased, this, [this] { editor_->syncReleased(); });
    connect(keys, &EditorKeys::stepBackPressed, this, [this] { editor_->stepBack(); });
    connect(keys, &EditorKeys::playPausePressed, this, [this] {
        panel_->stopResume();
        panel_->playOrPause();
        editor_->buttonAction();
    });
    connect(keys, &EditorKeys::pausePressed, this, [this] {
        panel_->stopResume();
        panel_->pause();
        editor_->buttonAction();
    });
    connect(keys, &EditorKeys::nextSongPressed, this, &EditorDialog::openNextSongAsked);
    connect(keys, &EditorKeys::keyStepPressed, this, [this](int semitones) { key_->step(semitones); });
    connect(keys, &EditorKeys::keyResetPressed, this, [this] { key_->reset(); });
    connect(keys, &EditorKeys::shiftPressed, this, [this](int cs) { editor_->shiftLines(false, cs); });
    connect(keys, &EditorKeys::viewStepPressed, this,
            [this](bool left) { timeline_->viewButton(left ? ViewButton::Left : ViewButton::Right); });
}

void EditorDialog::songReopened(bool playing) {
    // The song comes back where it was, with the time line where the user left it.
    const int viewOrigin = timeline_->viewOrigin();
    songs_->afterSongOpened();
    timeline_->setViewOrigin(viewOrigin);
    if (playing) {
        panel_->started();
    } else {
        panel_->pause();
    }
}

void EditorDialog::showLyric() {
    // The show has the subtitle and its own clock: the editor only follows.
    if (show_ && show_->running()) {
        editor_->refillLineList();
        lines_->invalidate();
        return;
    }
    // The lyric changed under the sync run: the next tap starts a new one.
    editor_->startSyncRun();
    editor_->refillLineList();
    lines_->invalidate();
    lines_->showAt(transport_.positionUnits());
    editor_->updateActionButtons();
    timeline_->redraw();
    update();
}

}  // namespace melnix
