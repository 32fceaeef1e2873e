#pragma once
// What the tests read of a floating tip (ZuHallMainControl::showHallTooltip): how long it shows in all,
// from its own hold timer, which runs for the first half before the fade takes the second.
#include <QTimer>
#include <QWidget>

namespace floattip {

// A tip the text label sits in, or null.
inline QWidget *tipOf(QWidget *label)
{
    for (QWidget *w = label; w; w = w->parentWidget()) {
        if (w->inherits("CFloatTipsWidget"))
            return w;
    }
    return nullptr;
}

// The tip's whole showing time in milliseconds; 0 when the widget is no tip.
inline int shownMs(const QWidget *tip)
{
    const QTimer *hold = tip && tip->inherits("CFloatTipsWidget") ? tip->findChild<QTimer *>() : nullptr;
    return hold ? 2 * hold->interval() : 0;
}

} // namespace floattip
