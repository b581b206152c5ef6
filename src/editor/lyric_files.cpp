// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/lyric_files.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>
#include <cerrno>
#include <cstring>

#include "common/paths.h"
#include "dialogs/exchange_dialog.h"
#include "dialogs/import_dialog.h"
#include "dialogs/save_dialog.h"
#include "dialogs/song_list_dialog.h"
#include "editor/core/lyric_document.h"
#include "editor/editor_controls.h"
#include "editor/editor_text.h"
#include "common/safe_save.h"
#include "export/core/song_credits.h"
#include "lyrics/lyric_export.h"
#include "lyrics/lyric_file_kinds.h"
#include "lyrics/lyric_import.h"
#include "lyrics/lyric_store.h"
#include "playback/core/transport.h"
#include "songlist/media_kind.h"
#include "songlist/song_session.h"
#include "songlist/state_file.h"
#include "ui/command_event.h"
#include "ui/prompts.h"
#include "ui/qt_text.h"

namespace melnix {
namespace {

// Why a store failed, in the user's words; the store's own note follows.
QString storeFailureText(const StoreError& error) {
    QString why;
    switch (error.err) {
        case EACCES:
        case EPERM: why = EditorText::tr("文件是只读的，或者没有写入它的权限。"); break;
        case EROFS: why = EditorText::tr("文件所在的磁盘是只读的。"); break;
        case ENOSPC:
        case EDQUOT: why = EditorText::tr("磁盘空间不足。"); break;
        case ENOENT: why = EditorText::tr("文件或文件夹已不存在。"); break;
        default:
            why = error.err ? EditorText::tr("系统报告的错误: %1").arg(QString::fromLocal8Bit(std::strerror(error.err)))
                            : EditorText::tr("保存没有完成，原文件保持不变。");
            break;
    }
    if (!error.detail.empty()) why += "\n(" + QString::fromStdString(error.detail) + ")";
    return why;
}

}  // namespace

LyricFiles::LyricFiles(QWidget& window, Prompts& prompts, AppState& state, LyricDocument& document,
                       SongSession& session, Transport& transport, EditorControls& controls,
                       PictureScrambler& scrambler, std::function<bool()> editing)
    : window_(window),
      prompts_(prompts),
      state_(state),
      document_(document),
      session_(session),
      transport_(transport),
      controls_(controls),
      scrambler_(scrambler),
      editing_(std::move(editing)) {}

bool LyricFiles::confirmUnsavedLyrics() {
    const LyricDocument& doc = document_;
    if (!doc.modified() || doc.sheet().empty()) return true;
    const Answer answer = prompts_.ask(&window_, EditorText::tr("修改的歌词尚未存盘,你需要存盘吗？"), EditorText::tr("Melnix"), true,
                                            Answer::Yes);
    if (answer == Answer::Cancel) return false;
    if (answer == Answer::Yes) save();
    return true;
}

void LyricFiles::updateSaveButton() {
    QAbstractButton* save = controls_.button(idSave);
    save->setText(document_.modified() ? EditorText::tr("保存") : EditorText::tr("导出"));
    save->setEnabled(!document_.sheet().empty() && !editing_());
}

void LyricFiles::save() {
    if (document_.sheet().empty()) return;
    SongEntry& current = state_.list.current;
    const std::string song = current.songPath;
    for (;;) {
        // A song whose container has no room after its sound keeps its lyric beside it.
        const std::string lyricPath = current.hasLyricFile()           ? current.lyricRef
                                      : !songCanCarryTailLyric(song) ? lyricFileBeside(song)
                                                                     : std::string();
        SaveDialog dialog(&window_, displayPath(song), displayPath(lyricFileBeside(lyricPath)));
        prompts_.runDialog(dialog);
        const SaveChoice choice = dialog.choice();
        if (choice == SaveChoice::Cancel) return;
        if (choice == SaveChoice::SongTail) {
            if (storeInSongTail()) return;
            continue;
        }
        std::string target;
        if (choice == SaveChoice::LyricFile) {
            target = lyricFileBeside(lyricPath);
        } else {
            const std::string start = !lyricPath.empty() ? lyricPath : lyricFileBeside(song);
            // The program's own file keeps everything; the others are for
            // other players, the format going by the name's suffix.
            const QString elrc = EditorText::tr("增强 LRC 歌词, 逐字") + " (*.lrc *.LRC)";
            const QString filters = EditorText::tr("歌词同步文件") + " (*.MLX *.mlx);;" + EditorText::tr("LRC 歌词") +
                                    " (*.lrc *.LRC);;" + elrc + ";;" + EditorText::tr("ASS 卡拉OK字幕") +
                                    " (*.ass *.ASS);;" + EditorText::tr("UltraStar 歌曲") + " (*.txt *.TXT)";
            QString picked;
            const QString chosen = prompts_.saveFileName(&window_, EditorText::tr("请给出保存歌词的文件名"),
                                                              displayPath(start), filters, QString(), &picked);
            if (chosen.isEmpty()) {
                current.lyricRef.clear();
                continue;
            }
            target = localPath(chosen);
            if (QFileInfo(chosen).suffix().isEmpty()) target += ".MLX";
            if (const auto format = exportFormatForName(target, picked == elrc)) {
                if (exportLyricFile(target, *format)) return;
                continue;
            }
        }
        if (storeInLyricFile(target)) return;
    }
}

bool LyricFiles::storeInSongTail() {
    const std::string song = state_.list.current.songPath;
    Transport& t = transport_;
    const int at = t.positionUnits();
    const bool wasPlaying = t.playState() == PlayState::Playing;
    emit songClosing();
    t.close();
    StoreError error;
    const bool ok = melnix::storeInSongTail(song, document_.sheet(), &error);
    if (ok) {
        document_.saved();
        state_.list.setCurrentLyricFlag(true);
        emit hint(EditorText::tr("歌词已保存在歌曲文件的尾部: %1").arg(displayPath(song)));
    } else {
        prompts_.error(&window_,
                            displayPath(song) + "\n\n" + storeFailureText(error) + "\n" +
                                EditorText::tr("歌词仍可用“另存为其他文件”保存到 .MLX 文件中。"),
                            EditorText::tr("保存到下列文件时，出现错误，保存失败!"));
    }
    // The song comes back where it was, with its measured levels and the
    // time line where the user left it.
    if (t.openSong(song, document_.sheet().songDataLength, true)) {
        t.seekUnits(at);
        emit songReopened(wasPlaying);
    }
    return ok;
}

bool LyricFiles::exportLyricFile(const std::string& path, ExportFormat format) {
    const std::string song = state_.list.current.songPath;
    const SongCredits credits = readSongCredits(song);
    ExportInfo info;
    info.title = credits.title;
    info.artist = credits.artist;
    info.songFile = fileNameOf(song);
    const std::string text = exportLyrics(document_.sheet(), format, info);
    // Whole or not at all: a full disk leaves the file that was there.
    SafeSave out;
    if (!out.begin(path) || !out.file().write(text) || !out.commit()) {
        const int err = out.lastErrno() ? out.lastErrno() : out.file().lastErrno();
        prompts_.error(&window_, displayPath(path) + "\n\n" + QString::fromLocal8Bit(std::strerror(err)),
                            EditorText::tr("保存到下列文件时，出现错误，保存失败!"));
        return false;
    }
    // Not the lyric's own file: what it cannot hold is still unsaved.
    emit hint(EditorText::tr("歌词已导出: %1").arg(displayPath(path)));
    return true;
}

bool LyricFiles::storeInLyricFile(const std::string& path) {
    StoreError error;
    SongEntry& current = state_.list.current;
    // File names are UTF-8 here; the block records the song's name as GBK text.
    const std::string songName = utf8ToGbk(fileNameOf(current.songPath));
    if (!melnix::storeInLyricFile(path, document_.sheet(), transport_.lengthCs(), songName, &error)) {
        prompts_.error(&window_, displayPath(path) + "\n\n" + storeFailureText(error),
                            EditorText::tr("保存到下列文件时，出现错误，保存失败!"));
        return false;
    }
    current.lyricRef = path;
    state_.list.storeCurrentLyricRef(document_.sheet());
    document_.saved();
    emit hint(EditorText::tr("歌词已保存到: %1").arg(displayPath(path)));
    return true;
}

void LyricFiles::import() {
    if (!confirmUnsavedLyrics()) return;
    const std::string song = state_.list.current.songPath;
    QString textFile;
    for (;;) {
        ImportDialog dialog(document_.sheet(), prompts_, textFile, &window_);
        dialog.setLyricIsPlaceholder(session_.placeholderLyric() && !document_.modified());
        document_.beginChange(QT_TRANSLATE_NOOP("EditHistory", "导入"));
        const bool accepted = dialog.exec() == QDialog::Accepted;
        const bool took = accepted && dialog.importResult() != ImportResult::OpenLyricFile;
        document_.endChange(took);
        if (!accepted) return;
        if (took) {
            takeImportedLines();
            return;
        }
        const QString chosen = prompts_.openFileName(
            &window_, EditorText::tr("请打开相应的同步歌词文件"), displayPath(lyricFileBeside(song)),
            EditorText::tr("同步歌词文件") + " (" + QString::fromLatin1(lyricFilePatterns(true, false)) + ");;" +
                EditorText::tr("歌词文本") + " (" + QString::fromLatin1(lyricFilePatterns(false, true)) + ");;" +
                EditorText::tr("所有文件") + " (*)");
        if (chosen.isEmpty()) return;
        if (openSyncedLyricFile(localPath(chosen))) return;
        // What holds no synchronized lyric comes back as text to prepare by hand.
        textFile = chosen;
    }
}

void LyricFiles::importLyricFile(const std::string& path) {
    if (isTimedLyricFileName(path) || !isLyricFileName(path)) {
        openSyncedLyricFile(path);
        return;
    }
    // Plain text: one lyric line per text line, with default times.
    std::vector<std::string> lines;
    if (!readTextFileLines(path, lines) || !checkEditLines(lines, false).ok) {
        prompts_.error(&window_, displayPath(path), EditorText::tr("下列文件打开失败"));
        return;
    }
    breakLongLines(lines);
    document_.change(QT_TRANSLATE_NOOP("EditHistory", "导入"), [&](LyricSheet& sheet) {
        takeEditLines(sheet, lines, true);
        return true;
    });
    takeImportedLines();
}

bool LyricFiles::openSyncedLyricFile(const std::string& path) {
    LyricDocument& doc = document_;
    const bool ok = openLyricFile(path, doc.sheet());
    if (ok) {
        state_.list.current.lyricRef = path;
        state_.list.storeCurrentLyricRef(doc.sheet());
        doc.loaded();
        if (doc.sheet().droppedOnRead > 0)
            prompts_.warning(&window_,
                                  EditorText::tr("%1 句歌词与前一句相隔不到 0.09 秒，无法演唱，已略去。")
                                      .arg(doc.sheet().droppedOnRead),
                                  displayPath(path));
    } else {
        doc.sheet().clearLines();
        doc.replacedUnsaved();
        prompts_.error(&window_, displayPath(path), EditorText::tr("下列文件中同步信息有错!"));
    }
    return ok;
}

void LyricFiles::takeImportedLines() {
    document_.sheet().normalizeLines();
    document_.replacedUnsaved();
}

void LyricFiles::openNamedFile(const std::string& path) {
    if (!confirmUnsavedLyrics()) return;
    if (isSongFile(path)) {
        if (session_.addSongs({path}) > 0) session_.openCurrentSong();
    } else if (isLyricFileName(path)) {
        // A synchronized lyric opens with the song of its own name; only a
        // lyric without one is taken for the song that is open, and never
        // for a song that failed to open.
        if (isTimedLyricFileName(path) && session_.selectSongOfLyric(path)) {
            session_.openCurrentSong();
        } else if (!transport_.hasEngine()) {
            prompts_.warning(&window_, displayPath(path), EditorText::tr("打开下列文件时出错!"));
        } else {
            importLyricFile(path);
        }
    } else {
        prompts_.warning(&window_, displayPath(path), EditorText::tr("打开下列文件时出错!"));
    }
}

void LyricFiles::openSongFile() {
    const QString chosen = prompts_.openFileName(&window_, EditorText::tr("请打开一个音像文件"),
                                                      displayPath(state_.lastSongFolder), songOpenFilter());
    if (chosen.isEmpty()) return;
    openNamedFile(localPath(chosen));
}

void LyricFiles::openSongList() {
    if (!confirmUnsavedLyrics()) return;
    SongListDialog dialog(state_, session_, &window_, &prompts_, &scrambler_);
    dialog.setSongKeys(transport_.songKeys());
    if (prompts_.runDialog(dialog) != QDialog::Accepted) return;
    session_.dropDemoMarker();
    session_.openCurrentSong();
    // The song first, so that what is imported belongs to it.
    if (dialog.matchLyrics()) import();
    // A song that failed to open has left the list: nothing to mail.
    if (dialog.mailedSong() >= 0 && !state_.list.current.songPath.empty()) QMetaObject::invokeMethod(this, &LyricFiles::exchange, Qt::QueuedConnection);
}

void LyricFiles::exchange() {
    const bool wasPlaying = transport_.playState() == PlayState::Playing;
    if (wasPlaying) emit pauseAsked();
    ExchangeDialog dialog(state_, document_.sheet(), transport_.lengthCs(), &window_, &prompts_);
    prompts_.runDialog(dialog);
    if (wasPlaying) emit playAsked();
}

}  // namespace melnix
