// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lyric line on show in the subtitle area: which line the position
// holds, its wipe (a little ahead of the song, as the eye wants it), and the
// closing texts that take turns after the last line.

#include <QElapsedTimer>
#include <QString>

class QRect;
class QWidget;

namespace melnix {

class LyricDocument;
class Prompts;
class SubtitleWindow;
class Transport;
struct EditorSettings;

class LineDisplay {
public:
    LineDisplay(QWidget& window, Prompts& prompts, const LyricDocument& document, const Transport& transport,
                SubtitleWindow& subtitle, EditorSettings& settings);

    // Shows the line at units (editor units) and wipes it.
    void showAt(int units);
    // The next showAt draws its line again (the lyric or the box changed).
    void invalidate() { shown_ = kNoLine; }
    // Puts the subtitle into the editor's subtitle area and redraws the line
    // that was on show. (During the show the subtitle is the stage's.)
    void place(const QRect& area);
    void restartClosingTexts() { closingClock_.start(); }

    QString face() const { return face_; }
    // The subtitle wants placing again to show the face.
    void setFace(const QString& face) { face_ = face; }
    // Lets the user choose the subtitle's face (and its size); true when one
    // was chosen.
    bool chooseFont();

    // The closing texts after the last line, in turn.
    QString closingText(int index) const;

private:
    // No line is on show yet: the next showAt draws whatever it finds.
    static constexpr int kNoLine = -2;

    QWidget& window_;
    Prompts& prompts_;
    const LyricDocument& document_;
    const Transport& transport_;
    SubtitleWindow& subtitle_;
    EditorSettings& settings_;
    QString face_;
    int shown_ = kNoLine;
    int closingIndex_ = 0;
    QElapsedTimer closingClock_;
};

}  // namespace melnix
