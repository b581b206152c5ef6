// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's keys on their own: a bare window with its controls, no song,
// no transport. What each key asks for, and when the keys are not the
// editor's (a line being typed, the show running, a held key's release lost).
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/editor_controls.h"
#include "editor/editor_ids.h"
#include "editor/editor_keys.h"
#include "editor/editor_settings.h"

namespace melnix {
namespace {

class EditorKeysPolicy : public ::testing::Test {
protected:
    void SetUp() override {
        window_.resize(640, 434);
        controls_ = std::make_unique<EditorControls>(&window_, [](int) {});
        settings_.syncKey = Qt::Key_Return;
        keys_ = std::make_unique<EditorKeys>(
            window_, *controls_, settings_, [this] { return editing_; }, [this] { return showRunning_; });
        auto log = [this](std::string what) { return [this, what] { heard_.push_back(what); }; };
        QObject::connect(keys_.get(), &EditorKeys::syncPressed, log("sync"));
        QObject::connect(keys_.get(), &EditorKeys::syncReleased, log("release"));
        QObject::connect(keys_.get(), &EditorKeys::stepBackPressed, log("back"));
        QObject::connect(keys_.get(), &EditorKeys::playPausePressed, log("play"));
        QObject::connect(keys_.get(), &EditorKeys::keyResetPressed, log("key0"));
        QObject::connect(keys_.get(), &EditorKeys::pausePressed, log("pause"));
        QObject::connect(keys_.get(), &EditorKeys::nextSongPressed, log("next"));
        QObject::connect(keys_.get(), &EditorKeys::keyStepPressed,
                         [this](int d) { heard_.push_back("key" + std::to_string(d)); });
        QObject::connect(keys_.get(), &EditorKeys::shiftPressed,
                         [this](int cs) { heard_.push_back("shift" + std::to_string(cs)); });
        QObject::connect(keys_.get(), &EditorKeys::viewStepPressed,
                         [this](bool left) { heard_.push_back(left ? "viewleft" : "viewright"); });
        controls_->control(idSync)->setEnabled(true);
    }

    // Sends a key to a widget of the window through the filter, as Qt
    // would; true when the keys took it.
    bool key(QEvent::Type type, int k, Qt::KeyboardModifiers m = Qt::NoModifier, bool repeat = false,
             QWidget* to = nullptr) {
        QKeyEvent e(type, k, m, QString(), repeat);
        return static_cast<QObject*>(keys_.get())->eventFilter(to ? to : controls_->control(idSync), &e);
    }

    QWidget window_;
    std::unique_ptr<EditorControls> controls_;
    EditorSettings settings_;
    std::unique_ptr<EditorKeys> keys_;
    bool editing_ = false;
    bool showRunning_ = false;
    std::vector<std::string> heard_;
};

TEST_F(EditorKeysPolicy, EachKeyAsksForItsAction) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* heard;
    } cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, "back"},
        {Qt::Key_Space, Qt::NoModifier, "play"},
        {Qt::Key_MediaTogglePlayPause, Qt::NoModifier, "play"},
        {Qt::Key_MediaPlay, Qt::NoModifier, "play"},
        {Qt::Key_MediaPause, Qt::NoModifier, "pause"},
        {Qt::Key_MediaNext, Qt::NoModifier, "next"},
        {Qt::Key_Up, Qt::ControlModifier, "key1"},
        {Qt::Key_Down, Qt::ControlModifier, "key-1"},
        {Qt::Key_0, Qt::ControlModifier, "key0"},
        {Qt::Key_Left, Qt::ControlModifier, "shift-10"},
        {Qt::Key_Right, Qt::ControlModifier, "shift10"},
        {Qt::Key_Left, Qt::NoModifier, "viewleft"},
        {Qt::Key_Right, Qt::NoModifier, "viewright"},
    };
    for (const auto& c : cases) {
        heard_.clear();
        EXPECT_TRUE(key(QEvent::KeyPress, c.key, c.modifiers)) << c.heard;
        EXPECT_EQ(heard_, std::vector<std::string>{c.heard});
    }
    heard_.clear();
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_A));
    EXPECT_TRUE(heard_.empty());
}

TEST_F(EditorKeysPolicy, TheSyncKeyTapsOnceAndItsReleaseEndsTheHold) {
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Enter));  // either Enter key
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, true));  // held: no second tap
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Return));
    EXPECT_EQ(heard_, (std::vector<std::string>{"sync", "release"}));

    // Pressed, and the window loses the keys before the release comes.
    heard_.clear();
    key(QEvent::KeyPress, Qt::Key_Return);
    QEvent deactivate(QEvent::WindowDeactivate);
    static_cast<QObject*>(keys_.get())->eventFilter(&window_, &deactivate);
    key(QEvent::KeyRelease, Qt::Key_Return);  // a release that comes late ends nothing twice
    EXPECT_EQ(heard_, (std::vector<std::string>{"sync", "release"}));

    // A greyed sync button takes no tap.
    heard_.clear();
    controls_->control(idSync)->setEnabled(false);
    key(QEvent::KeyPress, Qt::Key_Return);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(EditorKeysPolicy, KeysThatAreNotTheEditorsAreLeftAlone) {
    editing_ = true;  // a line edit: the line box has the keys
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Space));
    editing_ = false;
    showRunning_ = true;  // the show has its own keys
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Return));
    showRunning_ = false;
    QWidget other;  // another window's widget
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, false, &other));
    EXPECT_TRUE(heard_.empty());
}

}  // namespace
}  // namespace melnix
