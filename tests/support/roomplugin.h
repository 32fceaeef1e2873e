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

#include <QTest>
#include <QUrl>
#include <QWidget>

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

} // namespace roomplugin
