#pragma once
// Finding and driving items of the cloud view's QML scene in a test, and failing on QML warnings.
// Call installQmlWarningRecorder once in initTestCase; qmlWarnings() holds the warnings since the
// last clear.

#include "ccloudcontrol.h"
#include "ccloudfilechooser.h"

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

// Answers every file dialog with nothing chosen.
class NoDialogs : public CCloudFileChooser
{
public:
    QString existingDirectory(const QString &, const QString &) override { return QString(); }
    QStringList openFileNames(const QString &, const QString &) override { return {}; }
};

// The hall form: the view as a 1210 x 698 page inside a 1300 x 740 hall window, shown and active.
// Returns the view, or null when the window never became active.
inline QQuickWidget *showHallForm(CCloudControl *cloud, QWidget *hall)
{
    hall->setStyleSheet(QStringLiteral("background: #0B1A33;"));
    hall->resize(1300, 740);
    if (!cloud->registerQml(CCloudControl::CloudHall))
        return nullptr;
    QQuickWidget *view = cloud->quickWidget();
    view->setParent(hall);
    view->setGeometry(90, 42, 1210, 698);
    hall->show();
    if (!QTest::qWaitForWindowExposed(hall))
        return nullptr;
    hall->activateWindow();
    if (!QTest::qWaitForWindowActive(hall))
        return nullptr;
    view->setFocus();
    return view->status() == QQuickWidget::Ready ? view : nullptr;
}

} // namespace cloudtest
