// The hall and room life cycle of ZuMainController: which plug-ins fill the hall and the room, the room
// menu's "Min" and "Quit", and the return to the login.
#include "zumaincontroller.h"
#include "zumaincontroller_p.h"

#include "ctkPluginContext.h"
#include "ctkPluginException.h"
#include "zuappproperties.h"
#include "zucoreinterface.h"
#include "zuhallmaincontrol.h"
#include "zumessagedialog.h"
#include "zuroommaincontrol.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <exception>

// Both joinHall and quitHall take their list from here, so what is loaded and what is cleared stay
// the same.
QStringList ZuMainControllerPrivate::hallPlugins()
{
    // "ZuCourse" ahead of "ZuCourseSetting": the course file pairs with the first entry containing its name.
    return { QStringLiteral("ZuCourse"), QStringLiteral("ZuCourseSetting"), QStringLiteral("ZuPersonalCenter") };
}

// Builds the start argument shared by all batches of room plug-ins: role 1 and mode 0 give
// {"mode":0,"role":1}.
QString ZuMainControllerPrivate::roomJson(int role, int mode)
{
    // QJsonObject writes its keys in ascending order: {"mode":m,"role":r}.
    const QJsonObject object { { QStringLiteral("role"), role }, { QStringLiteral("mode"), mode } };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void ZuMainControllerPrivate::addRoomMenu()
{
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    // The menu does not own its actions: the room window does, so they go with it at every exit.
    QWidget *roomWindow = room->roomMainWidget();
    auto *minimise = new QAction(tr("Min"), roomWindow);
    // The window is fetched again at each click and may be null by then.
    QObject::connect(minimise, &QAction::triggered, room, [room] {
        if (QWidget *window = room->roomMainWidget())
            window->showMinimized();
    });
    room->addMenuAction(2, minimise);
    auto *quit = new QAction(tr("Quit"), roomWindow);
    ZuMainController *owner = q_ptr;
    // Only a result of 1 from the prompt emits the signal. The action itself tears nothing down;
    // that is left to whoever handles sigQuitRoom.
    QObject::connect(quit, &QAction::triggered, owner, [owner, room] {
        if (ZuMessageDialog::information(room->roomMainWidget(), tr("Confirm withdrawal from class?"), true, true) == 1)
            emit owner->sigQuitRoom();
    });
    room->addMenuAction(3, quit);
}

// The hall control is initialised before the plug-ins load, and the hall is joined only after
// them. Hall plug-ins receive a role but no mode.
void ZuMainController::joinHall(int reason)
{
    Q_D(ZuMainController);
    ZuHallMainControl::getInstance()->initHall();
    loadPlugin(d->hallPlugins(), QStringLiteral(R"({"role":0})"));
    ZuHallMainControl::getInstance()->joinHall(reason);
}

// Reverse of joinHall: the plug-ins are cleared before the hall control quits.
void ZuMainController::quitHall()
{
    Q_D(ZuMainController);
    clearPlugin(d->hallPlugins());
    ZuHallMainControl::getInstance()->quitHall();
}

// Loads the room's plug-ins in up to three batches with the same JSON and records their names in
// load order for quitRoom. For role 1, mode 0 and no device room, the first batch is ZuMedia,
// ZuCourseSetting, ZuMember, ZuChat, ZuRandom and ZuRoomManager, the second ZuDesktopShare, the
// third ZuVideoMeeting. In a device room ZuRecordPlayInteract replaces ZuMedia and
// ZuCourseSetting, and the second batch is left out.
void ZuMainController::initRoom(int role, int mode, const QString &roomId, bool deviceRoom)
{
    Q_D(ZuMainController);
    d->role = role;
    d->mode = mode;
    d->roomId = roomId;
    const QString courseNumber = d->courseInfo[QStringLiteral("CourseNumber")].toString(); // absent: inserted empty
    // The menu is added only when the room control reports true; otherwise a repeated call would
    // add "Min" and "Quit" again.
    if (ZuRoomMainControl::getInstance()->initRoom(courseNumber))
        d->addRoomMenu();
    else
        qDebug() << "==========room is init";

    const QString json = d->roomJson(role, mode);
    // Drops the names of an earlier call, so the list describes this room alone.
    d->roomPlugins.clear();
    if (role == 1 && mode == 1)
        d->roomPlugins << QStringLiteral("ZuScreenShot") << QStringLiteral("ZuScreencap");
    if (deviceRoom)
        d->roomPlugins << QStringLiteral("ZuRecordPlayInteract");
    else
        d->roomPlugins << QStringLiteral("ZuMedia") << QStringLiteral("ZuCourseSetting");
    d->roomPlugins << QStringLiteral("ZuMember") << QStringLiteral("ZuChat") << QStringLiteral("ZuRandom")
                   << QStringLiteral("ZuRoomManager");
    loadPlugin(d->roomPlugins, json);

    if (!deviceRoom) {
        const QStringList second { QStringLiteral("ZuDesktopShare") };
        loadPlugin(second, json);
        d->roomPlugins << second;
    }

    QStringList third;
    // A device room in mode 0, or a mode other than 0 and 1, leaves this batch empty.
    if (mode == 0 && !deviceRoom) {
        third << QStringLiteral("ZuVideoMeeting");
    } else if (mode == 1) {
        if (!deviceRoom)
            third << QStringLiteral("ZuVideoLayout");
        third << QStringLiteral("ZuBoardWidget") << QStringLiteral("ZuDocumentationWidget");
    }
    d->roomPlugins << third;
    loadPlugin(third, json);
}

void ZuMainController::showRoom()
{
    ZuRoomMainControl::getInstance()->showRoom();
    quitHall();
}

// Clears the plug-ins recorded by initRoom first, and frees the room control after them.
void ZuMainController::quitRoom()
{
    Q_D(ZuMainController);
    clearPlugin(d->roomPlugins);
    qDebug() << "freeeeeeeRoom";
    ZuRoomMainControl::getInstance()->freeRoom();
}

// Installs the login plug-in, runs it through its interface and removes it again. A load failure
// or a refused login also asks the application to quit; a missing interface only returns false.
bool ZuMainControllerPrivate::runLogin()
{
    const QString file
        = QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins/ZuLogin") + QLatin1String(kPluginSuffix);
    QSharedPointer<ctkPlugin> login;
    // No plug-in framework exception leaves here: a login that cannot be loaded ends like a refused one.
    try {
        login = context->installPlugin(QUrl::fromLocalFile(file));
        // A transient start leaves the plug-in's persistent autostart setting untouched.
        login->start(ctkPlugin::START_TRANSIENT);
    } catch (const std::exception &e) {
        qDebug() << "Plugin error" << e.what();
        QCoreApplication::quit();
        return false;
    }
    // The newest registration of the interface is the login's own.
    const ctkServiceReference reference = context->getServiceReference(QStringLiteral(ZuCoreInterface_iid));
    QObject *service = reference ? context->getService(reference) : nullptr;
    // qt_metacast looks the interface up by its id and returns an already adjusted pointer, or
    // null if the object does not offer it.
    auto *core = service ? static_cast<ZuCoreInterface *>(service->qt_metacast(ZuCoreInterface_iid)) : nullptr;
    if (!core)
        return false; // nothing to run: neither hall nor login window, and the application goes on
    // Must run before the plug-in is stopped; the result is kept because core is not used after
    // that.
    const bool signedIn = core->initInterface();
    // A failure while removing the plug-in is only logged and does not change the login result.
    try {
        login->stop();
        login->uninstall();
    } catch (const std::exception &e) {
        qDebug() << "Plugin error" << e.what();
    }
    if (!signedIn)
        QCoreApplication::quit();
    return signedIn;
}

// The value 0 leaves the hall and 1 leaves the room; other values tear nothing down. The hall is
// joined again only after a successful login.
void ZuMainController::gotoLogin(int from)
{
    Q_D(ZuMainController);
    if (from == 0)
        quitHall();
    else if (from == 1)
        quitRoom();
    qApp->setProperty(ZuAppProperty::kUsername, QString());
    qApp->setProperty(ZuAppProperty::kPassword, QString());
    // By now the hall or room is already left and the stored credentials are emptied, so this
    // return shows no login.
    if (!d->context) {
        qWarning() << "gotoLogin without a plug-in context";
        return;
    }
    if (d->runLogin())
        joinHall(0);
}

QString ZuMainController::roomId() const
{
    Q_D(const ZuMainController);
    return d->roomId;
}

// The type is the mode last passed to initRoom, 0 before that.
int ZuMainController::roomType() const
{
    Q_D(const ZuMainController);
    return d->mode;
}

// Must be set before initRoom, which takes "CourseNumber" from this map.
void ZuMainController::setCourseInfo(const QMap<QString, QVariant> &info)
{
    Q_D(ZuMainController);
    d->courseInfo = info;
}

QMap<QString, QVariant> ZuMainController::getCourseInfo() const
{
    Q_D(const ZuMainController);
    return d->courseInfo;
}
