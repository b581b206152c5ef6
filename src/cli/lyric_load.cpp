// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/lyric_load.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lyrics/lyric_file_kinds.h"
#include "lyrics/lyric_import.h"
#include "lyrics/lyric_store.h"
#include "songlist/media_kind.h"

namespace melnix {

bool loadAnyLyric(const std::string& path, LyricSheet& sheet, std::string& error) {
    if (isSongFile(path)) {
        switch (readTailLyric(path, sheet)) {
            case TailLoad::Loaded: return true;
            case TailLoad::Damaged:
                std::fprintf(stderr, "melnix-tool: %s: the lyric block's timings are damaged; default times used\n",
                             path.c_str());
                return !sheet.empty();
            case TailLoad::NoBlock: error = path + ": the song carries no lyric"; return false;
            case TailLoad::CannotOpen: error = path + ": " + std::strerror(errno); return false;
        }
        return false;
    }
    if (!openLyricFile(path, sheet)) {
        error = path + ": not a readable lyric file";
        return false;
    }
    if (sheet.droppedOnRead > 0)
        std::fprintf(stderr,
                     "melnix-tool: %s: %d lines left out: each follows the line before too closely (under "
                     "0.09 s) to be sung\n",
                     path.c_str(), sheet.droppedOnRead);
    if (sheet.empty()) {
        error = path + ": the file holds no lyric";
        return false;
    }
    return true;
}

}  // namespace melnix
