#pragma once
// Finding and driving items of the cloud view's QML scene in a test, and failing on QML warnings.
// Call installQmlWarningRecorder once in initTestCase; qmlWarnings() holds the warnings since the
// last clear.

#include <QPoint>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace cloudtest {

inline QStringList &qmlWarnings()
{
    static QStringList warnings;
    return warnings;
}

inline QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void recordQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool fromQml = QString::fromUtf8(context.file ? context.file : "").endsWith(QLatin1String(".qml"))
        || message.contains(QLatin1String("qrc:/qml")) || message.contains(QLatin1String(".qml:"));
    if (type >= QtWarningMsg && fromQml)
        qmlWarnings() << message;
    if (previousHandler())
        previousHandler()(type, context, message);
}

inline void installQmlWarningRecorder() { previousHandler() = qInstallMessageHandler(recordQmlWarnings); }

inline QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

inline QObject *findObject(QQuickWidget *view, const QString &name)
{
    return view->rootObject()->findChild<QObject *>(name);
}

// Also finds items of pop-ups, which live under the window's overlay.
inline QQuickItem *itemIn(QQuickWidget *view, const QString &name)
{
    return findItem(view->quickWindow()->contentItem(), name);
}

inline QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

inline bool isShown(QQuickItem *item)
{
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        if (!it->isVisible())
            return false;
    }
    return item != nullptr;
}

// Positioners and lists lay out in the polish before the next frame: let one frame pass before an
// item's position is read.
inline bool settle(QQuickWidget *view, int boundMs = 30000)
{
    QQuickWindow *window = view->quickWindow();
    QSignalSpy rendered(window, &QQuickWindow::afterRendering);
    window->update();
    return rendered.wait(boundMs);
}

} // namespace cloudtest
