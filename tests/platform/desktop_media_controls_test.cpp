// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's media controls on a private session bus of their own (a
// dbus-daemon started for the test): the player is found under its MPRIS
// name, shows the song and whether it plays, tells the desktop when that
// changes, and hands on play, pause, next and seeks.
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QProcess>
#include <QVariantMap>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop_media_controls.h"
#include "support/qt_wait.h"

namespace melnix {
namespace {

constexpr char kService[] = "org.mpris.MediaPlayer2.melnix";
constexpr char kPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayer[] = "org.mpris.MediaPlayer2.Player";

// Signals of the bus as the desktop's applet receives them.
class BusWatch : public QObject {
    Q_OBJECT
public:
    std::vector<QDBusMessage> heard;
public slots:
    void take(const QDBusMessage& message) { heard.push_back(message); }
};

class DesktopMediaControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000))
            GTEST_SKIP() << "no dbus-daemon to run a private session bus";
        const QString address = QString::fromUtf8(daemon_.readLine()).trimmed();
        server_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "melnix-player"));
        client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "melnix-desktop"));
        ASSERT_TRUE(server_->isConnected());
        state_.hasSong = true;
        state_.playing = true;
        state_.positionUs = 5'000'000;
        state_.lengthUs = 30'000'000;
        state_.title = QString::fromUtf8("小河弯弯");
        state_.path = "/songs/river.mp3";
        state_.canGoNext = true;
        controls_ = std::make_unique<DesktopMediaControls>([this] { return state_; });
        for (auto [signal, name] : std::vector<std::pair<void (DesktopMediaControls::*)(), const char*>>{
                 {&DesktopMediaControls::playAsked, "play"},
                 {&DesktopMediaControls::pauseAsked, "pause"},
                 {&DesktopMediaControls::playPauseAsked, "playpause"},
                 {&DesktopMediaControls::nextAsked, "next"},
                 {&DesktopMediaControls::raiseAsked, "raise"}})
            QObject::connect(controls_.get(), signal, [this, name = name] { heard_.push_back(name); });
        QObject::connect(controls_.get(), &DesktopMediaControls::positionAsked,
                         [this](int64_t us) { heard_.push_back("to " + std::to_string(us / 1000) + " ms"); });
        ASSERT_TRUE(controls_->publish(*server_));
    }
    void TearDown() override {
        controls_.reset();
        if (server_) QDBusConnection::disconnectFromBus("melnix-player");
        if (client_) QDBusConnection::disconnectFromBus("melnix-desktop");
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }

    QVariant property(const char* interface, const char* name) {
        QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Get");
        get << QString(interface) << QString(name);
        // The player answers from this same thread: wait in an event loop.
        const QDBusReply<QVariant> reply = client_->call(get, QDBus::BlockWithGui);
        return reply.isValid() ? reply.value() : QVariant();
    }
    // A method of the player, as the desktop's applet calls it.
    void call(const char* method, const QList<QVariant>& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kPlayer, method);
        m.setArguments(args);
        const QDBusMessage reply = client_->call(m, QDBus::BlockWithGui);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    QProcess daemon_;
    std::unique_ptr<QDBusConnection> server_, client_;
    MediaState state_;
    std::unique_ptr<DesktopMediaControls> controls_;
    std::vector<std::string> heard_;
};

TEST_F(DesktopMediaControlsTest, ShowsTheSongAndWhetherItPlays) {
    EXPECT_EQ(property("org.mpris.MediaPlayer2", "Identity").toString(), "Melnix");
    EXPECT_EQ(property(kPlayer, "PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(property(kPlayer, "Position").toLongLong(), 5'000'000);
    EXPECT_TRUE(property(kPlayer, "CanGoNext").toBool());
    const QVariantMap meta = qdbus_cast<QVariantMap>(property(kPlayer, "Metadata"));
    EXPECT_EQ(meta.value("xesam:title").toString(), QString::fromUtf8("小河弯弯"));
    EXPECT_EQ(meta.value("mpris:length").toLongLong(), 30'000'000);
    EXPECT_EQ(meta.value("xesam:url").toString(), "file:///songs/river.mp3");
}

TEST_F(DesktopMediaControlsTest, TellsTheDesktopWhenTheSongPausesOrJumps) {
    BusWatch changes, seeks;
    ASSERT_TRUE(client_->connect(QString(), kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", &changes,
                                 SLOT(take(QDBusMessage))));
    ASSERT_TRUE(client_->connect(QString(), kPath, kPlayer, "Seeked", &seeks, SLOT(take(QDBusMessage))));
    state_.playing = false;
    controls_->refresh();
    ASSERT_TRUE(test::waitUntil([&] { return !changes.heard.empty(); }, 5000));
    const QVariantMap changed = qdbus_cast<QVariantMap>(changes.heard.back().arguments().at(1));
    EXPECT_EQ(changed.value("PlaybackStatus").toString(), "Paused");
    EXPECT_FALSE(changed.contains("Metadata"));  // the same song
    EXPECT_EQ(property(kPlayer, "PlaybackStatus").toString(), "Paused");

    state_.positionUs = 20'000'000;  // a seek in the editor
    controls_->refresh();
    ASSERT_TRUE(test::waitUntil([&] { return !seeks.heard.empty(); }, 5000));
    EXPECT_EQ(seeks.heard.back().arguments().at(0).toLongLong(), 20'000'000);

    changes.heard.clear();
    state_.hasSong = false;
    controls_->refresh();
    ASSERT_TRUE(test::waitUntil([&] { return !changes.heard.empty(); }, 5000));
    EXPECT_EQ(property(kPlayer, "PlaybackStatus").toString(), "Stopped");
    EXPECT_FALSE(property(kPlayer, "CanSeek").toBool());
}

TEST_F(DesktopMediaControlsTest, HandsOnWhatTheDesktopAsksFor) {
    const QString track = qdbus_cast<QVariantMap>(property(kPlayer, "Metadata"))
                              .value("mpris:trackid")
                              .value<QDBusObjectPath>()
                              .path();
    call("PlayPause");
    call("Pause");
    call("Play");
    call("Next");
    call("Seek", {QVariant::fromValue(qlonglong{-10'000'000})});  // before the start: to the start
    call("Seek", {QVariant::fromValue(qlonglong{3'000'000})});
    call("SetPosition", {QVariant::fromValue(QDBusObjectPath(track)), QVariant::fromValue(qlonglong{12'000'000})});
    call("SetPosition", {QVariant::fromValue(QDBusObjectPath("/org/melnix/Melnix/track/0")),
                         QVariant::fromValue(qlonglong{1'000'000})});  // another song's: ignored
    call("Previous");
    QDBusMessage raise = QDBusMessage::createMethodCall(kService, kPath, "org.mpris.MediaPlayer2", "Raise");
    client_->call(raise, QDBus::BlockWithGui);
    EXPECT_EQ(heard_, (std::vector<std::string>{"playpause", "pause", "play", "next", "to 0 ms", "to 8000 ms",
                                                "to 12000 ms", "to 0 ms", "raise"}));
}

}  // namespace
}  // namespace melnix

#include "desktop_media_controls_test.moc"
