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
struct EditorSettings;

// The window's areas that have tips of their own.
enum class TipArea { None, Subtitle, Waveform, Adjust };

class HintStrip : public TipDisplay {
public:
    // The strip is the controls' hint box.
    HintStrip(EditorControls& controls, const EditorSettings& settings);

    // The text for a point of the editor window, which lies in area when not
    // on a control; empty for none.
    QString tipTextAt(const QPoint& point, TipArea area) const;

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
    QTimer flashTimer_;
    QString shown_;  // the whole text, however much of it fits
};

}  // namespace melnix
