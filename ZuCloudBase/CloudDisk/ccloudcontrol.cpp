/*
 * Ties the cloud disk's controllers, its QML view and the host together. The constructor creates
 * the controllers as children and registers for the open-file message; registerQml() then
 * publishes them to a new QQuickWidget and loads the page, and login() starts the file listing and
 * the push controller. Messages come in through customEvent(), which checks them and emits
 * openFile. The view is created on demand, so the methods that use it test it for null first.
 */
#include "ccloudcontrol.h"

#include "ccloudcontrolleri.h"
#include "cclouddownloadcontroller.h"
#include "ccloudfilecontroller.h"
#include "ccloudfilemodel.h"
#include "ccloudhistorycontroller.h"
#include "ccloudhistorymodel.h"
#include "ccloudtransferi.h"
#include "cclouduploadcontroller.h"
#include "ccloudutil.h"
#include "ccoursepushcontrol.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "messagedispatcher.h"
#include "zulibrarycatalogue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPixmap>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QStandardPaths>

namespace {

const char kKeyboardProgram[] = "onboard";

void registerQmlTypes()
{
    // The flag is shared by the whole process, so a second CCloudControl does not register the QML
    // types again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterType<CCloudControllerI>("CloudEnums", 1, 1, "CloudCtr");
    qmlRegisterType<QmlEnum>("CloudEnums", 1, 1, "Transfer");
}

} // namespace

CCloudControl::CCloudControl(QObject *parent)
    : QObject(parent)
{
    registerQmlTypes();
    fileCtr = new CCloudFileController(this);
    uploadCtr = new CCloudUploadController(this);
    downloadCtr = new CCloudDownloadController(this);
    pushCtr = new CCoursePushControl(this);
    historyCtr = new CCloudHistoryController(this);
    connect(fileCtr, &CCloudControllerI::msgString, this, &CCloudControl::msgString);
    ZuLibraryCatalogue::installOnce(QStringLiteral(":/trans/lfcloud_zh_CN.qm"), "CCloudControl", "open file failed");
    CloudDispatcher::Register(DEF_CLOUD_OPEN_FILE, this);
}

CCloudControl::~CCloudControl()
{
    // Pairs with Register() in the constructor, so that the dispatcher is not left with a
    // destroyed receiver.
    CloudDispatcher::UnRegister(DEF_CLOUD_OPEN_FILE, this);
    if (keyboard) {
        keyboard->terminate();
        // Gives the keyboard up to 3 seconds to end; the QProcess itself is a child and goes with
        // this object.
        keyboard->waitForFinished(3000);
    }
    // The view has no parent, so it is deleted by hand. This happens before the QObject destructor
    // deletes the controllers, which the view's QML still refers to.
    delete view;
    view = nullptr;
}

bool CCloudControl::registerQml(CloudType cloudType)
{
    // Stored before the early return, so a later call still changes what isHall() and
    // customEvent() see. The file controller's room mode is set only when the view is built.
    type = cloudType;
    if (view)
        return true;
    view = new QQuickWidget;
    view->setFocusPolicy(Qt::StrongFocus);
    view->setAttribute(Qt::WA_AcceptTouchEvents);
    view->setAttribute(Qt::WA_AlwaysStackOnTop);
    view->setClearColor(Qt::transparent);
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    QQmlContext *context = view->rootContext();
    // The context properties have to be in place before setSource(), because the page's bindings
    // look these names up as it loads.
    context->setContextProperty(QStringLiteral("cloudMainCtr"), this);
    context->setContextProperty(QStringLiteral("cloudListCtr"), fileCtr);
    context->setContextProperty(QStringLiteral("cloudUploadCtr"), uploadCtr);
    context->setContextProperty(QStringLiteral("cloudDownloadCtr"), downloadCtr);
    context->setContextProperty(QStringLiteral("cloudHistoryCtr"), historyCtr);
    context->setContextProperty(QStringLiteral("cloudPushCtr"), pushCtr);
    qRegisterMetaType<CCloudFileModel *>("CCloudFileModel*");
    fileCtr->registerContext(context);
    uploadCtr->registerContext(context);
    downloadCtr->registerContext(context);
    context->setContextProperty(QStringLiteral("cloudHistoryModel"), historyCtr->model());
    pushCtr->registerContext(context);
    fileCtr->setRoomMode(type != CloudHall);
    view->setSource(QUrl(QStringLiteral("qrc:/qml/Netdisk.qml")));
    return true;
}

bool CCloudControl::transferring() const
{
    // Both sides are asked before the result is combined, so the log shows the two states even
    // when an upload alone decides it.
    const bool uploading = uploadCtr && uploadCtr->transferring();
    const bool downloading = downloadCtr && downloadCtr->transferring();
    qInfo() << "transferring" << uploading << downloading;
    return uploading || downloading;
}

void CCloudControl::pauseAll()
{
    if (uploadCtr)
        uploadCtr->pauseAll();
    if (downloadCtr)
        downloadCtr->pauseAll();
}

void CCloudControl::close()
{
    if (view)
        view->close();
}

void CCloudControl::move(const QPointF &delta)
{
    if (view)
        view->move(int(view->x() + delta.x()), int(view->y() + delta.y()));
}

void CCloudControl::quit() { QCoreApplication::exit(0); }

void CCloudControl::showInput()
{
    if (!touch)
        return;
    qInfo() << "show on-screen keyboard";
    // A keyboard that is starting or running is left alone. Once it has ended, the same QProcess
    // object is used to start it again.
    if (keyboard && keyboard->state() != QProcess::NotRunning)
        return;
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(kKeyboardProgram));
    if (program.isEmpty()) {
        qInfo() << "no on-screen keyboard installed";
        return;
    }
    if (!keyboard)
        keyboard = new QProcess(this);
    keyboard->start(program, QStringList());
}

void CCloudControl::hideInput()
{
    if (!touch)
        return;
    qInfo() << "hide on-screen keyboard";
    if (keyboard && keyboard->state() != QProcess::NotRunning)
        keyboard->terminate(); // only the process this facade started
}

void CCloudControl::login(bool logined, const QString &username)
{
    if (!logined)
        return;
    fileCtr->getCloudFile();
    pushCtr->login(username);
}

void CCloudControl::customEvent(QEvent *event)
{
    // The type check must come before the static_cast, which does no check of its own; other
    // events go to the base class.
    if (event->type() != CLCustomEvent::kEventType) {
        QObject::customEvent(event);
        return;
    }
    const auto *custom = static_cast<CLCustomEvent *>(event);
    if (custom->type() != DEF_CLOUD_OPEN_FILE)
        return;
    const QStringList entries = custom->data().toStringList();
    // The list must hold exactly url, local file and md5, in that order, as openFile passes them
    // on; otherwise the message is dropped.
    if (entries.size() != 3)
        return;
    // Only the room form loads the picture as a test: one that QPixmap cannot read is reported
    // through the file controller and openFile is not emitted. In the hall form the same entry is
    // passed on untested.
    if (type == CloudRoom && CCloudUtil::isPixmap(entries.at(1)) && QPixmap(entries.at(1)).isNull()) {
        qWarning().noquote() << "open file failed" << entries.at(1);
        emit fileCtr->errorString(tr("open file failed"));
        return;
    }
    emit openFile(entries.at(0), entries.at(1), entries.at(2));
}
