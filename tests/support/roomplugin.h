#pragma once
// A real room plug-in (bin/wplugins/<Name>.so) driven as the controller drives it: started by the
// plug-in framework, its ZuCoreInterface service found by symbolic name, a room window opened for
// each room with the plug-in's context set, and the room left again. GUI thread.

#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "loginsession.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QAbstractButton>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <initializer_list>

namespace roomplugin {

struct Loaded {
    ctkPluginContext *context = nullptr;
    QSharedPointer<ctkPlugin> plugin;
    QObject *service = nullptr;
    ZuCoreInterface *core = nullptr;
};

// Starts the framework with its event admin, installs and starts the file and runs initInterface.
// Empty core when any step failed.
inline Loaded start(const QString &file, const QString &symbolicName)
{
    Loaded loaded;
    if (!ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")))
        return loaded;
    loaded.context = ctkPluginFrameworkLauncher::getPluginContext();
    loaded.plugin = loaded.context->installPlugin(QUrl::fromLocalFile(file));
    if (!loaded.plugin)
        return loaded;
    loaded.plugin->start();
    for (const ctkServiceReference &reference : loaded.context->getServiceReferences(ZuCoreInterface_iid)) {
        if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() == symbolicName)
            loaded.service = loaded.context->getService(reference);
    }
    ZuCoreInterface *core = qobject_cast<ZuCoreInterface *>(loaded.service);
    if (core && core->initInterface())
        loaded.core = core;
    return loaded;
}

// A room window for the role and mode with only this plug-in in it (the test's own folder holds
// fixtures, so the controller loads no others); the plug-in's initContext runs. The join is the caller's.
inline void openRoom(const Loaded &loaded, const QString &room, int mode, int role)
{
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setContext(nullptr);
    controller->initRoom(role, mode, room, false);
    controller->showRoom();
    controller->setContext(loaded.context);
    loaded.core->initContext(QStringLiteral("{\"mode\":%1,\"role\":%2}").arg(mode).arg(role));
}

// clearContext, leave the room, free the room window; true once the window is gone.
inline bool leaveRoom(const Loaded &loaded)
{
    loaded.core->clearContext();
    LoginSession::getInstance()->leaveRoom();
    ZuRoomMainControl::getInstance()->freeRoom();
    return QTest::qWaitFor([] { return !ZuRoomMainControl::getInstance()->roomMainWidget(); }, 5000);
}

// The first widget of the class (by name) inside the room window, or null.
inline QWidget *inRoom(const char *className)
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    for (QWidget *widget : room ? room->findChildren<QWidget *>() : QList<QWidget *>()) {
        if (widget->inherits(className))
            return widget;
    }
    return nullptr;
}

// The shown tool bar button of the room whose text is the translation of name in context, or null.
inline QAbstractButton *barButton(QWidget *room, const char *context, const char *name)
{
    const QString text = QCoreApplication::translate(context, name);
    for (QAbstractButton *button : room->findChildren<QAbstractButton *>()) {
        if (button->inherits("ZuToolAction") && button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

// Several plug-ins in one room, as the controller loads them: started in the order given, each room
// opened with every plug-in's context, the room freed after each, stopped in reverse order.
class Room
{
public:
    struct File
    {
        const char *file;
        const char *symbolicName;
    };

    // The symbolic name of the first plug-in that did not start, or empty when all did.
    QString start(std::initializer_list<File> files)
    {
        for (const File &file : files) {
            const Loaded one
                = roomplugin::start(QString::fromLatin1(file.file), QString::fromLatin1(file.symbolicName));
            if (!one.core)
                return QString::fromLatin1(file.symbolicName);
            m_loaded << one;
        }
        return QString();
    }

    void stop()
    {
        for (auto it = m_loaded.rbegin(); it != m_loaded.rend(); ++it)
            it->plugin->stop();
    }

    // The room window for the role and mode, with the first plug-in's context and every plug-in's
    // initContext, shown last so that the room lays out the tools they built.
    void open(int role, int mode, const QString &room)
    {
        ZuMainController *controller = ZuMainController::getInstance();
        controller->setContext(nullptr);
        controller->initRoom(role, mode, room, false);
        controller->setContext(m_loaded.first().context);
        for (const Loaded &loaded : qAsConst(m_loaded))
            loaded.core->initContext(QStringLiteral("{\"mode\":%1,\"role\":%2}").arg(mode).arg(role));
        controller->showRoom();
    }

    // Every plug-in's clearContext and the room window freed; true once the window is gone.
    bool close()
    {
        for (const Loaded &loaded : qAsConst(m_loaded))
            loaded.core->clearContext();
        ZuRoomMainControl::getInstance()->freeRoom();
        return QTest::qWaitFor([] { return !ZuRoomMainControl::getInstance()->roomMainWidget(); }, 5000);
    }

private:
    QList<Loaded> m_loaded;
};

} // namespace roomplugin
