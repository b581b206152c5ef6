// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Between the editor and the show: what the show borrows from the editor
// (the stage, the song, the lyric, the subtitle), entering and leaving it,
// the song that ends during it, and the show's own commands.

#include <QObject>
#include <functional>
#include <memory>

#include "present/presentation.h"

namespace melnix {

struct AppState;
class LayoutSnapshot;
class LyricDocument;
class PictureScrambler;
class Prompts;
class SongSession;

// What the show asks of the editor around it.
struct ShowQueries {
    std::function<bool()> editing;           // a line is being edited
    std::function<QString()> subtitleFace;   // the face the editor's subtitle shows
    std::function<QWidget*()> songVideo;     // the song's own picture, if it has one
    std::function<int()> nextSongIndex;      // the list's next song, -1 for none
};

// The show's wishes for the song and the editor are signals; the window
// carries them out.
class ShowBridge : public QObject, public PresentationHost {
    Q_OBJECT
public:
    ShowBridge(QWidget& window, Prompts& prompts, AppState& state, LyricDocument& document, SongSession& session,
               Transport& transport, SubtitleWindow& subtitle, LayoutSnapshot& layout, PictureScrambler& scrambler,
               ShowQueries queries);
    ~ShowBridge() override;

    Presentation& presentation() { return *presentation_; }
    bool running() const { return presentation_ && presentation_->running(); }
    // "欣赏": the show of the open song (nothing without one).
    void present();
    void presentByUser();
    // "返回编辑": the show ends; a show started later is the user's own.
    void backToEditor();
    // The show as soon as the song plays; automatic: started by the program
    // itself, so that Esc ends the program.
    void requestShow(bool automatic);
    void leave();
    // Esc in the show: back to the editor, or out of the program when the
    // program started the show itself.
    void escape();
    void stageResized() { presentation_->stageResized(); }
    // The song started playing: a show that waited for it begins.
    void songStarted();
    // A show asked for by command: now, or once the song plays.
    void startRequested();
    // The song ended during the show; true when that is all handled.
    bool songEndedInShow();

    // The show's menu.
    void togglePause();
    void restartSong();
    // Leaves the show, pausing, for work in a dialog; then plays on and
    // comes back into the show.
    void runOutsideShow(const std::function<void()>& work);
    void chooseSong();
    void exitProgram();
    void otherPictures();
    void showHelpDialog();

    // PresentationHost
    QWidget* stage() override;
    Transport& showTransport() override;
    LyricSheet& showSheet() override;
    SubtitleWindow& showSubtitle() override;
    QString showSubtitleFace() override;
    BackgroundMediaList& showBackground() override;
    QWidget* songVideo() override;
    void hideEditor() override;
    void restoreEditor() override;
    void resumeSong() override;
    void showHelp() override { showHelpDialog(); }
    QString closingText(int index) override;
    PictureScrambler* showScrambler() override { return &scrambler_; }
    EffectSelection* showEffects() override;
    int32_t* showSmoothness() override;

signals:
    // The show takes the window: the editor's clock stops.
    void entering();
    void playAsked();
    void pauseAsked();
    void seekAsked(int units);
    // The lyric was emptied for the next song.
    void lyricCleared();
    // The song selected in the list opens, the list moving on by itself.
    void nextSongChosen();
    void songListAsked();
    // The show gave the window back: the editor is laid out and shown again.
    void editorReturned();

private:
    bool playing() const;
    // The next song of the list carries the show on when it is a song with
    // pictures (or none) and the lyric has nothing unsaved.
    bool showGoesOn();
    void useSongBackground();

    QWidget& window_;
    Prompts& prompts_;
    AppState& state_;
    LyricDocument& document_;
    SongSession& session_;
    Transport& transport_;
    SubtitleWindow& subtitle_;
    LayoutSnapshot& layout_;
    PictureScrambler& scrambler_;
    ShowQueries queries_;
    std::unique_ptr<Presentation> presentation_;
    bool presentWhenPlaying_ = false;  // the show resumes with the next song
    bool automatic_ = false;           // the running or requested show was started by the program
};

}  // namespace melnix
