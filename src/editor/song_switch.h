// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song behind the editor: the engines the transport makes for MIDI and
// hosted songs, what changes when a song opens or fails to, and what
// happens when it ends. The song list's opening calls in through SongHost;
// what the clock, the views and the transport's controls should do is
// announced through signals.

#include <QObject>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "common/record_array.h"
#include "midi/midi_types.h"
#include "songlist/song_session.h"

class QRect;
class QWidget;

namespace melnix {

struct AppState;
class ControlSite;
class EditorControls;
class LyricDocument;
class Prompts;
class Transport;
class WaveInCapture;

class SongSwitch : public QObject, public SongHost {
    Q_OBJECT
public:
    // endedInShow: the show took care of the song's end (it went on with the next).
    SongSwitch(QWidget& window, Prompts& prompts, AppState& state, LyricDocument& document, SongSession& session,
               Transport& transport, RecordArray<NoteSpan>& notes, EditorControls& controls,
               std::function<bool()> endedInShow);
    ~SongSwitch() override;

    // The engine factories of the transport and the end-of-song report.
    void connectTransport();

    // SongHost
    void releaseSong() override;
    PlaybackOpen openForPlayback(const std::string& songPath) override;
    void setWindowTitle(const std::string& title) override;
    void songFailed(const std::string& path, SongProblem why) override;
    void lyricFileLoaded(const std::string& path) override;

    // Length, slider, size box and line list for the song just opened.
    void afterSongOpened();
    // The song ended: the next song of the list, or this one again.
    void songEnded();
    // Opens the next song of the list (the one above in the list).
    bool openNextSong();
    // The list index of the song after the current one (or after the one
    // that just failed); -1 when there is none.
    int nextSongIndex() const;
    // Goes on after a song failed: to the next song when the list was moving
    // on, else back to the song that played before.
    void afterFailedSong();
    // Opens the song selected in the list; advancing when the list moves on
    // by itself.
    bool openSelectedSong(bool advancing);

    // The song's picture goes there.
    void placeVideo(const QRect& area);
    QWidget* songVideo() const;

signals:
    // The song stops or is let go: the clock stops.
    void songStopping();
    // The song plays (again): every part follows.
    void songPlaying();
    // A song opened or none is open: the speeds, the line list, the line and
    // the time line show it.
    void songShown();
    // The song's picture came or went: the areas are laid out again.
    void areasChanged();
    // The line is drawn again.
    void lyricRedrawn();
    // The lyric was emptied for the next song.
    void lyricCleared();
    // What records the levels of a hosted song (nullptr: none now).
    void captureChanged(WaveInCapture* capture);

private:
    void setCapture(std::unique_ptr<WaveInCapture> capture);

    QWidget& window_;
    Prompts& prompts_;
    AppState& state_;
    LyricDocument& document_;
    SongSession& session_;
    Transport& transport_;
    RecordArray<NoteSpan>& notes_;
    EditorControls& controls_;
    std::function<bool()> endedInShow_;
    std::unique_ptr<WaveInCapture> capture_;
    ControlSite* controlSite_ = nullptr;
    int32_t lengthCs_ = 0;
    bool lyricFlagFromSong_ = false;
    // Set while the list moves on by itself, so that a failure moves on too.
    bool advancing_ = false;
    // The song the list moved on to; a hosted song fails only later, once its
    // media is read, and is passed by as well.
    std::string advancedTo_;
    bool failedWhileAdvancing_ = false;
    int failedAt_ = -1;             // list index of the song that just failed
    std::string lastPlayed_;        // the last song that opened
    std::set<std::string> told_;    // songs whose failure the user was told of
    // Tells of a failure once per song and program run.
    void tell(const std::string& path, SongProblem why, const std::string& detail);
    void failed(const std::string& path, SongProblem why, const std::string& detail);
    // Lengths, labels and lines of an editor without a song.
    void showNoSong();
    std::string dropAfterFailure_;  // a hosted song that failed after it opened
};

}  // namespace melnix
