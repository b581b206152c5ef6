// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/song_switch.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>
#include <utility>

#include "common/file.h"
#include "editor/core/clock_text.h"
#include "editor/core/lyric_document.h"
#include "editor/core/video_placement.h"
#include "editor/editor_controls.h"
#include "editor/editor_text.h"
#include "editor/progress_slider.h"
#include "midi/midi_lyrics.h"
#include "platform/wave_in_capture.h"
#include "playback/core/midi_song_engine.h"
#include "playback/core/transport.h"
#include "playback/hosted_song_engine.h"
#include "songlist/media_kind.h"
#include "songlist/state_file.h"
#include "ui/command_event.h"
#include "ui/prompts.h"
#include "ui/qt_text.h"

namespace melnix {
namespace {

QRect toQt(const IntRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

QString problemText(SongProblem why) {
    switch (why) {
        case SongProblem::Missing: return EditorText::tr("文件不存在或无法读取。");
        case SongProblem::Empty: return EditorText::tr("文件是空的(0 字节)。");
        case SongProblem::NotMidi: return EditorText::tr("这不是 MIDI 文件。");
        case SongProblem::BrokenMidi: return EditorText::tr("MIDI 文件已损坏,读不出其中的音轨。");
        case SongProblem::NoAudioFrames: return EditorText::tr("文件中找不到 MP3 音频帧。");
        case SongProblem::BadWave: return EditorText::tr("这不是能播放的 PCM WAV 文件。");
        case SongProblem::Undecodable: return EditorText::tr("媒体库无法解码这个文件。");
        case SongProblem::NoDevice: return EditorText::tr("无法打开声音输出设备。");
        case SongProblem::CutShort: return EditorText::tr("文件不完整(下载或复制时被截断),只能播放到截断处。");
        case SongProblem::None: break;
    }
    return {};
}

}  // namespace

SongSwitch::SongSwitch(QWidget& window, Prompts& prompts, AppState& state, LyricDocument& document,
                       SongSession& session, Transport& transport, RecordArray<NoteSpan>& notes,
                       EditorControls& controls, std::function<bool()> endedInShow)
    : window_(window),
      prompts_(prompts),
      state_(state),
      document_(document),
      session_(session),
      transport_(transport),
      notes_(notes),
      controls_(controls),
      endedInShow_(std::move(endedInShow)) {}

SongSwitch::~SongSwitch() = default;

void SongSwitch::connectTransport() {
    QWidget* window = &window_;
    Transport& transport = transport_;
    transport.setWaveSongEnded([window] { postCommand(window, kCmdWaveEnded); });
    transport.setMidiFactory([this, window](const std::string& path) -> std::unique_ptr<SongEngine> {
        auto engine = std::make_unique<MidiSongEngine>(
            [window] { postCommand(window, kCmdMidiPlayedOff); },
            [this](const std::string& text) { prompts_.info(&window_, QCoreApplication::translate("MidiStreamPlayer", text.c_str()), EditorText::tr("Melnix")); });
        if (!engine->open(path, &notes_)) return nullptr;
        // A song without lyrics of its own in the list takes the words the MIDI file carries.
        LyricSheet& sheet = document_.sheet();
        if (sheet.lineCount() <= 1 && ExtractLyrics(engine->player(), sheet) > kMidiLinesForLyric) {
            state_.list.setCurrentLyricFlag(true);
            lyricFlagFromSong_ = true;
        }
        return engine;
    });
    // Other kinds play in a hosted control, whose window sits in the site:
    // above the subtitles when a picture has room there, else parked outside.
    controlSite_ = new ControlSite(window, toQt(kVideoParked));
    transport.setMediaFactory([this](const std::string& path) {
        HostedSongEvents events;
        events.ready = [this] {
            afterSongOpened();
            emit areasChanged();
        };
        events.playing = [this] {
            advancedTo_.clear();
            emit songPlaying();
        };
        events.ended = [this] { songEnded(); };
        events.failed = [this, path](const std::string& detail) {
            controls_.pauseButton()->setText(EditorText::tr("播放"));
            // Released from the posted command: this runs inside the engine.
            dropAfterFailure_ = path;
            failed(path, SongProblem::Undecodable, detail);
        };
        auto engine = makeHostedSongEngine(path, controlSite_, std::move(events));
        // Recording starts paused; the clock lets it run while the song plays.
        setCapture(nullptr);
        auto capture = std::make_unique<WaveInCapture>();
        if (capture->Start() == 0) {
            capture->Pause();
            setCapture(std::move(capture));
        }
        return engine;
    });
}

void SongSwitch::setCapture(std::unique_ptr<WaveInCapture> capture) {
    // The clock lets go of the old capture before it is stopped.
    emit captureChanged(capture.get());
    capture_ = std::move(capture);
}

void SongSwitch::placeVideo(const QRect& area) {
    if (controlSite_) controlSite_->setGeometry(area);
}

QWidget* SongSwitch::songVideo() const { return transport_.videoWidth() >= 2 ? controlSite_ : nullptr; }

void SongSwitch::releaseSong() {
    emit songStopping();
    setCapture(nullptr);
    transport_.close();
    lengthCs_ = 0;
    emit lyricRedrawn();
    document_.loaded();
    // A picture leaves with its song.
    emit areasChanged();
}

PlaybackOpen SongSwitch::openForPlayback(const std::string& songPath) {
    notes_.clear();
    lyricFlagFromSong_ = false;
    Transport& t = transport_;
    const bool opened = t.openSong(songPath, document_.sheet().songDataLength);
    const bool midi = t.kind() == SongKind::Midi;
    controls_.control(idTracks)->setVisible(midi);
    controls_.control(idSync)->setVisible(!midi);
    if (!opened) {
        showNoSong();
        failed(songPath, t.openProblem(), t.problemDetail());
        return t.openProblem() == SongProblem::NoDevice ? PlaybackOpen::NoOutput : PlaybackOpen::Failed;
    }
    lastPlayed_ = songPath;
    afterSongOpened();
    emit songPlaying();
    // The song's own words decided the lyric flag already.
    return lyricFlagFromSong_ ? PlaybackOpen::OpenedOwnWords : PlaybackOpen::Opened;
}

void SongSwitch::showNoSong() {
    emit songStopping();
    document_.sheet().clearLines();
    document_.loaded();
    lengthCs_ = 0;
    controls_.slider()->setRange(0, 1);
    controls_.slider()->setPos(0);
    controls_.setLabelText(idLength, QString::fromStdString(formatClock(0)));
    controls_.setLabelText(idPosition, QString::fromStdString(formatClock(0)));
    controls_.setLabelText(idSize, QString::fromStdString(formatFileSize(0)));
    emit songShown();
    controls_.lineBox()->clearEditText();
}

void SongSwitch::tell(const std::string& path, SongProblem why, const std::string& detail) {
    if (!told_.insert(path).second) return;
    QString text = displayPath(path) + "\n\n" + problemText(why);
    if (!detail.empty()) text += "\n(" + QString::fromStdString(detail) + ")";
    prompts_.warning(&window_, text,
                          why == SongProblem::CutShort ? EditorText::tr("播放下列文件时出错!") : EditorText::tr("打开下列文件时出错!"));
}

void SongSwitch::failed(const std::string& path, SongProblem why, const std::string& detail) {
    failedAt_ = state_.list.findSong(path);
    // A sound output that refuses is no reason to run through the list.
    failedWhileAdvancing_ = (advancing_ || (!advancedTo_.empty() && path == advancedTo_)) && why != SongProblem::NoDevice;
    advancedTo_.clear();
    if (path == lastPlayed_) lastPlayed_.clear();
    tell(path, why, detail);
    // Once the engine that failed has returned.
    QMetaObject::invokeMethod(this, &SongSwitch::afterFailedSong, Qt::QueuedConnection);
}

void SongSwitch::afterFailedSong() {
    SongList& list = state_.list;
    if (!dropAfterFailure_.empty()) {
        const std::string path = std::exchange(dropAfterFailure_, std::string());
        if (list.current.songPath != path) return;  // another song opened meanwhile
        releaseSong();
        session_.dropCurrentSong();
        showNoSong();
    }
    if (!list.current.songPath.empty()) return;
    if (std::exchange(failedWhileAdvancing_, false)) {
        songEnded();
        return;
    }
    const int previous = list.findSong(lastPlayed_);
    if (previous < 0) return;
    list.selectSong(previous);
    session_.openCurrentSong();
}

int SongSwitch::nextSongIndex() const {
    const SongList& list = state_.list;
    int current = list.findSong(list.current.songPath);
    if (current < 0 && list.current.songPath.empty()) current = failedAt_;
    if (current < 0 || list.size() < 1 || current > list.size()) return -1;
    // The list shrank by the failed song: the one above it is still current - 1.
    const int next = current == 0 ? list.lastIndex() : current - 1;
    return next == list.findSong(list.current.songPath) ? -1 : next;
}

bool SongSwitch::openSelectedSong(bool advancing) {
    advancing_ = advancing;
    const bool opened = session_.openCurrentSong();
    advancing_ = false;
    advancedTo_ = advancing && opened ? state_.list.current.songPath : std::string();
    return opened;
}

void SongSwitch::afterSongOpened() {
    lengthCs_ = transport_.lengthCs();
    controls_.slider()->setRange(0, std::max(1, lengthCs_));
    controls_.setLabelText(idLength, QString::fromStdString(formatClock(lengthCs_)));
    File f;
    SongList& list = state_.list;
    const std::string& path = list.current.songPath;
    const int64_t size = f.open(path, File::Mode::Read) ? f.length() : 0;
    controls_.setLabelText(idSize, QString::fromStdString(formatFileSize(size)));
    if (lengthCs_ > kLengthUnknownMax) {
        list.current.length = lengthCs_;
        const int i = list.findSong(path);
        if (i >= 0) list.at(i)->length = lengthCs_;
    }
    emit songShown();
}

void SongSwitch::setWindowTitle(const std::string& title) { window_.setWindowTitle(displayPath(title)); }

void SongSwitch::songFailed(const std::string& path, SongProblem why) {
    showNoSong();
    failed(path, why, {});
}

void SongSwitch::lyricFileLoaded(const std::string&) {
    // The line box shows lyric lines, never a file's name.
    document_.loaded();
}

bool SongSwitch::openNextSong() {
    SongList& list = state_.list;
    const int next = nextSongIndex();
    if (next < 0) return false;
    document_.sheet().clearLines();
    emit lyricCleared();
    list.selectSong(next);
    openSelectedSong(true);
    return true;
}

void SongSwitch::songEnded() {
    emit songStopping();
    // A cut-off file ends before the length it announced: said once, then
    // the list moves on as after any end.
    if (transport_.songCutShort()) tell(state_.list.current.songPath, SongProblem::CutShort, {});
    if (endedInShow_()) return;
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != &window_) return;
    if (!document_.modified() && openNextSong()) return;
    if (transport_.replay()) emit songPlaying();
}

}  // namespace melnix
