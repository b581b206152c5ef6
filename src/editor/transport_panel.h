// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transport's controls: pause and play, seeking, the nine speeds, the
// volume, mute, vocal removal, the double time scale and the ruler, the slow
// replay after a drag and the resume after an edit.

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace melnix {

class EditorControls;
class Transport;

class TransportPanel : public QObject {
    Q_OBJECT
public:
    // showRunning: the show has the window (and its own clock).
    TransportPanel(QWidget& window, Transport& transport, EditorControls& controls, std::function<bool()> showRunning);

    // Wires the panel's controls.
    void connectControls();

    bool playing() const;
    void playOrPause();
    void pause();
    void play();
    // The song started or went on playing: every part follows.
    void started();
    // Seeks (editor units) and shows the new position and its line.
    void seek(int units);
    // The slider's drag.
    void sliderDown();
    void sliderDrag();
    void sliderUp();

    void selectSpeed(int index);
    void updateSpeedRadios();
    void stepVolume(int delta);
    void toggleMute();
    void toggleVocal();
    // Plays again from where it is, so that the clock starts afresh.
    void restartPlay();

    // After a drag the song replays slowly for a few seconds.
    void startSlowReplay();
    void endSlowReplay();
    void slowReplayTimeUp();
    bool slowReplayPending() const { return slowReplayPending_; }

    // Plays again two seconds after an edit paused the song.
    void resumeLater() { resumeTimer_.start(); }
    void stopResume() { resumeTimer_.stop(); }

signals:
    // A button of the panel did its work: the pause button takes the focus.
    void buttonActed();
    // Playing or paused now, or moved: what may be done to a line changed.
    void actionsMayChange();
    // The song plays (again) from units: the clock shows it, the line editor
    // starts a new run of taps.
    void songStarted(int units);
    // ... and the speeds and key show the song's: a show that waited begins.
    void playStarted();
    // A seek landed at units.
    void seeked(int units);
    // A seek past the song's end.
    void seekFailed();
    // The slider's thumb moved the song to units.
    void sliderMoved(int units);
    // The song's own speeds and key are shown.
    void songSettingsShown();
    // The clock should start again once the events waiting now are handled.
    void clockRestartAsked();
    // The double time scale and the ruler buttons.
    void doubleScaleToggled(bool on);
    void rulerClicked();

private:
    QWidget& window_;
    Transport& transport_;
    EditorControls& controls_;
    std::function<bool()> showRunning_;
    QTimer resumeTimer_;
    QTimer slowReplayTimer_;
    bool slowReplayPending_ = false;
    bool wasPlayingBeforeDrag_ = false;
};

}  // namespace melnix
