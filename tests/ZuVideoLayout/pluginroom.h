#pragma once

// The real bin/wplugins/ZuVideoLayout.so in a classroom: the plug-in framework with its event admin,
// the controller's context for sendCtkMsg, the room window, and an event handler of the test's own on
// the video layout, user and desktop share topics. The test links the objects of the session and media
// libraries (for Confera's network seam) and exports them, so the plug-in binds to that one session.

#include "videoroom.h"

#include "confera.h"
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "service/event/ctkEventAdmin.h"
#include "service/event/ctkEventConstants.h"
#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"
#include "zumovableresizewidget.h"
#include "zuroommaincontrol.h"

#include <QAction>
#include <QDir>
#include <QLayout>
#include <QMenu>
#include <QMutex>
#include <QTest>

#include <memory>

namespace pluginroom {

inline const QString kLayoutTopic = QStringLiteral("org/chengling/ZuRemote/videoLayout");
inline const QString kUserTopic = QStringLiteral("org/chengling/ZuRemote/user");
inline const QString kShareTopic = QStringLiteral("org/chengling/ZuRemote/DesktopShare");

class EventRecorder : public QObject, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ctkEventHandler)
public:
    void handleEvent(const ctkEvent &event) override
    {
        QMutexLocker lock(&m_mutex);
        m_events << event;
    }
    // Events of a title so far (any topic when topic is empty).
    QList<ctkEvent> titled(const QString &title, const QString &topic = kLayoutTopic) const
    {
        QMutexLocker lock(&m_mutex);
        QList<ctkEvent> out;
        for (const ctkEvent &event : m_events) {
            if (event.getProperty(QStringLiteral("title")).toString() == title
                && (topic.isEmpty() || event.getTopic() == topic))
                out << event;
        }
        return out;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_events.clear();
    }

private:
    mutable QMutex m_mutex;
    QList<ctkEvent> m_events;
};

class PluginRoom
{
public:
    // Framework, plug-in, event admin, recorder; withAdmin false leaves the event admin out for now.
    bool startFramework()
    {
        if (!ctkPluginFrameworkLauncher::start())
            return false;
        m_context = ctkPluginFrameworkLauncher::getPluginContext();
        ZuMainController::getInstance()->setContext(m_context);
        m_plugin = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(ZUVIDEOLAYOUT_PLUGIN)));
        if (!m_plugin)
            return false;
        m_plugin->start();
        return service() != nullptr;
    }
    bool startEventAdmin()
    {
        if (!ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")))
            return false;
        for (const QString &topic : { kLayoutTopic, kUserTopic, kShareTopic })
            m_context->registerService(ctkEventHandler_iid, &recorder, { { ctkEventConstants::EVENT_TOPIC, topic } });
        return true;
    }
    bool openRoom(const QString &json)
    {
        if (!ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("cs-video")))
            return false;
        ZuRoomMainControl::getInstance()->showRoom();
        service()->initContext(json);
        return true;
    }
    void leaveRoom()
    {
        service()->clearContext();
        ZuRoomMainControl::getInstance()->freeRoom();
    }

    ZuCoreInterface *service() const
    {
        for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid)) {
            if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString()
                == QLatin1String("ZuVideoLayout"))
                return qobject_cast<ZuCoreInterface *>(m_context->getService(reference));
        }
        return nullptr;
    }
    QObject *layoutService() const
    {
        const ctkServiceReference reference
            = m_context->getServiceReference(QStringLiteral("org.zu.service.board.ZuVideoLayoutService"));
        return reference ? m_context->getService(reference) : nullptr;
    }
    void post(const QString &topic, const QString &title)
    {
        const ctkServiceReference reference = m_context->getServiceReference(QStringLiteral(ctkEventAdmin_iid));
        auto *admin = qobject_cast<ctkEventAdmin *>(m_context->getService(reference));
        admin->postEvent(ctkEvent(topic, { { QStringLiteral("title"), title } }));
    }
    ctkPluginContext *context() const { return m_context; }

    // Every event posted before has reached every handler (the event admin delivers one event after the
    // other), and the GUI-thread calls they queued have run.
    bool settle()
    {
        const QString mark = QStringLiteral("fence %1").arg(++m_fences);
        post(kShareTopic, mark);
        if (!QTest::qWaitFor([&] { return !recorder.titled(mark, kShareTopic).isEmpty(); }, 30000))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    EventRecorder recorder;

private:
    ctkPluginContext *m_context = nullptr;
    QSharedPointer<ctkPlugin> m_plugin;
    int m_fences = 0;
};

// The room window's menu entries at an index, by text.
inline QStringList menuEntries(int index)
{
    QStringList texts;
    QWidget *window = ZuRoomMainControl::getInstance()->roomMainWidget();
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->property("index").toInt() == index && !action->text().isEmpty())
                texts << action->text();
        }
    }
    return texts;
}

inline QAction *menuAction(const QString &text)
{
    for (QMenu *menu : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

inline QWidget *video() { return ZuRoomMainControl::getInstance()->videoWidget(); }

// The plug-in's widgets by class name: its classes are private to the plug-in.
inline QList<QWidget *> widgetsOf(const char *className)
{
    QList<QWidget *> out;
    for (QWidget *widget : video()->findChildren<QWidget *>()) {
        if (widget->inherits(className))
            out << widget;
    }
    return out;
}

inline QList<QWidget *> tiles()
{
    QList<QWidget *> out;
    for (QWidget *tile : widgetsOf("ZuVideoItemWidget")) {
        if (tile->property("valueZ").isValid())
            out << tile; // grid tiles; the second stream's tile is on its page
    }
    return out;
}

inline bool inLayout(QLayout *layout, QWidget *widget)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && inLayout(item->layout(), widget)))
            return true;
    }
    return false;
}

inline bool inStrip(QWidget *tile) { return inLayout(video()->layout(), tile); }

// Taken out of the strip as the first move of a drag takes it, and shown where it floats, as a
// received change 5 shows it.
inline void floatTile(QWidget *tile, const QPoint &to)
{
    emit static_cast<ZuMovableResizeWidget *>(tile)->sigFirstMove();
    tile->move(to);
    tile->show();
    tile->raise();
}

// The band backgrounds: the top one is the one with a fixed height.
inline QWidget *band(bool top)
{
    for (QWidget *widget : video()->findChildren<QWidget *>(QStringLiteral("WidgetBG"))) {
        if ((widget->minimumHeight() == widget->maximumHeight()) == top)
            return widget;
    }
    return nullptr;
}

// The arrows: image buttons of the video widget itself (the tiles' buttons are deeper).
inline QList<QWidget *> arrows()
{
    QList<QWidget *> out;
    for (QWidget *widget : video()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (widget->inherits("ZuImageButton"))
            out << widget;
    }
    return out;
}

inline int shownArrows()
{
    int shown = 0;
    for (QWidget *arrow : arrows())
        shown += arrow->isVisible() ? 1 : 0;
    return shown;
}

inline QString artefact(const QString &name)
{
    const QString dir = QStringLiteral(ZU_TEST_ARTEFACTS);
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

} // namespace pluginroom
