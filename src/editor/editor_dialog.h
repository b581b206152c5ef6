// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor window: it builds its parts, wires them to each other and to
// the controls, and routes Qt's events to them. The song list, the
// transport, the lyric document, the timing operations and the subtitle
// window do the work.

#include <QDialog>
#include <QList>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/lyric_document.h"
#include "editor/editor_services.h"
#include "editor/editor_settings.h"
#include "editor/editor_ids.h"
#include "editor/layout_snapshot.h"
#include "playback/core/transport.h"
#include "songlist/song_session.h"
#include "songlist/state_file.h"
#include "ui/prompts.h"
#include "ui/tip_text.h"

class QAction;

namespace melnix {

class EditHistory;
class EditorControls;
class EditorKeys;
class HintStrip;
class KeyControl;
class LineDisplay;
class LineEditor;
class LyricFiles;
class PictureScrambler;
class Presentation;
class ShowBridge;
class DesktopMediaControls;
class SongClock;
class SongSwitch;
class SubtitleWindow;
class TimelineView;
class TipWatcher;
class TransportPanel;
class WindowMenu;

class EditorDialog : public QDialog, public TipTextSource {
    Q_OBJECT
public:
    // The window works on services (the state, the lyric, the transport,
    // the settings, the prompts) that outlive it. programFolder holds a
    // portable "Melnix.ini"; argument is the file named on the command line;
    // demoSong the demonstration MIDI file.
    EditorDialog(EditorServices& services, std::string programFolder, std::string argument, std::string demoSong);
    ~EditorDialog() override;

    // Runs a command as if it had been posted (tests, and the second copy).
    void runCommand(uint32_t id);
    // The items of the window menu.
    void systemCommand(int id);
    // Opens a file named by the user or a second copy as the current song.
    void openNamedFile(const std::string& path);
    // Renders the show of the open song into a video file, asking where.
    void exportVideo();
    // Writes the open song's lyric as CD+G graphics (and an MP3 beside it).
    void exportCdg();
    // "自动定时": times the lyric (from the current line on, or all of it)
    // from the song's voice, or a MIDI song's lines from its melody; one step.
    void autoTime(bool fromCurrentLine);
    // Songs started with after the first file: they join the song list once
    // the saved one is read, behind the song that opens.
    void addToSongListAtStart(std::vector<std::string> paths) { moreStartFiles_ = std::move(paths); }
    // Songs that join the song list behind the open one.
    void addToSongList(const std::vector<std::string>& paths);
    // A terminate signal (a logout, kill): every dialog and menu closes, the
    // state is saved without asking, and the program ends.
    void terminate();

    QString tipTextAt(const QPoint& point) const override;

    // Undo and redo of the lyric's steps; false when there is nothing to do.
    bool undo();
    bool redo();
    EditHistory& history() { return *history_; }
    EditorSettings& settings() { return settings_; }
    // The window's keyboard commands (Ctrl+S, Ctrl+O, F1, F5, Ctrl+Q, Ctrl+Z,
    // Ctrl+Y), by their shortcut's text, for tests.
    QAction* action(const QString& shortcut) const;
    // Moves the whole lyric, or the current line and those after it, by a
    // step the user types.
    void askShift(bool wholeLyric, int sign);
    void setSyncKey(int key);
    // "后续歌词跟随": whether later lines follow a change of one line.
    void setLaterLinesFollow(bool on);
    // Plays from now on through the sound device of that SDL name (empty:
    // the default), kept for the next start; the song moves there at once.
    void useOutputDevice(const std::string& name);
    QString hintText() const;
    void flashHint(const QString& text);

    // What the desktop's media controls show and ask for; the program
    // publishes it on the session bus.
    DesktopMediaControls& mediaControls() { return *mediaControls_; }

    // The parts, for tests.
    QWidget* control(int id) const;
    LyricDocument& document() { return document_; }
    LyricSheet& sheet() { return document_.sheet(); }
    bool modified() const { return document_.modified(); }
    Transport& transport() { return transport_; }
    AppState& state() { return state_; }
    RecordArray<NoteSpan>& noteList() { return noteList_; }
    EditMode editMode() const;
    bool clockRunning() const;
    bool slowReplayPending() const;
    TimelineView& timeline() { return *timeline_; }
    SubtitleWindow* subtitleWindow() const { return subtitle_; }
    Presentation& presentation();
    QRect subtitleArea() const;
    QRect waveformArea() const;
    QRect adjustArea() const;

protected:
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Songs and lyric files dropped from a file manager.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectButtons();
    void connectMenu();
    void connectClock();
    void connectPanel();
    void connectLineEditor();
    void connectFiles();
    void connectSongs();
    void connectShow();
    void connectMediaControls();
    void connectKeys();
    // Another lyric took the place of the one shown (from the history, a
    // file, an import): every view shows it.
    void showLyric();
    // A song opened, or none is open: the speeds, lines and time line show it.
    void showOpenedSong();
    // The song was closed and opened again where it was (a store into its
    // tail, another sound device): the views and the transport follow.
    void songReopened(bool playing);
    // The next song of the list, asked for by a media key or the desktop
    // (after the question about unsaved lines).
    void openNextSongAsked();
    // The show gave the window back.
    void editorReturned();
    // The areas of the window and the song's picture.
    void computeAreas();
    // The clock starts once the events waiting now are handled.
    void restartClockLater();
    void finishStartup();
    bool shutdown();  // false when the user stays
    void saveStateAndRelease();
    // The first song opens and the others join the list; then a lyric file
    // among them is taken for the song.
    void openDropped(const std::vector<std::string>& paths);
    // Files may be dropped outside the show and the edit modes.
    bool takesDrops() const;
    // The window was resized or changed state: the parts follow.
    void relayout();
    // The subtitle into the subtitle area, or the stage during the show.
    void placeSubtitle();
    void chooseSubtitleFont();

    std::string programFolder_;
    std::string argument_;
    std::string demoSong_;
    std::vector<std::string> moreStartFiles_;
    Prompts* prompts_;
    AppState& state_;
    LyricDocument& document_;
    Transport& transport_;
    RecordArray<NoteSpan>& noteList_;
    EditorSettings& settings_;
    LayoutSnapshot layout_;
    std::unique_ptr<PictureScrambler> scrambler_;
    // The song switch uses the controls from the start.
    std::unique_ptr<EditorControls> controls_;
    // The song list opens songs through it, so it comes before the session.
    std::unique_ptr<SongSwitch> songs_;
    SongSession session_;

    std::unique_ptr<TimelineView> timeline_;
    SubtitleWindow* subtitle_ = nullptr;
    std::unique_ptr<TransportPanel> panel_;
    std::unique_ptr<SongClock> clock_;
    std::unique_ptr<LineDisplay> lines_;
    std::unique_ptr<LineEditor> editor_;
    std::unique_ptr<LyricFiles> files_;
    std::unique_ptr<ShowBridge> show_;
    std::unique_ptr<HintStrip> hints_;
    std::unique_ptr<EditHistory> history_;
    std::unique_ptr<EditorKeys> keys_;
    WindowMenu* menu_ = nullptr;
    KeyControl* key_ = nullptr;  // a child of the window
    TipWatcher* tipWatcher_ = nullptr;
    DesktopMediaControls* mediaControls_ = nullptr;  // a child of the window
    bool exiting_ = false;
};

}  // namespace melnix
