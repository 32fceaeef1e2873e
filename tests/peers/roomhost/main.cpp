// The room test host: one room member per process with the real room plug-ins in the room window
// (the session library, the media engine, the plug-in framework and the controller are one per process).
// Commands arrive on standard input, one JSON object per line ({"cmd": name, ...arguments}); each is
// answered with one line {"event":"reply","cmd":name, ...}. Every signal of the session library is
// written as a {"event":"signal", ...} line (tests/peers/zusdkhost/signalrelay.h), every framework event
// of the topics given to "start" as {"event":"signal","session":"EventAdmin","name":"event","topic",
// "properties"}. The host ends at the end of its input or on "quit". The room window fills the screen:
// its size is the screen's (QT_QPA_PLATFORM=offscreen gives 800 x 600, or an X server of that size).
// Commands:
//   start {schedPort, uuid, role, mode, room, plugins: [names], properties: {name: value}, topics: [event
//       topics to write]}: sets the application properties, logs in and joins through the session
//       library (scheduler at 127.0.0.1:schedPort), runs ZuMainController::initRoom (role, mode) and loads
//       only the named plug-ins of bin/wplugins into the room window; reply "ok"
//   event {topic, properties}: posts a framework event
//   dispatch {id, value}: posts a dispatcher message
//   tool {text}: a left click on the room's tool button with that text
//   input {objectName | className + text, kind: "click" | "press" | "release"}: QTest input on a widget
//   scroll {pos}: scrolls the class board as the user does (ZuBroadBrushObject::setScenePos)
//   board: the class board's "stylus", "scrollValue", "sceneTop", "viewWidth", "scale", "pictures" (uuids)
//   grab {path}: a PNG of the room window
//   history {type}: a history query of the room's kept calls of that type under a request id of its own
//   children: the content area's children: "type" property, class, geometry, "uuid" property
//   quit
#include "sdkself.h"
#include "signalrelay.h"

#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "loginsession.h"
#include "messagedispatcher.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "service/event/ctkEventAdmin.h"
#include "service/event/ctkEventConstants.h"
#include "service/event/ctkEventHandler.h"
#include "usersession.h"
#include "zuboardwidget.h"
#include "zubroadbrushobject.h"
#include "zucoreinterface.h"
#include "zuitem.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using zusdkhost::emitLine;
using Command = std::function<void(const QJsonObject &args, QJsonObject &reply)>;

class EventWriter : public QObject, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ctkEventHandler)
public:
    void handleEvent(const ctkEvent &event) override
    {
        QJsonObject properties;
        for (const QString &name : event.getPropertyNames())
            properties[name] = QJsonValue::fromVariant(event.getProperty(name));
        emitLine({ { "event", "signal" }, { "session", "EventAdmin" }, { "name", "event" },
            { "topic", event.getTopic() }, { "properties", properties } });
    }
};

ctkPluginContext *context() { return ctkPluginFrameworkLauncher::getPluginContext(); }

ZuBoardWidget *classBoard()
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    return room ? room->findChild<ZuBoardWidget *>() : nullptr;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool loadPlugins(const QStringList &names, const QString &json)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../wplugins/");
    for (const QString &name : names) {
        QSharedPointer<ctkPlugin> plugin = context()->installPlugin(QUrl::fromLocalFile(folder + name + ".so"));
        if (!plugin)
            return false;
        plugin->start();
        for (const ctkServiceReference &reference : context()->getServiceReferences(ZuCoreInterface_iid)) {
            if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() != name)
                continue;
            auto *core = qobject_cast<ZuCoreInterface *>(context()->getService(reference));
            if (!core || !core->initInterface())
                return false;
            core->initContext(json);
            ZuMainController::getInstance()->addCoreInterface(core);
        }
    }
    return true;
}

void start(const QJsonObject &a, QJsonObject &r, EventWriter *writer)
{
    const QJsonObject properties = a["properties"].toObject();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        qApp->setProperty(it.key().toUtf8().constData(), it.value().toVariant());
    const int role = a["role"].toInt();
    const int mode = a["mode"].toInt(1);
    const QString uuid = a["uuid"].toString();
    const QString room = a["room"].toString();
    if (!ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin"))) {
        r["error"] = "no plug-in framework";
        return;
    }
    for (const QJsonValue &topic : a["topics"].toArray())
        context()->registerService(
            ctkEventHandler_iid, writer, { { ctkEventConstants::EVENT_TOPIC, topic.toString() } });
    if (!sdkself::connectSelf(quint16(a["schedPort"].toInt()), uuid)) {
        r["error"] = "login failed";
        return;
    }
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setContext(nullptr); // the room window only: the named plug-ins come below
    controller->initRoom(role, mode, room, false);
    controller->setContext(context());
    QStringList names;
    for (const QJsonValue &name : a["plugins"].toArray())
        names << name.toString();
    if (!loadPlugins(names, QStringLiteral("{\"mode\":%1,\"role\":%2}").arg(mode).arg(role))) {
        r["error"] = "a plug-in did not load";
        return;
    }
    controller->showRoom();
    r["ok"] = sdkself::joinSelf(room, { { "userId", uuid }, { "role", role }, { "name", uuid } });
}

std::map<QString, Command> commands(EventWriter *writer)
{
    return {
        { "start", [writer](const QJsonObject &a, QJsonObject &r) { start(a, r, writer); } },
        { "event",
            [](const QJsonObject &a, QJsonObject &r) {
                const ctkServiceReference reference = context()->getServiceReference(QStringLiteral(ctkEventAdmin_iid));
                auto *admin = reference ? qobject_cast<ctkEventAdmin *>(context()->getService(reference)) : nullptr;
                if (admin)
                    admin->postEvent(ctkEvent(a["topic"].toString(), a["properties"].toObject().toVariantHash()));
                r["ok"] = admin != nullptr;
            } },
        { "dispatch",
            [](const QJsonObject &a, QJsonObject &r) {
                r["ok"] = GetMessageDispatcher()->PostLfMessage(quint16(a["id"].toInt()), a["value"].toVariant());
            } },
        { "tool",
            [](const QJsonObject &a, QJsonObject &r) {
                QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
                for (QAbstractButton *button :
                    room ? room->findChildren<QAbstractButton *>() : QList<QAbstractButton *>()) {
                    if (button->inherits("ZuToolAction") && button->text() == a["text"].toString()) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        r["ok"] = true;
                        return;
                    }
                }
                r["error"] = "no such tool";
            } },
        { "input",
            [](const QJsonObject &a, QJsonObject &r) {
                QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
                QWidget *target = nullptr;
                for (QWidget *widget : room ? room->findChildren<QWidget *>() : QList<QWidget *>()) {
                    const bool named = a.contains("objectName") && widget->objectName() == a["objectName"].toString();
                    const bool typed = a.contains("className")
                        && widget->inherits(qPrintable(a["className"].toString()))
                        && (!a.contains("text") || widget->property("text").toString() == a["text"].toString());
                    if (named || typed)
                        target = widget;
                }
                if (!target) {
                    r["error"] = "no such widget";
                    return;
                }
                const QString kind = a["kind"].toString(QStringLiteral("click"));
                if (kind == "press")
                    QTest::mousePress(target, Qt::LeftButton);
                else if (kind == "release")
                    QTest::mouseRelease(target, Qt::LeftButton);
                else
                    QTest::mouseClick(target, Qt::LeftButton);
                r["ok"] = true;
            } },
        { "scroll",
            [](const QJsonObject &a, QJsonObject &r) {
                if (ZuBoardWidget *board = classBoard())
                    board->board()->setScenePos(a["pos"].toInt(), false);
                r["ok"] = classBoard() != nullptr;
            } },
        { "board",
            [](const QJsonObject &, QJsonObject &r) {
                ZuBoardWidget *board = classBoard();
                if (!board) {
                    r["error"] = "no board";
                    return;
                }
                QGraphicsView *view = board->view();
                r["stylus"] = board->stylus();
                r["scrollValue"] = view->verticalScrollBar()->value();
                r["sceneTop"] = view->sceneRect().top();
                r["viewWidth"] = view->width();
                r["scale"] = view->transform().m11();
                QJsonArray pictures; // uuids of the picture and SVG items of the current page
                for (QGraphicsItem *item : view->scene()->items()) {
                    if (item->type() == 65538 || item->type() == 65570)
                        pictures.append(dynamic_cast<ZuItem *>(item)->uuid().toString(QUuid::WithoutBraces));
                }
                r["pictures"] = pictures;
            } },
        { "grab",
            [](const QJsonObject &a, QJsonObject &r) {
                QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
                r["ok"] = room && QDir().mkpath(QFileInfo(a["path"].toString()).path())
                    && room->grab().save(a["path"].toString());
            } },
        { "children",
            [](const QJsonObject &, QJsonObject &r) {
                QJsonArray out;
                QWidget *content = ZuRoomMainControl::getInstance()->contentWidget();
                QWidget *area = content ? content->parentWidget() : nullptr;
                for (QWidget *child :
                    area ? area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly) : QList<QWidget *>()) {
                    out.append(QJsonObject { { "type", child->property("type").toString() },
                        { "class", child->metaObject()->className() }, { "geometry", rectText(child->geometry()) },
                        { "uuid", child->property("uuid").toString() }, { "visible", child->isVisible() } });
                }
                r["children"] = out;
            } },
        { "history",
            [](const QJsonObject &a, QJsonObject &r) {
                QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
                r["result"] = MsgSession::getInstance()->getGroupRpcHistory(LoginSession::getInstance()->roomId(),
                    a["type"].toInt(), 0, QDateTime::currentMSecsSinceEpoch(), requestId, 0, 100);
                r["requestId"] = requestId;
            } },
        { "quit", [](const QJsonObject &, QJsonObject &) { QCoreApplication::quit(); } },
    };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("roomhost"));
    RpcDispatcher::init();
    zusdkhost::SignalRelay relay;
    relay.relay(LoginSession::getInstance(), QStringLiteral("LoginSession"));
    relay.relay(UserSession::getInstance(), QStringLiteral("UserSession"));
    relay.relay(MsgSession::getInstance(), QStringLiteral("MsgSession"));
    EventWriter writer;
    const std::map<QString, Command> table = commands(&writer);
    auto run = [&table](const QByteArray &text) {
        QJsonObject reply { { "event", "reply" } };
        const QJsonObject command = QJsonDocument::fromJson(text).object();
        const QString name = command["cmd"].toString();
        reply["cmd"] = name;
        const auto found = table.find(name);
        if (found == table.end())
            reply["error"] = "unknown command";
        else
            found->second(command, reply);
        emitLine(reply);
    };
    // Standard input is read on a thread of its own; each line runs on the GUI thread, in order.
    std::thread([&app, run] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty())
                QMetaObject::invokeMethod(
                    &app, [run, text = QByteArray::fromStdString(line)] { run(text); }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }).detach();
    app.exec();
    // Confera's pools still run: leave without static destruction under them.
    std::fflush(stdout);
    _exit(0);
}

#include "main.moc"
