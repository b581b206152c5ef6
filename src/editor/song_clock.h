// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clock that follows the playing song: 25 times a second it reads the
// position and moves the position box, the slider, the time line and the
// subtitle's wipe; for a hosted song it also records the levels the sound
// card hears. Requests that arrive while it runs (exit, a restart of the
// clock) wait until its step has ended.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class QWidget;

namespace melnix {

class EditorControls;
class Transport;
class WaveInCapture;

class SongClock : public QObject {
    Q_OBJECT
public:
    enum class Request { None, Exit, Clock };

    // showRunning: the show keeps its own clock; recordsLevels: the time
    // line shows the recorded levels (not the ruler), so a capture runs.
    SongClock(QWidget& window, Transport& transport, EditorControls& controls, std::function<bool()> showRunning,
              std::function<bool()> recordsLevels);
    ~SongClock() override;

    bool running() const { return timer_.isActive(); }
    void start();
    void stop();
    void step();
    // Runs what was asked while the clock ran.
    void runPendingRequest();
    // The exit waits for the clock's step to end.
    void requestExit() { pending_ = Request::Exit; }

    void showPosition(int units);

    // What the sound card records, as the waveform of a hosted song.
    void setCapture(WaveInCapture* capture) { capture_ = capture; }
    bool capturing() const { return capture_ != nullptr; }

signals:
    // The clock started at the position (editor units).
    void started(int units);
    // A step found the song at a new position.
    void stepped(int units);

private:
    QWidget& window_;
    Transport& transport_;
    EditorControls& controls_;
    std::function<bool()> showRunning_;
    std::function<bool()> recordsLevels_;
    QTimer timer_;
    int lastDrawn_ = -1;
    int lastTenths_ = -1;
    Request pending_ = Request::None;
    WaveInCapture* capture_ = nullptr;  // the song switch owns it
};

}  // namespace melnix
