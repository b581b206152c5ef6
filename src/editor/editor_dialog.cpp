// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QTimer>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <qdrawutil.h>
#include <algorithm>
#include <thread>

#include "common/paths.h"
#include "common/safe_save.h"
#include "dialogs/desktop_prompts.h"
#include "dialogs/track_dialog.h"
#include "editor/auto_timing.h"
#include "editor/cdg_export_runner.h"
#include "editor/core/relayout.h"
#include "editor/core/timeline_math.h"
#include "editor/edit_history.h"
#include "editor/editor_controls.h"
#include "editor/editor_keys.h"
#include "editor/editor_layout.h"
#include "editor/editor_text.h"
#include "editor/hint_strip.h"
#include "editor/line_display.h"
#include "editor/line_editor.h"
#include "editor/lyric_files.h"
#include "editor/show_bridge.h"
#include "editor/song_clock.h"
#include "editor/song_switch.h"
#include "editor/timeline_view.h"
#include "editor/key_control.h"
#include "editor/transport_panel.h"
#include "editor/video_export_runner.h"
#include "editor/window_menu.h"
#include "lyrics/lyric_file_kinds.h"
#include "songlist/media_kind.h"
#include "platform/wave_in_capture.h"
#include "present/core/picture_scrambler.h"
#include "present/password_prompt.h"
#include "playback/core/midi_song_engine.h"
#include "platform/audio_output.h"
#include "playback/core/volume.h"
#include "sync/melody_timing.h"
#include "present/picture_window.h"
#include "present/subtitle_window.h"
#include "ui/app_icons.h"
#include "ui/qt_colour.h"
#include "ui/command_event.h"
#include "ui/qt_text.h"
#include "ui/tip_watcher.h"

namespace melnix {
namespace {

constexpr int kSubtitleId = 1100;

// The local songs and lyric files of a drag, in its order.
std::vector<std::string> droppedFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
        if (isSongFile(path) || isLyricFileName(path)) paths.push_back(path);
    }
    return paths;
}


}  // namespace

EditorDialog::EditorDialog(EditorServices& services, std::string programFolder, std::string argument,
                           std::string demoSong)
    : programFolder_(std::move(programFolder)),
      argument_(std::move(argument)),
      demoSong_(std::move(demoSong)),
      prompts_(services.prompts.get()),
      state_(services.state),
      document_(services.document),
      transport_(services.transport),
      noteList_(services.notes),
      settings_(services.settings),
      scrambler_(std::make_unique<PictureScrambler>(unscramblePasswordPrompt(this))),
      controls_(std::make_unique<EditorControls>(this, [this](int delta) { editor_->changePlacement(delta); })),
      songs_(std::make_unique<SongSwitch>(*this, *prompts_, state_, document_, session_, transport_, noteList_,
                                          *controls_, [this] { return show_->songEndedInShow(); })),
      session_(state_, document_.sheet(), *songs_) {
    setObjectName("EditorDialog");
    QDialog::setWindowTitle(QString::fromLatin1(kAppTitle));
    setWindowIcon(melnixIcon(kIconProgram));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(kEditorWidth, kEditorHeight);
    // The clock repaints strips of the areas many times a second; the paint
    // event fills what it is given, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);

    history_ = std::make_unique<EditHistory>(document_);
    auto editing = [this] { return editor_->mode() != EditMode::None; };
    auto showRunning = [this] { return show_ && show_->running(); };

    editor_ = std::make_unique<LineEditor>(*this, document_, transport_, *controls_);
    controls_->lineBox()->installEventFilter(this);
    panel_ = std::make_unique<TransportPanel>(*this, transport_, *controls_, showRunning);
    clock_ = std::make_unique<SongClock>(*this, transport_, *controls_, showRunning,
                                         [this] { return !timeline_->rulerMode(); });
    files_ = std::make_unique<LyricFiles>(*this, *prompts_, state_, document_, session_, transport_, *controls_,
                                          *scrambler_, editing);
    timeline_ = std::make_unique<TimelineView>(this, *editor_, transport_, document_, noteList_);
    hints_ = std::make_unique<HintStrip>(*controls_, settings_);
    computeAreas();
    subtitle_ = new SubtitleWindow(this, timeline_->subtitleArea(), kSubtitleId);
    subtitle_->setSizePercent(settings_.subtitleSizePercent);
    lines_ = std::make_unique<LineDisplay>(*this, *prompts_, document_, transport_, *subtitle_, settings_);
    timeline_->setSubtitleWindow(subtitle_);
    ShowQueries queries;
    queries.editing = editing;
    queries.subtitleFace = [this] { return lines_->face(); };
    queries.songVideo = [this] { return songs_->songVideo(); };
    queries.nextSongIndex = [this] { return songs_->nextSongIndex(); };
    show_ = std::make_unique<ShowBridge>(*this, *prompts_, state_, document_, session_, transport_, *subtitle_, layout_,
                                         *scrambler_, std::move(queries));
    subtitle_->setHelpHandler([this] { show_->showHelpDialog(); });
    placeSubtitle();

    connectButtons();
    connectClock();
    connectPanel();
    connectLineEditor();
    connectFiles();
    connectSongs();
    connectShow();
    connectMediaControls();
    panel_->connectControls();
    editor_->connectControls();
    songs_->connectTransport();
    // The save button follows the lyric; another lyric is shown everywhere.
    document_.addListener([this](DocumentChange change) {
        files_->updateSaveButton();
        if (change == DocumentChange::Replaced) showLyric();
    });
    menu_ = new WindowMenu(*this, *controls_, *history_, document_, settings_, transport_, editing);
    connectMenu();
    keys_ = std::make_unique<EditorKeys>(*this, *controls_, settings_, editing, [this] { return show_->running(); });
    connectKeys();
    qApp->installEventFilter(keys_.get());
    // Every move over the window starts a new run of the sync button.
    setMouseTracking(true);
    tipWatcher_ = new TipWatcher(hints_.get(), this);
    key_ = new KeyControl(this, controls_->control(idImport), transport_);
    menu_->setKeyControl(key_);
    QMetaObject::invokeMethod(this, &EditorDialog::finishStartup, Qt::QueuedConnection);
}

EditorDialog::~EditorDialog() {
    show_.reset();
    clock_->stop();
    transport_.close();
    // The services outlive the window: nothing of it may be called back.
    transport_.setMidiFactory({});
    transport_.setMediaFactory({});
    transport_.setWaveSongEnded({});
    document_.clearListeners();
}

QAction* EditorDialog::action(const QString& shortcut) const { return menu_->action(shortcut); }

bool EditorDialog::undo() { return editor_->mode() == EditMode::None && history_->undo(); }

bool EditorDialog::redo() { return editor_->mode() == EditMode::None && history_->redo(); }


void EditorDialog::askShift(bool wholeLyric, int sign) {
    int step = settings_.shiftStepCs;
    const QString title = wholeLyric ? EditorText::tr("整体移动歌词") : EditorText::tr("移动本句及以后的歌词");
    // Any amount up to an hour is taken whole; the shift itself stops where
    // the time rules say and the hint strip tells why.
    constexpr int kLongestShiftCs = 360000;
    if (!prompts_->askNumber(this, title, sign < 0 ? EditorText::tr("提前多少 (1/100 秒):") : EditorText::tr("推后多少 (1/100 秒):"), step, 1,
                             kLongestShiftCs))
        return;
    settings_.shiftStepCs = step;
    settings_.save();
    editor_->shiftLines(wholeLyric, sign < 0 ? -step : step);
}

void EditorDialog::setSyncKey(int key) {
    settings_.syncKey = key;
    settings_.save();
}

void EditorDialog::useOutputDevice(const std::string& name) {
    settings_.outputDevice = name;
    settings_.save();
    setAudioOutputDevice(name);
    // Hosted songs play through their own player, which keeps its device.
    const SongKind kind = transport_.kind();
    if (!transport_.hasEngine() || (!isWaveKind(kind) && kind != SongKind::Midi)) return;
    const int at = transport_.positionUnits();
    const bool playing = panel_->playing();
    clock_->stop();
    transport_.close();
    if (!transport_.openSong(state_.list.current.songPath, document_.sheet().songDataLength, true)) return;
    transport_.seekUnits(at);
    songReopened(playing);
}

void EditorDialog::setLaterLinesFollow(bool on) {
    settings_.laterLinesFollow = on;
    settings_.save();
    document_.setLaterLinesFollow(on);
}

QString EditorDialog::hintText() const { return hints_->text(); }

void EditorDialog::flashHint(const QString& text) { hints_->flash(text); }

void EditorDialog::customEvent(QEvent* event) {
    if (event->type() == CommandEvent::eventType()) {
        runCommand(static_cast<CommandEvent*>(event)->commandId());
        return;
    }
    QDialog::customEvent(event);
}

void EditorDialog::runCommand(uint32_t id) {
    switch (id) {
        case kCmdSlowReplayEnd: panel_->slowReplayTimeUp(); break;
        case kCmdWaveEnded:
        case kCmdMidiPlayedOff: songs_->songEnded(); break;
        case kCmdVolumeUp: panel_->stepVolume(kVolumeStep); break;
        case kCmdVolumeDown: panel_->stepVolume(-kVolumeStep); break;
        case kCmdSubtitleFont: chooseSubtitleFont(); break;
        case kCmdTogglePause: show_->togglePause(); break;
        case kCmdRestartSong: show_->restartSong(); break;
        case kCmdBackToEditor: show_->backToEditor(); break;
        case kCmdEscape: show_->escape(); break;
        case kCmdChooseSong: show_->chooseSong(); break;
        case kCmdExportVideo: show_->runOutsideShow([this] { exportVideo(); }); break;
        case kCmdExit: show_->exitProgram(); break;
        case kCmdOtherPictures: show_->otherPictures(); break;
        case kCmdKeyUp: key_->step(+1); break;
        case kCmdKeyDown: key_->step(-1); break;
        case kCmdKeyReset: key_->reset(); break;
        default: break;
    }
}

void EditorDialog::systemCommand(int id) {
    switch (id) {
        case kSysAbout: prompts_->about(this); break;
        case kSysSubtitleFont: chooseSubtitleFont(); break;
        default: break;
    }
}

void EditorDialog::openNamedFile(const std::string& path) { files_->openNamedFile(path); }

void EditorDialog::exportVideo() {
    runEditorVideoExport(this, *prompts_, state_, sheet(), lines_->face(), settings_);
}

void EditorDialog::exportCdg() {
    CdgExportRequest request;
    request.song = state_.list.current.songPath;
    request.sheet = sheet();
    request.face = lines_->face();
    panel_->stopResume();
    runCdgExport(this, *prompts_, std::move(request));
}

void EditorDialog::autoTime(bool fromCurrentLine) {
    if (!transport_.hasEngine() || document_.sheet().empty() || editor_->mode() != EditMode::None) return;
    panel_->stopResume();
    panel_->pause();
    const int first = fromCurrentLine ? std::max(0, std::min(editor_->lineAtPosition(), sheet().lineCount() - 1)) : 0;
    if (transport_.kind() == SongKind::Midi) {
        // Each line from its first character on the melody's next notes.
        document_.change(QT_TRANSLATE_NOOP("EditHistory", "自动定时"), [&](LyricSheet& s) {
            bool changed = false;
            for (int i = first; i < s.lineCount(); ++i)
                changed |= timeFromMelody(s, s.lineAt(i)->startTime * transport_.timeScale(), transport_.timeScale(),
                                          noteList_)
                               .modified;
            return changed;
        });
        editor_->refillLineList();
        hints_->flash(EditorText::tr("自动定时完成"));
        update();
        return;
    }
    QString error;
    const std::optional<DraftResult> draft = draftTimingOf(this, state_.list.current.songPath, sheet(), error);
    if (!draft) {
        if (!error.isEmpty()) prompts_->error(this, error, EditorText::tr("自动定时失败"));
        return;
    }
    document_.change(QT_TRANSLATE_NOOP("EditHistory", "自动定时"), [&](LyricSheet& s) {
        applyDraft(s, *draft, first);
        return true;
    });
    std::vector<int> weak;
    for (int i = first; i < static_cast<int>(draft->lines.size()); ++i)
        if (draft->lines[static_cast<size_t>(i)].weak) weak.push_back(i);
    editor_->markWeakLines(weak);
    QStringList numbers;
    for (int i : weak) numbers << QString::number(i + 1);
    hints_->flash(weak.empty() ? EditorText::tr("自动定时完成")
                               : EditorText::tr("自动定时完成, 请先检查第 %1 句").arg(numbers.join(", ")));
    update();
}

void EditorDialog::finishStartup() {
    layout_.Take(this, QRect(0, 0, width(), control(idSeparator)->y() - 2));
    // The window comes back where and as large as the user left it.
    if (!settings_.windowGeometry.isEmpty()) restoreGeometry(settings_.windowGeometry);
    session_.loadStateAndOpen(programFolder_, argument_, demoSong_);
    if (!session_.stateKeptAs().empty()) {
        // Nothing of the old list is lost: the file stays for the user, and
        // the list goes on from what could be read.
        QTimer::singleShot(0, this, [this] {
            prompts_->warning(this,
                              tr("歌曲列表文件不能完整读出，已原样保留为：\n%1\n程序从能读出的部分继续。")
                                  .arg(QString::fromStdString(session_.stateKeptAs())),
                              QStringLiteral("Melnix"));
        });
    }
    session_.addSongs(moreStartFiles_, false);
    // Saves killed on the way (a crash, a power cut) left temporary files
    // beside their targets; they go now, off the interface thread, as a slow
    // mount must not hold up the start.
    std::thread([folders = saveFolders(state_, dataFolder())] {
        for (const std::string& f : folders) removeSaveLeftoversIn(f);
    }).detach();
    PictureWindow::restoreSetting(state_.pictureWindowSetting);
    controls_->hints()->setChecked(state_.showHints != 0);
    if (!state_.subtitleFont.empty()) {
        lines_->setFace(fromGbk(state_.subtitleFont));
        placeSubtitle();
    }
    document_.loaded();
    // A portable start, the first start with the demonstration song and a
    // start asked to resume the show go straight into the show.
    const std::string& current = state_.list.current.songPath;
    const bool demo = session_.source() == StateSource::Demo && fileNameOf(current) == kDemoSongName;
    if (!current.empty() && (session_.source() == StateSource::Portable || demo || state_.resume))
        show_->requestShow(true);
}

bool EditorDialog::takesDrops() const { return !show_->running() && editor_->mode() == EditMode::None; }

void EditorDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (takesDrops() && !droppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void EditorDialog::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths = droppedFiles(event->mimeData());
    if (!takesDrops() || paths.empty()) return;
    event->acceptProposedAction();
    // Once the file manager's drag has ended: opening may ask about unsaved lines.
    QTimer::singleShot(0, this, [this, paths = std::move(paths)] { openDropped(paths); });
}

void EditorDialog::openDropped(const std::vector<std::string>& paths) {
    std::vector<std::string> songs, lyrics;
    for (const std::string& p : paths) (isSongFile(p) ? songs : lyrics).push_back(p);
    if (!songs.empty()) {
        openNamedFile(songs.front());
        addToSongList({songs.begin() + 1, songs.end()});
    }
    if (!lyrics.empty() && !state_.list.current.songPath.empty()) openNamedFile(lyrics.front());
}

void EditorDialog::addToSongList(const std::vector<std::string>& paths) { session_.addSongs(paths, false); }

bool EditorDialog::shutdown() {
    panel_->stopResume();
    if (clock_->running()) {
        // The clock step ends first and then runs the exit.
        clock_->requestExit();
        clock_->stop();
        return false;
    }
    if (!files_->confirmUnsavedLyrics()) return false;
    saveStateAndRelease();
    return true;
}

void EditorDialog::saveStateAndRelease() {
    // The show's full screen is not the editor's size.
    if (!show_->running() && !isFullScreen()) {
        settings_.windowGeometry = saveGeometry();
        settings_.save();
    }
    state_.position = transport_.positionUnits() / transport_.timeScale();
    state_.subtitleFont = toGbk(lines_->face());
    state_.pictureWindowSetting = PictureWindow::keptSetting();
    transport_.close();
    session_.saveState();
}

void EditorDialog::terminate() {
    if (exiting_) return;
    exiting_ = true;
    // Menus and dialogs run loops of their own; none of them may hold the
    // end up, and none may ask anything on the way out.
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog != this && dialog->isVisible()) dialog->reject();
    if (show_->running()) show_->leave();
    panel_->stopResume();
    clock_->stop();
    saveStateAndRelease();
    // Every running loop ends, the nested ones of dialogs too.
    QCoreApplication::exit(0);
}

void EditorDialog::closeEvent(QCloseEvent* event) {
    if (exiting_ || shutdown()) {
        exiting_ = true;
        event->accept();
        QDialog::done(QDialog::Accepted);
    } else {
        event->ignore();
    }
}

// Esc leaves the show, or cancels a pending edit as the line box does; the
// editor is the main window and ends only through "退出", its close button
// or "关闭" of its menu.
void EditorDialog::reject() {
    if (show_->running()) {
        show_->escape();
        return;
    }
    if (editor_->mode() != EditMode::None) {
        editor_->cancel();
        editor_->buttonAction();
    }
}

void EditorDialog::relayout() {
    layout_.Relayout(this);
    if (layout_.taken()) {
        // The time line takes most of a taller window; below it the rows keep their size.
        QWidget* separator = control(idSeparator);
        separator->move(separator->x(), splitGrowth(kSeparatorTop, height() - kEditorHeight, kSubtitleGrowthPercent));
    }
    computeAreas();
    placeSubtitle();
}

void EditorDialog::placeSubtitle() {
    // During the show the subtitle belongs to the stage.
    if (show_ && show_->running()) {
        show_->stageResized();
        return;
    }
    lines_->place(timeline_->subtitleArea());
}

void EditorDialog::chooseSubtitleFont() {
    if (lines_->chooseFont()) placeSubtitle();
}

void EditorDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || (show_ && show_->running())) return;
    relayout();
    update();
    if (panel_->playing()) restartClockLater();
}

void EditorDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (show_ && show_->running()) {
        show_->stageResized();
        return;
    }
    if (layout_.taken()) relayout();
}

// The window manager owns the title bar's menu here, so the window's own
// items come up on a right click outside the areas that use that button.
void EditorDialog::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint at = event->pos();
    if (subtitleArea().contains(at) || waveformArea().contains(at) || adjustArea().contains(at)) {
        event->ignore();
        return;
    }
    menu_->popUp(event->globalPos());
}

void EditorDialog::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRegion& dirty = event->region();
    QRegion around = dirty;
    for (const QRect& area : {subtitleArea(), waveformArea(), adjustArea()}) around -= area;
    for (const QRect& r : around) p.fillRect(r, palette().window());
    if (dirty.intersects(subtitleArea())) p.fillRect(subtitleArea(), colorFromColorRef(kSubtitleAreaFill));
    for (const QRect& r : dirty) timeline_->paint(p, r);
    // The etched edges lie just outside the areas; most frames of the clock
    // touch neither.
    for (const QRect& area : {subtitleArea(), waveformArea()}) {
        const QRect edge = area.adjusted(-2, -2, 2, 2);
        if (dirty.intersects(edge) && !area.contains(dirty.boundingRect())) qDrawShadePanel(&p, edge, palette(), true, 1);
    }
}

QString EditorDialog::tipTextAt(const QPoint& point) const {
    const TipArea area = subtitleArea().contains(point)  ? TipArea::Subtitle
                         : waveformArea().contains(point) ? TipArea::Waveform
                         : adjustArea().contains(point)   ? TipArea::Adjust
                                                          : TipArea::None;
    return hints_->tipTextAt(point, area);
}

bool EditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == controls_->lineBox() && event->type() == QEvent::KeyPress &&
        editor_->lineBoxKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void EditorDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) editor_->updateActionButtons();
    // While the right button is held the actions wait: it may be holding a line.
    if (event->button() == Qt::RightButton && editor_->mode() == EditMode::None) controls_->holdLineActions();
    if (!timeline_->mousePress(event)) QDialog::mousePressEvent(event);
}

void EditorDialog::mouseMoveEvent(QMouseEvent* event) {
    editor_->startSyncRun();
    if (!timeline_->mouseMove(event)) QDialog::mouseMoveEvent(event);
}

void EditorDialog::mouseReleaseEvent(QMouseEvent* event) {
    const bool taken = timeline_->mouseRelease(event);
    if (event->button() == Qt::RightButton) editor_->updateActionButtons();
    if (!taken) QDialog::mouseReleaseEvent(event);
}

QWidget* EditorDialog::control(int id) const { return controls_->control(id); }
EditMode EditorDialog::editMode() const { return editor_->mode(); }
bool EditorDialog::clockRunning() const { return clock_->running(); }
bool EditorDialog::slowReplayPending() const { return panel_->slowReplayPending(); }
Presentation& EditorDialog::presentation() { return show_->presentation(); }
QRect EditorDialog::subtitleArea() const { return timeline_->subtitleArea(); }
QRect EditorDialog::waveformArea() const { return timeline_->waveformArea(); }
QRect EditorDialog::adjustArea() const { return timeline_->adjustArea(); }

}  // namespace melnix
