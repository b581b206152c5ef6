// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys of the editor, whatever control has the focus (but the line box
// while text is typed there): the sync key and its step back, Space for
// play and pause, the arrows for the view, Ctrl with the arrows for moving
// the current line and those after it, Ctrl with Up, Down and 0 for the
// singer's key.

#include <QObject>
#include <functional>

class QWidget;

namespace melnix {

class EditorControls;
struct EditorSettings;

class EditorKeys : public QObject {
    Q_OBJECT
public:
    // editing: a line edit is pending (the line box then has the keys);
    // showRunning: the show has the keys.
    EditorKeys(const QWidget& window, const EditorControls& controls, const EditorSettings& settings,
               std::function<bool()> editing, std::function<bool()> showRunning);

signals:
    void syncPressed();
    // The sync key went up, or the window lost the keys while it was held.
    void syncReleased();
    void stepBackPressed();
    void playPausePressed();
    void pausePressed();
    // The next song of the list (a media key).
    void nextSongPressed();
    void keyStepPressed(int semitones);
    void keyResetPressed();
    // Ctrl with an arrow: the current line and those after it move.
    void shiftPressed(int cs);
    void viewStepPressed(bool left);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typing() const;
    bool press(int key, Qt::KeyboardModifiers modifiers, bool repeat);
    bool release(int key, bool repeat);

    const QWidget& window_;
    const EditorControls& controls_;
    const EditorSettings& settings_;
    std::function<bool()> editing_;
    std::function<bool()> showRunning_;
    bool syncHeld_ = false;
};

}  // namespace melnix
