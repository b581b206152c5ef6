// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/window_menu.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QUndoStack>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "editor/core/lyric_document.h"
#include "editor/edit_history.h"
#include "editor/editor_controls.h"
#include "editor/editor_ids.h"
#include "editor/editor_settings.h"
#include "editor/editor_text.h"
#include "editor/key_control.h"
#include "platform/audio_output.h"
#include "playback/core/transport.h"

namespace melnix {

WindowMenu::WindowMenu(QWidget& window, EditorControls& controls, const EditHistory& history,
                       const LyricDocument& document, const EditorSettings& settings, Transport& transport,
                       std::function<bool()> editing)
    : QObject(&window),
      window_(window),
      controls_(controls),
      history_(history),
      document_(document),
      settings_(settings),
      transport_(transport),
      editing_(std::move(editing)) {
    addKeyboardActions();
}

void WindowMenu::addKeyboardActions() {
    auto add = [this](const QList<QKeySequence>& keys, auto fn) {
        auto* a = new QAction(&window_);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, fn);
        window_.addAction(a);
        keyActions_ << a;
    };
    // A key does what its button does, when its button may be used.
    auto viaButton = [this](int id) {
        return [this, id] {
            QAbstractButton* b = controls_.button(id);
            if (b->isEnabled() && b->isVisible()) b->click();
        };
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_S)}, viaButton(idSave));
    add({QKeySequence(Qt::CTRL | Qt::Key_O)}, viaButton(idOpenFile));
    add({QKeySequence(Qt::Key_F1)}, viaButton(idHelp));
    add({QKeySequence(Qt::Key_F5)}, viaButton(idPresent));
    add({QKeySequence(Qt::CTRL | Qt::Key_Q)}, [this] { emit closeAsked(); });
    add({QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { emit undoAsked(); });
    add({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        [this] { emit redoAsked(); });
}

QAction* WindowMenu::action(const QString& shortcut) const {
    const QKeySequence wanted(shortcut);
    for (QAction* a : keyActions_)
        if (a->shortcuts().contains(wanted)) return a;
    return nullptr;
}

void WindowMenu::popUp(const QPoint& globalPos) {
    QMenu menu(&window_);
    const QUndoStack& steps = history_.stack();
    const bool editing = editing_();
    QAction* undoItem = menu.addAction(EditorText::tr("撤销") + " " + steps.undoText(), this, [this] { emit undoAsked(); });
    undoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undoItem->setEnabled(steps.canUndo() && !editing);
    QAction* redoItem = menu.addAction(EditorText::tr("重做") + " " + steps.redoText(), this, [this] { emit redoAsked(); });
    redoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoItem->setEnabled(steps.canRedo() && !editing);
    menu.addSeparator();
    QMenu* shift = menu.addMenu(EditorText::tr("移动歌词时间"));
    shift->setEnabled(!document_.sheet().empty() && !editing);
    shift->addAction(EditorText::tr("整体提前..."), this, [this] { emit shiftAsked(true, -1); });
    shift->addAction(EditorText::tr("整体推后..."), this, [this] { emit shiftAsked(true, +1); });
    shift->addAction(EditorText::tr("本句及以后提前...") + "\tCtrl+Left", this, [this] { emit shiftAsked(false, -1); });
    shift->addAction(EditorText::tr("本句及以后推后...") + "\tCtrl+Right", this, [this] { emit shiftAsked(false, +1); });
    QAction* follow = menu.addAction(EditorText::tr("后续歌词跟随"), this,
                                     [this](bool on) { emit laterLinesFollowChosen(on); });
    follow->setCheckable(true);
    follow->setChecked(settings_.laterLinesFollow);
    if (key_) key_->addItems(*menu.addMenu(EditorText::tr("升降调")));
    QMenu* keys = menu.addMenu(EditorText::tr("同步键"));
    for (const SyncKeyChoice& c : syncKeyChoices()) {
        QAction* a = keys->addAction(EditorText::tr(c.name), this, [this, key = c.key] { emit syncKeyChosen(key); });
        a->setCheckable(true);
        a->setChecked(settings_.syncKey == c.key);
    }
    menu.addSeparator();
    menu.addAction(EditorText::tr("关闭"), this, [this] { emit closeAsked(); });
    menu.addSeparator();
    menu.addAction(EditorText::tr("关于 Melnix"), this, [this] { emit aboutAsked(); });
    menu.addAction(EditorText::tr("选择字幕字体"), this, [this] { emit subtitleFontAsked(); });
    menu.addAction(EditorText::tr("导出视频"), this, [this] { emit videoExportAsked(); });
    menu.addAction(EditorText::tr("导出 CD+G (MP3+G)"), this, [this] { emit cdgExportAsked(); })->setEnabled(!editing);
    QMenu* autoTiming = menu.addMenu(EditorText::tr("自动定时"));
    autoTiming->setEnabled(transport_.hasEngine() && !document_.sheet().empty() && !editing);
    autoTiming->addAction(EditorText::tr("全部歌词"), this, [this] { emit autoTimeAsked(false); });
    autoTiming->addAction(EditorText::tr("本句及以后"), this, [this] { emit autoTimeAsked(true); });
    addDeviceMenu(*menu.addMenu(EditorText::tr("声音输出设备")));
    QAction* quality = menu.addAction(EditorText::tr("慢放与快放不变调时用高质量变速"), this,
                                      [this](bool on) { transport_.setStretchQuality(on); });
    quality->setCheckable(true);
    quality->setChecked(transport_.stretchQuality());
    menu.exec(globalPos);
    emit menuClosed();
}

// The devices SDL plays to; only the program's own output uses them (a
// silent or file output for tests and renders lists the default alone).
void WindowMenu::addDeviceMenu(QMenu& menu) {
    const std::string chosen = settings_.outputDevice;
    auto add = [&](const QString& text, const std::string& name) {
        QAction* a = menu.addAction(text, this, [this, name] { emit outputDeviceChosen(name); });
        a->setCheckable(true);
        a->setChecked(name == chosen);
    };
    add(EditorText::tr("默认设备"), std::string());
    const char* backend = std::getenv("MELNIX_AUDIO");
    const bool sdl = !backend || !*backend || std::string_view(backend) == "sdl";
    const std::vector<std::string> devices = sdl ? audioOutputDevices() : std::vector<std::string>();
    for (const std::string& name : devices) add(QString::fromStdString(name), name);
    if (!chosen.empty() && std::find(devices.begin(), devices.end(), chosen) == devices.end())
        add(QString::fromStdString(chosen) + EditorText::tr(" (未连接)"), chosen);
}

}  // namespace melnix
