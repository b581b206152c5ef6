// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lyric's files: saving into the song's tail or a lyric file, importing
// text or another program's lyric, opening a named file, the song list, and
// the question about unsaved lyrics that guards them. What the song and the
// views should do meanwhile is asked for through signals.

#include <QObject>
#include <functional>
#include <string>

#include "lyrics/lyric_export.h"

class QWidget;

namespace melnix {

struct AppState;
class EditorControls;
class LyricDocument;
class PictureScrambler;
class Prompts;
class SongSession;
class Transport;

class LyricFiles : public QObject {
    Q_OBJECT
public:
    // editing: a line is being edited (nothing may be saved meanwhile).
    LyricFiles(QWidget& window, Prompts& prompts, AppState& state, LyricDocument& document, SongSession& session,
               Transport& transport, EditorControls& controls, PictureScrambler& scrambler,
               std::function<bool()> editing);

    // False when the user stays (Cancel).
    bool confirmUnsavedLyrics();
    void save();
    void import();
    // A song or lyric file named by the user or a second copy.
    void openNamedFile(const std::string& path);
    void openSongFile();
    void openSongList();
    // Mails the song's lyric; the song waits meanwhile.
    void exchange();
    // The save button's caption and state follow the lyric.
    void updateSaveButton();

signals:
    // The song's file is about to be rewritten (its lyric tail): the clock stops.
    void songClosing();
    // ... and it is open again where it was, to play on or stay paused.
    void songReopened(bool playing);
    void pauseAsked();
    void playAsked();
    void hint(const QString& text);

private:
    bool storeInSongTail();
    // Writes the lyric for other players; the lyric stays unsaved.
    bool exportLyricFile(const std::string& path, ExportFormat format);
    bool storeInLyricFile(const std::string& path);
    // Reads a synchronized lyric file, or plain text as lines, as the song's lyric.
    void importLyricFile(const std::string& path);
    // False, with the sheet emptied and the error shown, when the file holds
    // no synchronized lyric.
    bool openSyncedLyricFile(const std::string& path);
    // New lines with default times became the lyric.
    void takeImportedLines();

    QWidget& window_;
    Prompts& prompts_;
    AppState& state_;
    LyricDocument& document_;
    SongSession& session_;
    Transport& transport_;
    EditorControls& controls_;
    PictureScrambler& scrambler_;
    std::function<bool()> editing_;
};

}  // namespace melnix
