// SPDX-License-Identifier: GPL-3.0-or-later
// Saving, with the lyric files on their own: a bare window with its
// controls, the lyric, the song list and the transport on the silent output.
// A store into the song's tail lets the song go first and brings it back
// where it was, playing or not, whether the store worked or not; the lyric
// counts as saved only when it was; a question about unsaved lines saves or
// not as answered.
#include <QPushButton>
#include <sys/stat.h>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/core/lyric_document.h"
#include "editor/editor_controls.h"
#include "editor/lyric_files.h"
#include "lyrics/lyric_store.h"
#include "playback/core/transport.h"
#include "present/core/picture_scrambler.h"
#include "songlist/song_session.h"
#include "songlist/state_file.h"
#include "support/editor_song.h"
#include "support/gbk_text.h"
#include "support/quiet_prompts.h"
#include "support/test_files.h"

namespace melnix {
namespace {

using test::QuietPrompts;
using test::TempDir;

// Opens songs without the editor's song switch: the transport alone.
class BareHost : public SongHost {
public:
    explicit BareHost(Transport& t, LyricSheet& sheet) : t_(t), sheet_(sheet) {}
    void releaseSong() override { t_.close(); }
    PlaybackOpen openForPlayback(const std::string& path) override {
        return t_.openSong(path, sheet_.songDataLength) ? PlaybackOpen::Opened : PlaybackOpen::Failed;
    }
    void setWindowTitle(const std::string&) override {}
    void songFailed(const std::string&, SongProblem) override {}
    void lyricFileLoaded(const std::string&) override {}

private:
    Transport& t_;
    LyricSheet& sheet_;
};

class LyricFilesPolicy : public ::testing::Test {
protected:
    LyricFilesPolicy()
        : controls_(&window_, [](int) {}),
          host_(transport_, document_.sheet()),
          session_(state_, document_.sheet(), host_),
          files_(window_, prompts_, state_, document_, session_, transport_, controls_, scrambler_,
                 [] { return false; }) {}

    void SetUp() override {
        test::useQuietEditorEnvironment(dir_.file("home"));
        song_ = dir_.file("song.wav");
        test::writeEditorSong(song_);
        ASSERT_EQ(session_.addSongs({song_}), 1);
        ASSERT_TRUE(session_.openCurrentSong());
        document_.loaded();
        QObject::connect(&files_, &LyricFiles::songClosing, [this] {
            heard_.push_back(transport_.hasEngine() ? "closing" : "closing after the song went");
        });
        QObject::connect(&files_, &LyricFiles::songReopened,
                         [this](bool playing) { heard_.push_back(playing ? "reopened playing" : "reopened paused"); });
    }
    void TearDown() override { transport_.close(); }

    void addLine() {
        document_.change("test", [](LyricSheet& s) {
            s.appendLine(test::g("新的一句"));
            return true;
        });
    }
    // The save dialog answers with its button of that id (1: into the song).
    void answerSaveDialog(int id) {
        prompts_.onDialog = [id](QDialog& d) {
            d.findChild<QPushButton*>(QString("control%1").arg(id))->click();
            return d.result();
        };
    }

    TempDir dir_;
    std::string song_;
    QWidget window_;
    QuietPrompts prompts_;
    AppState state_;
    LyricDocument document_;
    Transport transport_;
    EditorControls controls_;
    BareHost host_;
    SongSession session_;
    PictureScrambler scrambler_;
    LyricFiles files_;
    std::vector<std::string> heard_;
};

TEST_F(LyricFilesPolicy, AStoreIntoTheSongLetsItGoAndBringsItBackAsItWas) {
    const struct {
        const char* name;
        bool playing;
        bool readOnly;
        bool saved;
        const char* reopened;
    } cases[] = {
        {"playing, stored", true, false, true, "reopened playing"},
        {"paused, stored", false, false, true, "reopened paused"},
        {"playing, the file read-only", true, true, false, "reopened playing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard_.clear();
        prompts_.errors.clear();
        ::chmod(song_.c_str(), c.readOnly ? 0444 : 0644);
        if (c.playing) {
            if (transport_.playState() != PlayState::Playing) {
                ASSERT_TRUE(transport_.play());
            }
        } else {
            transport_.pause();
        }
        addLine();
        // A failed store asks again: the second time the user cancels.
        int asked = 0;
        prompts_.onDialog = [&asked](QDialog& d) {
            d.findChild<QPushButton*>(QString("control%1").arg(asked++ == 0 ? 1 : 2))->click();
            return d.result();
        };
        files_.save();
        EXPECT_EQ(heard_, (std::vector<std::string>{"closing", c.reopened}));
        EXPECT_EQ(document_.modified(), !c.saved);
        EXPECT_EQ(prompts_.errors.size(), c.readOnly ? 1 : 0);
        EXPECT_TRUE(transport_.hasEngine());
        LyricSheet stored;
        ASSERT_EQ(readTailLyric(song_, stored), TailLoad::Loaded);
        EXPECT_EQ(stored.lineCount(), document_.sheet().lineCount() - (c.saved ? 0 : 1));
        document_.loaded();
    }
    ::chmod(song_.c_str(), 0644);
}

TEST_F(LyricFilesPolicy, UnsavedLinesAreSavedOrLeftAsAnswered) {
    const struct {
        const char* name;
        Answer answer;
        bool goesOn;
        bool stored;
    } cases[] = {
        {"yes: saved, then on", Answer::Yes, true, true},
        {"no: on without saving", Answer::No, true, false},
        {"cancel: the user stays", Answer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addLine();
        const int lines = document_.sheet().lineCount();
        prompts_.answer = c.answer;
        answerSaveDialog(1);
        EXPECT_EQ(files_.confirmUnsavedLyrics(), c.goesOn);
        LyricSheet stored;
        ASSERT_EQ(readTailLyric(song_, stored), TailLoad::Loaded);
        EXPECT_EQ(stored.lineCount() == lines, c.stored);
        EXPECT_EQ(document_.modified(), !c.stored);
        document_.loaded();
    }
}

}  // namespace
}  // namespace melnix
