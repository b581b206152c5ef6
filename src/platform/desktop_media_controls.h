// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's media controls (the panel's player applet, the media keys a
// desktop routes to players, phones paired with it): the program appears on
// the session bus as an MPRIS player, shows the song and whether it plays,
// and hands on what the user asks for as signals. It knows nothing of the
// editor: it reads the song's state through a function and notices changes
// by looking twice a second.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace melnix {

struct MediaState {
    bool hasSong = false;
    bool playing = false;
    int64_t positionUs = 0;
    int64_t lengthUs = 0;
    QString title;
    QString path;  // the song's file, for the desktop's own look-ups
    bool canGoNext = false;
};

class DesktopMediaControls : public QObject {
    Q_OBJECT
public:
    explicit DesktopMediaControls(std::function<MediaState()> state, QObject* parent = nullptr);
    ~DesktopMediaControls() override;

    // Appears on the bus as org.mpris.MediaPlayer2.melnix (with the process
    // id when another copy holds the name); false without a bus.
    bool publish(QDBusConnection bus = QDBusConnection::sessionBus());
    // Looks at the state now instead of at the next tick.
    void refresh();

    // What the properties show, for the bus adaptors.
    const MediaState& state() const { return shown_; }

signals:
    void playAsked();
    void pauseAsked();
    void playPauseAsked();
    void stopAsked();
    void nextAsked();
    void previousAsked();
    // To that position of the song (microseconds from its start).
    void positionAsked(int64_t positionUs);
    void raiseAsked();
    void quitAsked();

private:
    void tell(const QString& interface, const QVariantMap& changed);

    std::function<MediaState()> read_;
    MediaState shown_;
    QTimer ticker_;
    int64_t expectedUs_ = 0;  // where the song should be at the next look
    QDBusConnection bus_;
    bool published_ = false;
};

}  // namespace melnix
