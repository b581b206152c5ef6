// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_media_controls.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <cstdlib>

namespace melnix {
namespace {

constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr int kLookMs = 500;
// A position further than this from where playing would have taken it was
// a seek, which the desktop is told of.
constexpr int64_t kSeekSlackUs = 1'000'000;

QString playbackStatus(const MediaState& s) {
    if (!s.hasSong) return QStringLiteral("Stopped");
    return s.playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

// Each song (by its file) gets a track id of its own.
QDBusObjectPath trackId(const MediaState& s) {
    if (!s.hasSong) return QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    return QDBusObjectPath(QStringLiteral("/org/melnix/Melnix/track/%1").arg(qHash(s.path)));
}

QVariantMap metadata(const MediaState& s) {
    QVariantMap m;
    m.insert("mpris:trackid", QVariant::fromValue(trackId(s)));
    if (!s.hasSong) return m;
    m.insert("mpris:length", static_cast<qlonglong>(s.lengthUs));
    m.insert("xesam:title", s.title);
    m.insert("xesam:url", QUrl::fromLocalFile(s.path).toString());
    return m;
}

}  // namespace

// org.mpris.MediaPlayer2: who the player is.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ yes)
    Q_PROPERTY(bool CanRaise READ yes)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    explicit MprisRoot(DesktopMediaControls* c) : QDBusAbstractAdaptor(c), c_(c) {}
    bool yes() const { return true; }
    bool no() const { return false; }
    QString identity() const { return QStringLiteral("Melnix"); }
    QString desktopEntry() const { return QStringLiteral("org.melnix.Melnix"); }
    QStringList none() const { return {}; }

public slots:
    void Raise() { emit c_->raiseAsked(); }
    void Quit() { emit c_->quitAsked(); }

private:
    DesktopMediaControls* c_;
};

// org.mpris.MediaPlayer2.Player: the song and what may be done to it.
class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ status)
    Q_PROPERTY(double Rate READ one WRITE setRate)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(QVariantMap Metadata READ meta)
    Q_PROPERTY(double Volume READ one WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ hasSong)
    Q_PROPERTY(bool CanPlay READ hasSong)
    Q_PROPERTY(bool CanPause READ hasSong)
    Q_PROPERTY(bool CanSeek READ hasSong)
    Q_PROPERTY(bool CanControl READ yes)
public:
    MprisPlayer(DesktopMediaControls* c, std::function<MediaState()> read)
        : QDBusAbstractAdaptor(c), c_(c), read_(std::move(read)) {}
    QString status() const { return playbackStatus(c_->state()); }
    QVariantMap meta() const { return metadata(c_->state()); }
    // The speeds are the editor's own; the desktop sees the song as it plays.
    double one() const { return 1.0; }
    void setRate(double) {}
    void setVolume(double) {}
    // Read now: the desktop asks for it instead of being told.
    qlonglong position() const { return read_().positionUs; }
    bool canGoNext() const { return c_->state().canGoNext; }
    bool hasSong() const { return c_->state().hasSong; }
    bool yes() const { return true; }

public slots:
    void Next() { emit c_->nextAsked(); }
    // The song from its start: the editor has no song before the current one.
    void Previous() { emit c_->positionAsked(0); }
    void Pause() { emit c_->pauseAsked(); }
    void PlayPause() { emit c_->playPauseAsked(); }
    void Stop() { emit c_->stopAsked(); }
    void Play() { emit c_->playAsked(); }
    void Seek(qlonglong offsetUs) {
        const MediaState s = read_();
        if (!s.hasSong) return;
        const int64_t to = s.positionUs + offsetUs;
        emit c_->positionAsked(to < 0 ? 0 : (to > s.lengthUs ? s.lengthUs : to));
    }
    void SetPosition(const QDBusObjectPath& track, qlonglong positionUs) {
        const MediaState s = read_();
        // A request about another song, or outside this one, is ignored.
        if (!s.hasSong || track != trackId(s) || positionUs < 0 || positionUs > s.lengthUs) return;
        emit c_->positionAsked(positionUs);
    }
    void OpenUri(const QString&) {}

private:
    DesktopMediaControls* c_;
    std::function<MediaState()> read_;
};

DesktopMediaControls::DesktopMediaControls(std::function<MediaState()> state, QObject* parent)
    : QObject(parent), read_(std::move(state)), bus_(QString()) {
    new MprisRoot(this);
    new MprisPlayer(this, read_);
    ticker_.setInterval(kLookMs);
    connect(&ticker_, &QTimer::timeout, this, &DesktopMediaControls::refresh);
}

DesktopMediaControls::~DesktopMediaControls() {
    if (published_) bus_.unregisterObject(kObjectPath);
}

bool DesktopMediaControls::publish(QDBusConnection bus) {
    if (!bus.isConnected()) return false;
    if (!bus.registerObject(kObjectPath, this)) return false;
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.melnix");
    if (!bus.registerService(name) &&
        !bus.registerService(name + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()))) {
        bus.unregisterObject(kObjectPath);
        return false;
    }
    bus_ = bus;
    published_ = true;
    shown_ = read_();
    expectedUs_ = shown_.positionUs;
    ticker_.start();
    return true;
}

void DesktopMediaControls::refresh() {
    const MediaState now = read_();
    QVariantMap changed;
    if (now.hasSong != shown_.hasSong || now.playing != shown_.playing)
        changed.insert("PlaybackStatus", playbackStatus(now));
    if (now.hasSong != shown_.hasSong || now.path != shown_.path || now.title != shown_.title ||
        now.lengthUs != shown_.lengthUs)
        changed.insert("Metadata", metadata(now));
    if (now.canGoNext != shown_.canGoNext) changed.insert("CanGoNext", now.canGoNext);
    if (now.hasSong != shown_.hasSong) {
        for (const char* can : {"CanPlay", "CanPause", "CanSeek", "CanGoPrevious"}) changed.insert(can, now.hasSong);
    }
    const bool sameSong = now.path == shown_.path;
    const bool jumped = sameSong && now.hasSong && std::llabs(now.positionUs - expectedUs_) > kSeekSlackUs;
    shown_ = now;
    expectedUs_ = now.positionUs + (now.playing ? int64_t{kLookMs} * 1000 : 0);
    if (!published_) return;
    if (!changed.isEmpty()) tell(kPlayerInterface, changed);
    if (jumped) {
        QDBusMessage seeked = QDBusMessage::createSignal(kObjectPath, kPlayerInterface, "Seeked");
        seeked << static_cast<qlonglong>(now.positionUs);
        bus_.send(seeked);
    }
}

void DesktopMediaControls::tell(const QString& interface, const QVariantMap& changed) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal << interface << changed << QStringList();
    bus_.send(signal);
}

}  // namespace melnix

#include "desktop_media_controls.moc"
