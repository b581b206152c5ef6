// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/line_display.h"

#include <QCoreApplication>
#include <algorithm>
#include <QFont>
#include <QWidget>

#include "editor/core/lyric_document.h"
#include "editor/core/timeline_math.h"
#include "editor/editor_text.h"
#include "playback/core/transport.h"
#include "present/closing_texts.h"
#include "present/core/subtitle_wipe.h"
#include "present/subtitle_window.h"
#include "editor/editor_settings.h"
#include "sync/line_times.h"
#include "ui/qt_colour.h"
#include "ui/prompts.h"
#include "ui/qt_text.h"

namespace melnix {
LineDisplay::LineDisplay(QWidget& window, Prompts& prompts, const LyricDocument& document, const Transport& transport,
                         SubtitleWindow& subtitle, EditorSettings& settings)
    : window_(window),
      prompts_(prompts),
      document_(document),
      transport_(transport),
      subtitle_(subtitle),
      settings_(settings),
      face_(kDefaultSubtitleFace) {}

void LineDisplay::showAt(int units) {
    const LyricSheet& sheet = document_.sheet();
    SubtitleWindow& subtitle = subtitle_;
    const int scale = transport_.timeScale();
    const int line = CurrentLine(sheet, units, scale);
    if (line >= sheet.lineCount()) {
        // Past the last line the closing texts take turns.
        if (shown_ != line || closingClock_.elapsed() >= kClosingIntervalMs) {
            if (shown_ != line) closingIndex_ = 0;
            subtitle.setText(toGbk(closingText(closingIndex_)), true);
            subtitle.setLineTiming(0, 1, {});
            subtitle.show();
            closingIndex_ = (closingIndex_ + 1) % kClosingTextCount;
            closingClock_.restart();
            shown_ = line;
        }
        return;
    }
    const LyricLine& l = *sheet.lineAt(line);
    if (line != shown_) {
        subtitle.setText(l.text, (l.flags & kLineAltPlacement) == 0);
        subtitle.setLineTiming(l.startTime, l.endTime(), l.charTimes);
        subtitle.show();
        shown_ = line;
    }
    subtitle.wipeTo(units / scale + kWipeLead);
}

void LineDisplay::place(const QRect& area) {
    const int w = area.width();
    // The box lies within the area: it paints the area's colour around the letters.
    const int h = std::min(2 * w / 21, area.height());
    const QRect box(area.left(), area.top() + (area.height() - h) / 2, w, h);
    subtitle_.setGround(colorFromColorRef(kSubtitleAreaFill));
    subtitle_.place(box, face_, SubtitlePlace::InEditor);
    subtitle_.setEnabled(false);
    // The area behind repaints: a smaller or other face leaves no trace of
    // the old letters while the song is paused.
    window_.update(area.adjusted(-2, -2, 2, 2));
    if (shown_ != kNoLine) {
        const int line = shown_;
        shown_ = kNoLine;
        const LyricLine* l = line >= 0 ? document_.sheet().lineAt(line) : nullptr;
        showAt(l ? l->startTime * transport_.timeScale() : 0);
    }
}

bool LineDisplay::chooseFont() {
    // From the face and size the subtitle shows now.
    SubtitleWindow& subtitle = subtitle_;
    QFont font(face_);
    font.setPixelSize(std::max(subtitle.fontHeight(), 1));
    font.setWeight(QFont::Normal);
    if (!prompts_.chooseFont(&window_, font, EditorText::tr("选择字幕字体"))) return false;
    // The dialog answers in points; the band's fitting height is the most.
    const int px = font.pixelSize() > 0 ? font.pixelSize()
                                        : qRound(font.pointSizeF() * window_.logicalDpiY() / 72.0);
    const int fitted = fitFontSize(subtitle.boxHeight()).height;
    if (px > 0 && fitted > 0) {
        settings_.subtitleSizePercent = std::clamp(px * 100 / fitted, kMinSubtitleSizePercent, 100);
        settings_.save();
        subtitle.setSizePercent(settings_.subtitleSizePercent);
    }
    setFace(font.family());
    return true;
}

QString LineDisplay::closingText(int index) const {
    return melnix::closingText(index, !document_.sheet().empty());
}

}  // namespace melnix
