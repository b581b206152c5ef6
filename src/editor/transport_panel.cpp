// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/transport_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "audio/speed_table.h"
#include "editor/editor_controls.h"
#include "editor/editor_ids.h"
#include "editor/editor_text.h"
#include "editor/progress_slider.h"
#include "playback/core/transport.h"
#include "playback/core/volume.h"
#include "ui/app_icons.h"
#include "ui/command_event.h"

namespace melnix {
namespace {

constexpr int kResumeDelayMs = 2000;
// A drag's slow replay: half speed for wave songs, two thirds for MIDI.
constexpr int kWaveSlowReplayMs = 4000;
constexpr int kMidiSlowReplayMs = 3500;
constexpr int kWaveSlowReplaySpeed = 0;
constexpr int kMidiSlowReplaySpeed = 2;

}  // namespace

TransportPanel::TransportPanel(QWidget& window, Transport& transport, EditorControls& controls,
                               std::function<bool()> showRunning)
    : window_(window), transport_(transport), controls_(controls), showRunning_(std::move(showRunning)) {
    resumeTimer_.setSingleShot(true);
    resumeTimer_.setInterval(kResumeDelayMs);
    connect(&resumeTimer_, &QTimer::timeout, this, [this] { play(); });
    slowReplayTimer_.setSingleShot(true);
    connect(&slowReplayTimer_, &QTimer::timeout, this, [this] { slowReplayTimeUp(); });
}

void TransportPanel::connectControls() {
    EditorControls& c = controls_;
    // Queued: the slider repaints its thumb before the song follows it.
    connect(c.slider(), &ProgressSlider::pressed, this, &TransportPanel::sliderDown, Qt::QueuedConnection);
    connect(c.slider(), &ProgressSlider::dragged, this, &TransportPanel::sliderDrag, Qt::QueuedConnection);
    connect(c.slider(), &ProgressSlider::released, this, &TransportPanel::sliderUp, Qt::QueuedConnection);
    for (int i = 0; i < kSpeedCount; ++i)
        connect(c.speedRadios()[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { selectSpeed(i); });
    connect(c.volume(), &QSlider::valueChanged, this, [this](int pos) {
        transport_.setVolumeFromTrack(pos);
        controls_.setButtonIcon(idMute, kIconSoundOn);
    });
    connect(c.button(idDoubleScale), &QAbstractButton::toggled, this, [this](bool on) {
        stopResume();
        emit doubleScaleToggled(on);
        emit buttonActed();
    });
    connect(c.button(idRuler), &QAbstractButton::clicked, this, [this] {
        stopResume();
        emit rulerClicked();
        emit buttonActed();
    });
}

bool TransportPanel::playing() const { return transport_.playState() == PlayState::Playing; }

void TransportPanel::playOrPause() {
    if (playing()) {
        pause();
    } else {
        play();
    }
    emit actionsMayChange();
}

void TransportPanel::pause() {
    // The speeds stay open: a choice made now applies when the song plays.
    controls_.control(idVocal)->setEnabled(false);
    transport_.pause();
    controls_.pauseButton()->setText(EditorText::tr("播放"));
}

void TransportPanel::play() {
    if (!transport_.hasEngine()) return;
    if (transport_.play()) started();
}

void TransportPanel::started() {
    controls_.setTransportFlag(true);
    controls_.pauseButton()->setText(EditorText::tr("暂停"));
    emit songStarted(transport_.positionUnits());
    transport_.applyChosenSpeed();
    updateSpeedRadios();
    emit playStarted();
    if (showRunning_()) return;
    controls_.pauseButton()->setFocus();
    emit clockRestartAsked();
}

void TransportPanel::seek(int units) {
    if (!transport_.seekUnits(units)) {
        emit seekFailed();
        return;
    }
    emit seeked(units);
}

void TransportPanel::sliderDown() {
    stopResume();
    controls_.pauseButton()->setText(EditorText::tr("播放"));
    wasPlayingBeforeDrag_ = playing();
    pause();
    sliderDrag();
}

// The song stays paused while the thumb moves; the time line follows it.
void TransportPanel::sliderDrag() {
    const int units = controls_.slider()->getPos() * transport_.timeScale();
    seek(units);
    emit sliderMoved(units);
}

void TransportPanel::sliderUp() {
    if (wasPlayingBeforeDrag_) play();
}

void TransportPanel::selectSpeed(int index) {
    transport_.selectSpeed(index);
    updateSpeedRadios();
    controls_.pauseButton()->setFocus();
}

void TransportPanel::updateSpeedRadios() {
    const Transport& t = transport_;
    const bool on = controls_.transportEnabled() && t.speedsAvailable();
    const auto& radios = controls_.speedRadios();
    for (int i = 0; i < kSpeedCount; ++i) {
        QRadioButton* r = radios[static_cast<size_t>(i)];
        r->setChecked(i == t.speedIndex());
        r->setEnabled(on);
    }
    controls_.control(idSpeedLabel)->setEnabled(on);
    controls_.control(idVocal)->setEnabled(playing() && t.vocalRemovalAvailable());
    // A new song turns vocal removal off.
    controls_.setButtonIcon(idVocal, t.vocalsKept() ? kIconVocalsKept : kIconVocalsRemoved);
    // Each song brings its own key.
    emit songSettingsShown();
}

void TransportPanel::stepVolume(int delta) {
    QSlider* v = controls_.volume();
    v->setValue(std::min(v->value() - delta, kMaxVolumeLevel - kMinVolumeLevel));
}

void TransportPanel::toggleMute() {
    const bool mute = !transport_.isMuted();
    transport_.setMute(mute);
    controls_.setButtonIcon(idMute, mute ? kIconMuted : kIconSoundOn);
}

void TransportPanel::toggleVocal() {
    transport_.toggleVocalRemoval();
    controls_.setButtonIcon(idVocal, transport_.vocalsKept() ? kIconVocalsKept : kIconVocalsRemoved);
}

void TransportPanel::restartPlay() {
    if (!playing()) return;
    pause();
    play();
}

void TransportPanel::startSlowReplay() {
    endSlowReplay();
    const Transport& t = transport_;
    if (!controls_.transportEnabled() || !playing() || t.speedIndex() != kNormalSpeedIndex) return;
    const SongKind kind = t.kind();
    if (isWaveKind(kind)) {
        controls_.control(idSync)->setEnabled(false);
        selectSpeed(kWaveSlowReplaySpeed);
        slowReplayTimer_.setInterval(kWaveSlowReplayMs);
    } else if (kind == SongKind::Midi) {
        selectSpeed(kMidiSlowReplaySpeed);
        slowReplayTimer_.setInterval(kMidiSlowReplayMs);
    } else {
        return;
    }
    slowReplayPending_ = true;
    slowReplayTimer_.start();
}

void TransportPanel::endSlowReplay() {
    if (!slowReplayPending_) return;
    if (!playing()) {
        // Speeds change only while playing; the timer ends it once the song plays.
        if (!slowReplayTimer_.isActive()) slowReplayTimer_.start();
        return;
    }
    slowReplayTimer_.stop();
    slowReplayPending_ = false;
    controls_.control(idSync)->setEnabled(true);
    if (transport_.speedIndex() != kNormalSpeedIndex) selectSpeed(transport_.speedIndex());
}

void TransportPanel::slowReplayTimeUp() {
    if (playing()) {
        endSlowReplay();
    } else if (slowReplayPending_) {
        // The speed can change only while playing: the replay ends once the
        // song plays again, not never.
        slowReplayTimer_.start();
    }
}

}  // namespace melnix
