#pragma once
// The texts of the board pages' paste menus: each page keeps one, a window without parent, whose first
// action carries the paste shortcut. Each text once, joined by "|". GUI thread.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QStringList>

inline QString pasteMenuTexts()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *menu = qobject_cast<QMenu *>(widget);
        QAction *paste = menu ? menu->actions().value(0) : nullptr;
        if (paste && paste->shortcut() == QKeySequence(QKeySequence::Paste) && !texts.contains(paste->text()))
            texts << paste->text();
    }
    return texts.join(QLatin1Char('|'));
}
