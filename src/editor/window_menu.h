// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor window's own menu (a right click outside the areas that use
// that button) and its keyboard commands. It reads what it shows checked or
// greyed from the services it is given and tells what the user chose through
// its signals; the window carries them out.

#include <QList>
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>

class QAction;
class QKeySequence;
class QMenu;
class QWidget;

namespace melnix {

struct EditorSettings;
class EditHistory;
class EditorControls;
class KeyControl;
class LyricDocument;
class Transport;

class WindowMenu : public QObject {
    Q_OBJECT
public:
    // editing: whether a line edit is pending (most items then wait).
    WindowMenu(QWidget& window, EditorControls& controls, const EditHistory& history, const LyricDocument& document,
               const EditorSettings& settings, Transport& transport, std::function<bool()> editing);

    // Adds the raise/lower/reset items of the singer's key.
    void setKeyControl(KeyControl* key) { key_ = key; }
    // Shows the menu at a point of the screen and runs what is chosen.
    void popUp(const QPoint& globalPos);
    // A keyboard command by its shortcut's text ("Ctrl+S"), for tests.
    QAction* action(const QString& shortcut) const;

signals:
    void undoAsked();
    void redoAsked();
    void shiftAsked(bool wholeLyric, int sign);
    void laterLinesFollowChosen(bool on);
    void syncKeyChosen(int key);
    void closeAsked();
    void aboutAsked();
    void subtitleFontAsked();
    void videoExportAsked();
    void cdgExportAsked();
    void autoTimeAsked(bool fromCurrentLine);
    // A sound device by SDL's name; empty: the desktop's default.
    void outputDeviceChosen(const std::string& name);
    void menuClosed();

private:
    void addKeyboardActions();
    void addDeviceMenu(QMenu& menu);

    QWidget& window_;
    EditorControls& controls_;
    const EditHistory& history_;
    const LyricDocument& document_;
    const EditorSettings& settings_;
    Transport& transport_;
    std::function<bool()> editing_;
    KeyControl* key_ = nullptr;
    QList<QAction*> keyActions_;
};

}  // namespace melnix
