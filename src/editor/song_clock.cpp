// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/song_clock.h"

#include <QWidget>

#include "editor/core/clock_text.h"
#include "editor/editor_controls.h"
#include "editor/editor_ids.h"
#include "editor/progress_slider.h"
#include "platform/wave_in_capture.h"
#include "playback/core/transport.h"
#include "ui/command_event.h"

namespace melnix {
namespace {

// The clock steps, and the display follows the song, 25 times a second, as
// a television picture does: every step is a repaint of the window, and 50
// of them cost the editor more processor time than a media player playing
// the same song (the show keeps its own faster steps).
constexpr int kClockStepMs = 40;

}  // namespace

SongClock::SongClock(QWidget& window, Transport& transport, EditorControls& controls,
                     std::function<bool()> showRunning, std::function<bool()> recordsLevels)
    : window_(window),
      transport_(transport),
      controls_(controls),
      showRunning_(std::move(showRunning)),
      recordsLevels_(std::move(recordsLevels)) {
    timer_.setInterval(kClockStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] { step(); });
}

SongClock::~SongClock() = default;


void SongClock::start() {
    if (timer_.isActive()) {
        pending_ = Request::Clock;
        stop();
        return;
    }
    if (transport_.playState() != PlayState::Playing || showRunning_()) return;
    lastDrawn_ = -1;
    transport_.startLevelRun();
    if (capture_ && recordsLevels_()) capture_->Resume();
    emit started(transport_.positionUnits());
    timer_.start();
}

void SongClock::stop() {
    if (!timer_.isActive()) return;
    timer_.stop();
    if (capture_) capture_->Pause();
    // What waited for the clock runs once the step in progress has returned.
    QMetaObject::invokeMethod(this, &SongClock::runPendingRequest, Qt::QueuedConnection);
}

void SongClock::step() {
    Transport& t = transport_;
    if (t.playState() != PlayState::Playing) {
        stop();
        return;
    }
    const int p = t.positionUnits();
    // The recording covers the first hour; there the clock has done its part.
    if (capture_ && recordsLevels_() &&
        !t.recordLevelStep(p / t.timeScale(), captureLevel(capture_->RecentPeak()))) {
        stop();
        return;
    }
    if (p == lastDrawn_) return;
    showPosition(p);
    emit stepped(p);
    lastDrawn_ = p;
}

void SongClock::showPosition(int units) {
    const int cs = units / transport_.timeScale();
    controls_.slider()->setPos(cs);
    if (cs / 10 != lastTenths_) {
        lastTenths_ = cs / 10;
        controls_.setLabelText(idPosition, QString::fromStdString(formatClock(cs)));
    }
}

void SongClock::runPendingRequest() {
    const Request request = pending_;
    pending_ = Request::None;
    switch (request) {
        case Request::Exit: window_.close(); break;
        case Request::Clock: start(); break;
        case Request::None: break;
    }
}

}  // namespace melnix
