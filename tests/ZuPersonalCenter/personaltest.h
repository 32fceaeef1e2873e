#pragma once
// What the personal centre's dialog tests look at alike: the hall's floating tips and shade, and the
// stand-in's requests while the event loop runs.
#include "httppeerprocess.h"
#include "zuhallmaincontrol.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

namespace personaltest {

constexpr int kWaitMs = 30000;

// The texts of the floating tips shown now.
inline QStringList tips()
{
    QStringList texts;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("CFloatTipsWidget") && widget->isVisible()) {
            for (QLabel *label : widget->findChildren<QLabel *>())
                texts << label->text();
        }
    }
    return texts;
}

// The hall's shade: its colour while shown, empty while hidden.
inline QString shade()
{
    for (QWidget *child : ZuHallMainControl::getInstance()->hallMainWidget()->findChildren<QWidget *>(
             QString(), Qt::FindDirectChildrenOnly)) {
        if (child->styleSheet().startsWith(QLatin1String("background-color:#")))
            return child->isHidden() ? QString() : child->styleSheet().mid(17).chopped(1);
    }
    return QStringLiteral("no shade");
}

// The stand-in's requests of path reach count while the event loop runs (the client needs it to send).
inline bool requestsReach(HttpPeerProcess &peer, const QString &path, int count)
{
    return QTest::qWaitFor([&] { return peer.requests(path).size() >= count; }, kWaitMs);
}

} // namespace personaltest
