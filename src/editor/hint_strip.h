// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hint strip at the bottom of the editor: what the mouse rests on,
// explained. A long hint widens the strip over the clock boxes.

#include <QPoint>
#include <QString>
#include <QTimer>

#include "ui/tip_text.h"

namespace melnix {

class EditorControls;
class TimelineView;
struct EditorSettings;

class HintStrip : public TipDisplay {
public:
    // The strip is the controls' hint box; timeline gives the areas the tips
    // explain.
    HintStrip(EditorControls& controls, const EditorSettings& settings, const TimelineView& timeline);

    // The text for a point of the editor window; empty for none.
    QString tipTextAt(const QPoint& point) const;

    void showTip(const QString& text) override;
    void hideTip() override;
    // Tells the user what just happened, for a few seconds, even with the
    // hints switched off.
    void flash(const QString& text);
    QString text() const;
    // The keys that time the lyric, for the sync button's tip.
    QString syncKeysTip() const;

private:
    void show(const QString& text);

    EditorControls& controls_;
    const EditorSettings& settings_;
    const TimelineView& timeline_;
    QTimer flashTimer_;
    QString shown_;  // the whole text, however much of it fits
};

}  // namespace melnix
