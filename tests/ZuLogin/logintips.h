#pragma once
// What the login window's tests read of the hall tips shown over its widgets.
#include <QLabel>
#include <QWidget>

namespace loginfixture {

inline // The text of the visible tip shown over a widget (ZuHallMainControl::showHallTooltip), or an empty text.
QString tipText(QWidget *over)
{
    for (QObject *child : over->children()) {
        auto *tip = qobject_cast<QWidget *>(child);
        if (tip && tip->inherits("CFloatTipsWidget") && tip->isVisible())
            if (auto *label = tip->findChild<QLabel *>())
                return label->text();
    }
    return QString();
}

} // namespace loginfixture
