// SPDX-License-Identifier: GPL-3.0-or-later
// What happens when a song ends or fails, with the song switch on its own:
// a bare window with its controls, the song list, the lyric and the
// transport on the silent output, no editor around them. The list moves on
// to the song above (the first wraps to the last) only when nothing of the
// lyric is unsaved; the show may take the end; a song that fails while the
// list moves on is passed by, one the user chose gives way to the last song
// that played.
#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/core/lyric_document.h"
#include "editor/editor_controls.h"
#include "editor/song_switch.h"
#include "playback/core/transport.h"
#include "songlist/song_session.h"
#include "songlist/state_file.h"
#include "support/editor_song.h"
#include "support/gbk_text.h"
#include "support/quiet_prompts.h"
#include "support/test_files.h"
#include "support/tone_wav.h"

namespace melnix {
namespace {

using test::QuietPrompts;
using test::TempDir;

class SongSwitchPolicy : public ::testing::Test {
protected:
    SongSwitchPolicy()
        : controls_(std::make_unique<EditorControls>(&window_, [](int) {})),
          songs_(std::make_unique<SongSwitch>(window_, prompts_, state_, document_, session_, transport_, notes_,
                                              *controls_, [this] { return endedInShow_; })),
          session_(state_, document_.sheet(), *songs_) {}

    void SetUp() override {
        test::useQuietEditorEnvironment(dir_.file("home"));
        window_.resize(640, 434);
        songs_->connectTransport();
        QObject::connect(songs_.get(), &SongSwitch::songPlaying, [this] { heard_.push_back("playing"); });
        QObject::connect(songs_.get(), &SongSwitch::songStopping, [this] { heard_.push_back("stopping"); });
    }
    void TearDown() override { transport_.close(); }

    // Songs named by the letters; "!" makes a file no player opens.
    void makeList(const std::string& names) {
        std::vector<std::string> paths;
        for (char c : names) {
            const std::string path = dir_.file(std::string(1, c == '!' ? 'x' : c) + ".wav");
            test::writeFile(path, c == '!' ? std::string("RIFF not a wave") : test::toneWav(2));
            paths.push_back(path);
        }
        ASSERT_EQ(session_.addSongs(paths, false), static_cast<int>(paths.size()));
    }
    // The list's song at index opens, as a click in the list opens it.
    bool open(int index, bool advancing = false) {
        state_.list.selectSong(index);
        return songs_->openSelectedSong(advancing);
    }
    std::string current() const {
        const std::string& p = state_.list.current.songPath;
        return p.empty() ? std::string() : p.substr(p.size() - 5, 1);
    }
    int indexOf(char name) const { return state_.list.findSong(dir_.file(std::string(1, name) + ".wav")); }
    void makeUnsaved() {
        document_.change("test", [](LyricSheet& s) {
            s.appendLine(test::g("新的一句"));
            return true;
        });
    }

    TempDir dir_;
    QWidget window_;
    QuietPrompts prompts_;
    AppState state_;
    LyricDocument document_;
    Transport transport_;
    RecordArray<NoteSpan> notes_{1000};
    bool endedInShow_ = false;
    std::unique_ptr<EditorControls> controls_;
    std::unique_ptr<SongSwitch> songs_;
    SongSession session_;
    std::vector<std::string> heard_;
};

TEST_F(SongSwitchPolicy, NextSongIsTheOneAboveAndTheFirstWrapsToTheLast) {
    makeList("abc");
    ASSERT_TRUE(open(indexOf('b')));
    EXPECT_EQ(songs_->nextSongIndex(), indexOf('a'));
    ASSERT_TRUE(open(indexOf('a')));
    EXPECT_EQ(songs_->nextSongIndex(), indexOf('c'));
}

TEST_F(SongSwitchPolicy, AnEndedSongGivesWayOnlyWhenItsLyricIsSaved) {
    const struct {
        const char* name;
        bool unsaved;
        bool inShow;
        const char* after;
        std::vector<std::string> heard;
    } cases[] = {
        {"saved", false, false, "a", {"stopping", "stopping", "playing"}},
        {"unsaved: the same song again", true, false, "b", {"stopping", "playing"}},
        {"the show takes the end", false, true, "b", {"stopping"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state_ = AppState();
        makeList("abc");
        ASSERT_TRUE(open(indexOf('b')));
        if (c.unsaved) makeUnsaved();
        endedInShow_ = c.inShow;
        heard_.clear();
        songs_->songEnded();
        EXPECT_EQ(current(), c.after);
        EXPECT_EQ(heard_, c.heard);
        EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join("\n").toStdString();
        endedInShow_ = false;
        document_.loaded();
    }
}

TEST_F(SongSwitchPolicy, ASongThatFailsWhileTheListMovesOnIsPassedBy) {
    makeList("a!c");
    ASSERT_TRUE(open(indexOf('c')));
    songs_->songEnded();  // on to the broken song, which fails
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_TRUE(prompts_.errors[0].contains("x.wav")) << prompts_.errors[0].toStdString();
    QApplication::processEvents();  // what follows a failure waits for the engine to return
    EXPECT_EQ(current(), "a");
    EXPECT_TRUE(transport_.hasEngine());
}

TEST_F(SongSwitchPolicy, ASongTheUserChoseThatFailsGivesWayToTheLastThatPlayed) {
    makeList("a!c");
    ASSERT_TRUE(open(indexOf('a')));
    EXPECT_FALSE(open(state_.list.findSong(dir_.file("x.wav"))));
    ASSERT_EQ(prompts_.errors.size(), 1);
    QApplication::processEvents();
    EXPECT_EQ(current(), "a");
    EXPECT_TRUE(transport_.hasEngine());
    // The song that cannot play has left the list.
    EXPECT_LT(state_.list.findSong(dir_.file("x.wav")), 0);
}

}  // namespace
}  // namespace melnix
