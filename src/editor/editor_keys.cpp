// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_keys.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QWidget>

#include "editor/editor_controls.h"
#include "editor/editor_ids.h"
#include "editor/editor_settings.h"
#include "editor/key_control.h"

namespace melnix {
namespace {

// A time shift with Ctrl and an arrow key: a tenth of a second.
constexpr int kArrowShiftCs = 10;

bool isKey(int pressed, int chosen) {
    // Both Enter keys count as the chosen Return.
    return pressed == chosen || (chosen == Qt::Key_Return && pressed == Qt::Key_Enter);
}

}  // namespace

EditorKeys::EditorKeys(const QWidget& window, const EditorControls& controls, const EditorSettings& settings,
                       std::function<bool()> editing, std::function<bool()> showRunning)
    : window_(window),
      controls_(controls),
      settings_(settings),
      editing_(std::move(editing)),
      showRunning_(std::move(showRunning)) {}

bool EditorKeys::typing() const {
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* box = controls_.lineBox();
    return editing_() || (focus && (focus == box || box->isAncestorOf(focus)) && box->isEnabled());
}

bool EditorKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate && watched == &window_ && syncHeld_) {
        // The key's release goes elsewhere now: the hold ends here.
        syncHeld_ = false;
        emit syncReleased();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != &window_ || showRunning_() || typing()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) return press(key->key(), key->modifiers(), key->isAutoRepeat());
    return release(key->key(), key->isAutoRepeat());
}

bool EditorKeys::press(int key, Qt::KeyboardModifiers modifiers, bool repeat) {
    const bool plain = (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && isKey(key, settings_.syncKey)) {
        // Holding the key does not tap again; the key works whenever the
        // button would.
        if (!repeat && !syncHeld_ && controls_.control(idSync)->isEnabled()) {
            syncHeld_ = true;
            emit syncPressed();
        }
        return true;
    }
    if (plain && key == settings_.stepBackKey) {
        if (!repeat) emit stepBackPressed();
        return true;
    }
    if (plain && key == Qt::Key_Space) {
        if (!repeat) emit playPausePressed();
        return true;
    }
    // The keyboard's media keys, when the desktop leaves them to the window.
    switch (key) {
        case Qt::Key_MediaPlay:
        case Qt::Key_MediaTogglePlayPause:
            if (!repeat) emit playPausePressed();
            return true;
        case Qt::Key_MediaPause:
        case Qt::Key_MediaStop:
            if (!repeat) emit pausePressed();
            return true;
        case Qt::Key_MediaNext:
            if (!repeat) emit nextSongPressed();
            return true;
        default: break;
    }
    const QKeyCombination pressed(modifiers & ~Qt::KeypadModifier, Qt::Key(key));
    if (pressed == kKeyUp || pressed == kKeyDown || pressed == kKeyReset) {
        if (pressed == kKeyReset) emit keyResetPressed();
        else emit keyStepPressed(pressed == kKeyUp ? +1 : -1);
        return true;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
    if (modifiers == Qt::ControlModifier) {
        emit shiftPressed(key == Qt::Key_Left ? -kArrowShiftCs : kArrowShiftCs);
        return true;
    }
    // The arrows belong to the controls that use them.
    const QWidget* focus = QApplication::focusWidget();
    if (!plain || qobject_cast<const QAbstractSlider*>(focus) || qobject_cast<const QRadioButton*>(focus)) return false;
    emit viewStepPressed(key == Qt::Key_Left);
    return true;
}

bool EditorKeys::release(int key, bool repeat) {
    if (!isKey(key, settings_.syncKey)) return false;
    if (!repeat && syncHeld_) {
        syncHeld_ = false;
        emit syncReleased();
    }
    return true;
}

}  // namespace melnix
