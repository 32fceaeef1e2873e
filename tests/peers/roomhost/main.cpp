// The room test host: one room member per process with the real room plug-ins in the room window
// (the session library, the media engine, the plug-in framework and the controller are one per process).
// Commands arrive on standard input, one JSON object per line ({"cmd": name, ...arguments}); each is
// answered with one line {"event":"reply","cmd":name, ...}. Every signal of the session library is
// written as a {"event":"signal", ...} line (tests/peers/zusdkhost/signalrelay.h), every framework event
// of the topics given to "start" as {"event":"signal","session":"EventAdmin","name":"event","topic",
// "properties"}. The host ends at the end of its input or on "quit". The room window fills the screen:
// its size is the screen's (QT_QPA_PLATFORM=offscreen gives 800 x 600, or an X server of that size).
// Commands:
//   start {schedPort, uuid, role, mode, room, teacher (the course record's teacher id; default: uuid for role 1,
//       else nobody), plugins: [names], properties: {name: value}, topics: [event
//       topics to write], autoStage (optional, the room option), CourseID and CourseNumber (optional, the course
//       information of ZuMainController::getCourseInfo), catalogue (optional, the path of a compiled
//       catalogue, installed as the program installs its own), camera (optional: joins with the camera on, so
//       the own camera is published)}: sets the application properties, logs in and joins
//       through the session library (scheduler at 127.0.0.1:schedPort), runs ZuMainController::initRoom (role, mode)
//       and loads only the named plug-ins of bin/wplugins into the room window; reply "ok"
//   event {topic, properties}: posts a framework event
//   dispatch {id, value}: posts a dispatcher message
//   tool {text}: a left click on the room's tool button with that text
//   input {objectName | className + text, kind: "click" | "press" | "release", x, y (optional, else the
//       centre)}: QTest input on a widget, the last match and a visible one before a hidden one
//   scroll {pos}: scrolls the class board as the user does (ZuBroadBrushObject::setScenePos)
//   board: the class board's "stylus", "scrollValue", "sceneTop", "viewWidth", "scale", "pictures" (uuids)
//   grab {path}: a PNG of the room window
//   history {type}: a history query of the room's kept calls of that type under a request id of its own
//   children: the content area's children: "type" property, class, geometry, "uuid" property; "contentSize"
//   tiles: the classroom layout's video tiles: "userId" (the name shown; hosts join with their uuid as
//       name), "geometry" [x, y, w, h] in the video area, "inStrip", "valueZ", "checked", "visible",
//       "stack" (place among the video area's children, the last on top), "picture" (a frame is shown);
//       with the area's "area" [W, H] and the strip tile's "item" [w, h]
//   tilePixels {userId}: "pixels", a digest of the picture that tile shows (its renderer as drawn), empty
//       while it shows its "no picture" page; "found" false when there is no such tile
//   tile {kind: "press" (userId, x, y in the tile) | "drag" (dx, dy from the press point) | "release"}:
//       QTest pointer events through the room window, as the real pointer gives them; "press" answers
//       the tile's operation "op"
//   layout {index}: the teacher's menu entry "layout" and a click on that entry of its dialog
//   text {objectName, property (optional)}: "text", "visible", "styleSheet", "toolTip", for a label "plain" (its
//       text format is plain text), and the property as "value", of the first visible widget of that name (else
//       the first one);
//       "found" false when there is none
//   documents: the document windows over the class board ("type" "docWidget" or "pptWidget"): "uuid" (their
//       pen board's), "geometry" [x, y, w, h] in the content widget, "visible", "stack" (place among the
//       content widget's children, the last on top), "scroll" (the pen board's scene position), "items"
//       (items on the pen board's pages), "url" (an office window's page address), "page" (an office
//       window's current slide); with the content
//       widget's "content" [W, H], the text of a shown tooltip "tip" and whether the loading layer shows
//       ("loading")
//   docStroke {uuid}: a pen stroke across the middle of that document's pen board, as the pointer draws it
//   answerBoard {action: "stroke" | "text", text}: a pen stroke across the subjective answer board's page,
//       or a click in keyboard mode near its top left and the text typed
//   docScroll {uuid, pos}: scrolls that document's pen board as the user does (ZuBroadBrushObject::setScenePos)
//   docButton {uuid, objectName}: a left click on that document window's button of that name
//   tip: the text of a shown floating tip ("tip", absent when none shows)
//   authorize {userId, on (default true)}: the teacher gives or takes a member's drawing right as its member
//       window does (call 4 to the member, the right published with the own room information)
//   windows: "room" (the room window exists), "hall" (the hall window shows), "modal" (the class of the
//       active modal dialog, absent when none shows)
//   listen {id}: dispatcher messages of that id are written as lines {"event":"signal","session":
//       "Dispatcher","name":"message","id","value"}
//   stage {userId, on (default true)}: the teacher puts a member on stage or takes it off (call 3, the stage
//       published with the own room information)
//   self: the own record as the session library holds it ("self") and the settings' un-mute permission
//       ("unMute")
//   subscribe {type}: room calls of that type delivered to this member are written as lines
//       {"event":"signal","session":"RpcDispatcher","name":"onRpcResponse","type","sender","receiver","data",
//       "text"} (tests/peers/zusdkhost/rpcrecorder.h), beside the plug-ins' own subscribers
//   quit
#include "rpcrecorder.h"
#include "sdkself.h"
#include "signalrelay.h"
#include "clientroom.h"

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
#include "stdinlines.h"
#include "usersession.h"
#include "zuboardwidget.h"
#include "zugraphicsview.h"
#include "zubroadbrushobject.h"
#include "zucoreinterface.h"
#include "zuitem.h"
#include "zumaincontroller.h"
#include "zuhallmaincontrol.h"
#include "zumovableresizewidget.h"
#include "zuroommaincontrol.h"
#include "zusettingscontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUuid>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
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

// Dispatcher messages of the ids it listens to, as lines.
class DispatchWriter : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == CLCustomEvent::kEventType) {
            auto *custom = static_cast<CLCustomEvent *>(event);
            emitLine({ { "event", "signal" }, { "session", "Dispatcher" }, { "name", "message" },
                { "id", int(custom->type()) }, { "value", QJsonValue::fromVariant(custom->data()) } });
        }
        return QObject::event(event);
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

QJsonArray rectArray(const QRect &r) { return { r.x(), r.y(), r.width(), r.height() }; }

QWidget *videoArea() { return ZuRoomMainControl::getInstance()->videoWidget(); }

bool inLayout(QLayout *layout, QWidget *widget)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && inLayout(item->layout(), widget)))
            return true;
    }
    return false;
}

// The classroom layout's tiles (its classes are private to the plug-in: by class name and the
// "valueZ" every grid tile carries) and the name each shows.
QList<QWidget *> videoTiles()
{
    QList<QWidget *> out;
    for (QWidget *widget : videoArea() ? videoArea()->findChildren<QWidget *>() : QList<QWidget *>()) {
        if (widget->inherits("ZuVideoItemWidget") && widget->property("valueZ").isValid())
            out << widget;
    }
    return out;
}

QString tileName(QWidget *tile)
{
    const QList<QLabel *> labels = tile->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    return labels.isEmpty() ? QString() : labels.first()->text(); // the name bar's, beside the badge
}

QWidget *videoTile(const QString &userId)
{
    for (QWidget *tile : videoTiles()) {
        if (tileName(tile) == userId)
            return tile;
    }
    return nullptr;
}

bool tileChecked(QWidget *tile)
{
    for (QAbstractButton *button : tile->findChildren<QAbstractButton *>()) {
        if (button->inherits("ZuBorderButton"))
            return button->isChecked();
    }
    return false;
}

// Whether the tile shows a converted frame (its picture page) rather than its "no picture" page.
bool tilePicture(QWidget *tile)
{
    const QList<QStackedWidget *> pages = tile->findChildren<QStackedWidget *>();
    return !pages.isEmpty() && pages.first()->currentIndex() == 1;
}

// A digest of the picture the tile shows, its renderer drawn as on screen; empty on the "no picture" page.
QString tilePixels(QWidget *tile)
{
    const QList<QStackedWidget *> pages = tile->findChildren<QStackedWidget *>();
    if (pages.isEmpty() || pages.first()->currentIndex() != 1 || !pages.first()->currentWidget())
        return QString();
    const QImage image = pages.first()->currentWidget()->grab().toImage();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(reinterpret_cast<const char *>(image.constScanLine(y)), image.bytesPerLine());
    return QString::fromLatin1(hash.result().toHex());
}

// The pointer of the tile commands: the window it acts in and the press point there.
struct Pointer
{
    QPointer<QWindow> window;
    QPoint pressed;
    QPoint at;
};

void tileInput(const QJsonObject &a, QJsonObject &r, Pointer &pointer)
{
    const QString kind = a["kind"].toString();
    if (kind == "press") {
        QWidget *tile = videoTile(a["userId"].toString());
        if (!tile || !tile->window()->windowHandle()) {
            r["error"] = "no such tile";
            return;
        }
        pointer.window = tile->window()->windowHandle();
        pointer.pressed = tile->mapTo(tile->window(), QPoint(a["x"].toInt(), a["y"].toInt()));
        pointer.at = pointer.pressed;
        QTest::mousePress(pointer.window, Qt::LeftButton, Qt::NoModifier, pointer.pressed);
        r["op"] = int(static_cast<ZuMovableResizeWidget *>(tile)->operateAction());
    } else if (!pointer.window) {
        r["error"] = "not pressed";
        return;
    } else if (kind == "drag") {
        // In steps of at most 8 px, as a hand moves the pointer.
        const QPoint to = pointer.pressed + QPoint(a["dx"].toInt(), a["dy"].toInt());
        const QPoint from = pointer.at;
        const int steps = qMax(1, qMax(qAbs(to.x() - from.x()), qAbs(to.y() - from.y())) / 8);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(pointer.window, from + (to - from) * i / steps);
        pointer.at = to;
    } else if (kind == "release") {
        QTest::mouseRelease(pointer.window, Qt::LeftButton, Qt::NoModifier, pointer.at);
        pointer.window.clear();
    } else {
        r["error"] = "unknown kind";
        return;
    }
    r["ok"] = true;
}

QJsonObject tileList()
{
    QJsonArray tiles;
    QWidget *area = videoArea();
    const QObjectList order = area ? area->children() : QObjectList();
    for (QWidget *tile : videoTiles()) {
        tiles.append(QJsonObject { { "userId", tileName(tile) }, { "geometry", rectArray(tile->geometry()) },
            { "inStrip", inLayout(area->layout(), tile) }, { "valueZ", tile->property("valueZ").toLongLong() },
            { "checked", tileChecked(tile) }, { "visible", tile->isVisible() }, { "stack", order.indexOf(tile) },
            { "picture", tilePicture(tile) } });
    }
    return { { "tiles", tiles },
        { "area",
            QJsonArray {
                qApp->property("widgetWidth16Ratio9").toInt(), qApp->property("widgetHeight16Ratio9").toInt() } },
        { "item",
            QJsonArray { qApp->property("videoItemWidth").toInt(), qApp->property("videoItemHeight").toInt() } } };
}

// The dialog is modal: its entry is clicked from inside its own event loop, then it is closed.
void chooseLayout(const QJsonObject &a, QJsonObject &r)
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    QAction *entry = nullptr;
    for (QMenu *menu : room ? room->findChildren<QMenu *>() : QList<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String("layout"))
                entry = action;
        }
    }
    if (!entry) {
        r["error"] = "no layout entry";
        return;
    }
    const int index = a["index"].toInt();
    auto clicked = std::make_shared<bool>(false);
    QTimer::singleShot(0, room, [index, clicked] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        QList<QWidget *> buttons;
        for (QWidget *widget : dialog->findChildren<QWidget *>()) {
            if (widget->inherits("ZuBorderButton"))
                buttons << widget;
        }
        std::sort(buttons.begin(), buttons.end(), [](QWidget *x, QWidget *y) {
            const QPoint px = x->mapToGlobal(QPoint());
            const QPoint py = y->mapToGlobal(QPoint());
            return px.y() != py.y() ? px.y() < py.y() : px.x() < py.x();
        });
        if (index >= 0 && index < buttons.size()) {
            QTest::mouseClick(buttons.at(index), Qt::LeftButton);
            *clicked = true;
        }
        dialog->close();
    });
    entry->trigger();
    r["ok"] = *clicked;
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

ZuBroadBrushObject *penBoardOf(QWidget *window)
{
    return window ? window->findChild<ZuBroadBrushObject *>() : nullptr;
}

QList<QWidget *> documentWindows()
{
    QList<QWidget *> out;
    QWidget *content = ZuRoomMainControl::getInstance()->contentWidget();
    for (QWidget *child :
        content ? content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly) : QList<QWidget *>()) {
        const QString type = child->property("type").toString();
        if (type == QLatin1String("docWidget") || type == QLatin1String("pptWidget"))
            out << child;
    }
    return out;
}

int penItems(ZuBroadBrushObject *board)
{
    QGraphicsView *view = board ? static_cast<QGraphicsView *>(board->view()) : nullptr;
    return view && view->scene() ? view->scene()->items().size() : 0;
}

// "tip": the text of a shown floating tip (a hall tooltip), when one shows.
void shownTip(QJsonObject &r)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("CFloatTipsWidget") && widget->isVisible()) {
            const QList<QLabel *> labels = widget->findChildren<QLabel *>();
            r["tip"] = labels.isEmpty() ? QString() : labels.first()->text();
        }
    }
}

void documents(const QJsonObject &, QJsonObject &r)
{
    QWidget *content = ZuRoomMainControl::getInstance()->contentWidget();
    const QObjectList order = content ? content->children() : QObjectList();
    QJsonArray out;
    for (QWidget *window : documentWindows()) {
        ZuBroadBrushObject *board = penBoardOf(window);
        out.append(QJsonObject { { "type", window->property("type").toString() },
            { "uuid", board ? board->uuid() : QString() }, { "geometry", rectArray(window->geometry()) },
            { "visible", window->isVisible() }, { "stack", order.indexOf(window) },
            { "scroll", board ? board->scenePos() : 0 }, { "items", penItems(board) } });
        for (QWidget *view : window->findChildren<QWidget *>()) {
            if (view->inherits("QWebEngineView")) {
                QJsonObject last = out.last().toObject();
                last["url"] = view->property("url").toUrl().toString();
                last["page"] = window->property("currentPage").toInt();
                out[out.size() - 1] = last;
            }
        }
    }
    r["windows"] = out;
    r["content"] = content ? QJsonArray { content->width(), content->height() } : QJsonArray();
    bool loading = false;
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    for (QWidget *widget : room ? room->findChildren<QWidget *>() : QList<QWidget *>())
        loading = loading || (widget->inherits("ZuLoadingWithTextDialog") && widget->parentWidget()->isVisible());
    r["loading"] = loading;
    shownTip(r);
}

// A pen stroke across the middle of a board's viewport, as the pointer draws it.
void strokeAcross(QWidget *viewport)
{
    const QPoint from(viewport->width() / 4, viewport->height() / 2);
    const QPoint to(viewport->width() * 3 / 4, viewport->height() / 2 + 20);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 12; ++i) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / 12, Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}

// The subjective answer board's own page: "stroke" across it, or a "text" box typed near its top left.
void answerBoard(const QJsonObject &a, QJsonObject &r)
{
    QWidget *content = ZuRoomMainControl::getInstance()->contentWidget();
    QWidget *window = content ? content->findChild<QWidget *>(QStringLiteral("QuestionSubject")) : nullptr;
    auto *view = window ? window->findChild<QGraphicsView *>() : nullptr;
    if (!view) {
        r["error"] = "no answer board";
        return;
    }
    if (a["action"].toString() == QLatin1String("text")) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
        QTest::keyClicks(view, a["text"].toString());
    } else {
        strokeAcross(view->viewport());
    }
    r["ok"] = true;
}

void docStroke(const QJsonObject &a, QJsonObject &r)
{
    for (QWidget *window : documentWindows()) {
        ZuBroadBrushObject *board = penBoardOf(window);
        if (!board || board->uuid() != a["uuid"].toString())
            continue;
        strokeAcross(static_cast<QGraphicsView *>(board->view())->viewport());
        r["ok"] = true;
        return;
    }
    r["error"] = "no such document";
}

void docScroll(const QJsonObject &a, QJsonObject &r)
{
    for (QWidget *window : documentWindows()) {
        ZuBroadBrushObject *board = penBoardOf(window);
        if (board && board->uuid() == a["uuid"].toString()) {
            board->setScenePos(a["pos"].toInt(), false);
            r["ok"] = true;
            return;
        }
    }
    r["error"] = "no such document";
}

void docButton(const QJsonObject &a, QJsonObject &r)
{
    for (QWidget *window : documentWindows()) {
        ZuBroadBrushObject *board = penBoardOf(window);
        if (!board || board->uuid() != a["uuid"].toString())
            continue;
        auto *button = window->findChild<QAbstractButton *>(a["objectName"].toString());
        if (!button) {
            r["error"] = "no such button";
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        r["ok"] = true;
        return;
    }
    r["error"] = "no such document";
}

void start(const QJsonObject &a, QJsonObject &r, EventWriter *writer)
{
    if (a.contains("catalogue")) {
        static QTranslator catalogue; // searched first, as the program's own
        if (!catalogue.load(a["catalogue"].toString()) || !qApp->installTranslator(&catalogue)) {
            r["error"] = "no catalogue";
            return;
        }
    }
    const QJsonObject properties = a["properties"].toObject();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        qApp->setProperty(it.key().toUtf8().constData(), it.value().toVariant());
    const int role = a["role"].toInt();
    const int mode = a["mode"].toInt(1);
    const QString uuid = a["uuid"].toString();
    const QString room = a["room"].toString();
    if (a.contains("autoStage"))
        ZuSettingsControl::getInstance()->setAutoStage(a["autoStage"].toBool());
    if (a.contains("CourseID") || a.contains("CourseNumber"))
        ZuMainController::getInstance()->setCourseInfo({ { "CourseID", a["CourseID"].toVariant() },
            { "CourseNumber", a["CourseNumber"].toVariant() } });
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
    QJsonObject self { { "userId", uuid }, { "role", role }, { "name", uuid } };
    if (a["camera"].toBool())
        self.insert(QStringLiteral("video"), true); // the session library publishes the own camera on joining
    r["ok"] = sdkself::joinSelf(room, self, a["teacher"].toString());
}

void widgetText(const QJsonObject &a, QJsonObject &r)
{
    QWidget *found = nullptr;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() != a["objectName"].toString())
            continue;
        if (!found || (!found->isVisible() && widget->isVisible()))
            found = widget;
    }
    r["found"] = found != nullptr;
    if (found) {
        r["text"] = found->property("text").toString();
        r["visible"] = found->isVisible();
        r["styleSheet"] = found->styleSheet();
        r["toolTip"] = found->toolTip();
        if (auto *label = qobject_cast<QLabel *>(found))
            r["plain"] = label->textFormat() == Qt::PlainText;
        if (a.contains("property"))
            r["value"] = QJsonValue::fromVariant(found->property(a["property"].toString().toUtf8().constData()));
    }
}

std::map<QString, Command> commands(EventWriter *writer)
{
    static Pointer pointer;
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
                    // the last match, a visible one before a hidden one
                    if ((named || typed) && (!target || widget->isVisible() || !target->isVisible()))
                        target = widget;
                }
                if (!target) {
                    r["error"] = "no such widget";
                    return;
                }
                const QString kind = a["kind"].toString(QStringLiteral("click"));
                const QPoint at = a.contains("x") ? QPoint(a["x"].toInt(), a["y"].toInt()) : QPoint();
                if (kind == "press")
                    QTest::mousePress(target, Qt::LeftButton, {}, at);
                else if (kind == "release")
                    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
                else
                    QTest::mouseClick(target, Qt::LeftButton, {}, at);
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
                if (content)
                    r["contentSize"] = QJsonArray { content->width(), content->height() };
            } },
        { "history",
            [](const QJsonObject &a, QJsonObject &r) {
                QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
                r["result"] = MsgSession::getInstance()->getGroupRpcHistory(LoginSession::getInstance()->roomId(),
                    a["type"].toInt(), 0, QDateTime::currentMSecsSinceEpoch(), requestId, 0, 100);
                r["requestId"] = requestId;
            } },
        { "tiles", [](const QJsonObject &, QJsonObject &r) { r["list"] = tileList(); } },
        { "tile", [](const QJsonObject &a, QJsonObject &r) { tileInput(a, r, pointer); } },
        { "tilePixels",
            [](const QJsonObject &a, QJsonObject &r) {
                QWidget *tile = videoTile(a["userId"].toString());
                r["found"] = tile != nullptr;
                r["pixels"] = tile ? tilePixels(tile) : QString();
            } },
        { "layout", chooseLayout },
        { "text", widgetText },
        { "documents", documents },
        { "docStroke", docStroke },
        { "answerBoard", answerBoard },
        { "docScroll", docScroll },
        { "docButton", docButton },
        { "tip", [](const QJsonObject &, QJsonObject &r) { shownTip(r); } },
        { "authorize",
            [](const QJsonObject &a, QJsonObject &r) {
                r["result"] = zusdkhost::grantDrawRight(a["userId"].toString(), a["on"].toBool(true));
            } },
        { "windows",
            [](const QJsonObject &, QJsonObject &r) {
                QWidget *hall = ZuHallMainControl::getInstance()->hallMainWidget();
                r["room"] = ZuRoomMainControl::getInstance()->roomMainWidget() != nullptr;
                r["hall"] = hall && hall->isVisible();
                if (QWidget *modal = QApplication::activeModalWidget())
                    r["modal"] = QString::fromLatin1(modal->metaObject()->className());
            } },
        { "listen",
            [](const QJsonObject &a, QJsonObject &r) {
                static DispatchWriter writer;
                GetMessageDispatcher()->Register(quint16(a["id"].toInt()), &writer);
                r["ok"] = true;
            } },
        { "stage",
            [](const QJsonObject &a, QJsonObject &r) {
                r["result"] = zusdkhost::stageMember(a["userId"].toString(), a["on"].toBool(true));
            } },
        { "self",
            [](const QJsonObject &, QJsonObject &r) {
                r["self"] = QJsonDocument::fromJson(UserSession::getInstance()->self().toJson().toUtf8()).object();
                r["unMute"] = ZuSettingsControl::getInstance()->unMute();
            } },
        { "subscribe",
            [](const QJsonObject &a, QJsonObject &r) {
                static zusdkhost::RpcRecorder recorder;
                r["ok"] = RpcDispatcher::subscribe(a["type"].toInt(), &recorder, "onRpcResponse");
            } },
        { "quit", [](const QJsonObject &, QJsonObject &) { QCoreApplication::quit(); } },
    };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the office window's web view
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
    readStdinLines(app, run);
    app.exec();
    // Confera's pools still run: leave without static destruction under them.
    std::fflush(stdout);
    _exit(0);
}

#include "main.moc"
