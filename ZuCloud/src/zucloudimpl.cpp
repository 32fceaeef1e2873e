/*
 * Puts the cloud disk either into the hall or into the room, depending on the role initContext
 * reads: 0 means the hall, another value the room. Each button creates its CCloudControl on the
 * first click and shows the same one afterwards. The stored role also decides what clearContext
 * does, so the two calls belong together. The hall's view is lent to the hall window, so it has to
 * be taken back before that window goes.
 */
#include "zucloudimpl.h"

#include "ccloudcontrol.h"
#include "cnetworkhandle.h"
#include "ctkPluginContext.h"
#include "loginsession.h"
#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zumessagedialog.h"
#include "zuretranslate.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zujson.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QQuickWidget>
#include <QUrl>

namespace {

const QString kTranslationPrefix = QStringLiteral(":/trans/cloud_");
const QString kAddResource = QStringLiteral("org/chengling/ZuRemote/addResource");

// What the desktop is asked to open for a downloaded hall file: the file itself only when it is a
// document or a picture, else its folder, so that no script or launcher from the cloud runs on a
// double click.
QUrl desktopTarget(const QString &path)
{
    static const QStringList openable { QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
        QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("xls"), QStringLiteral("xlsx"),
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
        QStringLiteral("svg") };
    const QFileInfo file(path);
    // The suffix is what follows the last dot, lowered before the lookup: Report.PDF opens as
    // itself, while plan.pdf.exe counts as exe and only its folder is opened. A file without a
    // suffix also leads to its folder.
    if (openable.contains(file.suffix().toLower()))
        return QUrl::fromLocalFile(file.absoluteFilePath());
    return QUrl::fromLocalFile(file.absolutePath());
}

} // namespace

ZuCloudImpl::ZuCloudImpl(ctkPluginContext *context)
    : m_context(context)
{
    m_registration = context->registerService(
        ZuCoreInterface_iid, this, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuCloud") } });
    connect(ZuHallMainControl::getInstance(), &ZuHallMainControl::closeHall, this, &ZuCloudImpl::onCloseHall);
}

ZuCloudImpl::~ZuCloudImpl()
{
    // The service is withdrawn first, so that nobody can fetch it while its cloud disks are being
    // deleted. Either pointer may still be null if its button was never clicked.
    m_registration.unregister();
    delete m_hallCloud;
    delete m_roomCloud;
}

bool ZuCloudImpl::initInterface()
{
    qInfo() << "load ZuCloud";
    CNetWorkHandle::initNetWork();
    // The domain property has to be set on the application before this call: it is read once here,
    // and an unset one would leave just "/gateway" as the host.
    CNetWorkHandle::setClientHost(
        qApp->property(ZuAppProperty::kZuDomain).toString() + QStringLiteral("/gateway"), QString());
    return true;
}

void ZuCloudImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(kTranslationPrefix + language);
}

void ZuCloudImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kTranslationPrefix + first, kTranslationPrefix + second);
}

void ZuCloudImpl::initContext(const QString &json)
{
    // A missing role, or one that is not a JSON number, gives 0 and so leads to the hall branch.
    m_role = ZuJson::parse(json.toUtf8()).object().value(QStringLiteral("role")).toInt();
    qInfo() << "cccccccccccccccccccccc" << m_role;
    if (m_role != 0) {
        // The bar takes the button into the room window; without one nothing would own it.
        if (!ZuRoomMainControl::getInstance()->roomMainWidget())
            return;
        auto *button = new ZuToolAction;
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // tr() runs inside the lambda, so each run takes the text from the translator installed at
        // that moment.
        ZuRetranslate::bind(button, [button] { button->setText(tr("Cloud")); });
        button->setStypePre(QStringLiteral(":/ZuCloud/res/img/cloud"), true);
        button->setCheckable(false);
        ZuRoomMainControl::getInstance()->addToolBtn(kToolId, button, false);
        connect(button, &ZuToolAction::clicked, this, &ZuCloudImpl::openRoomCloud);
        return;
    }
    PluginInfo info;
    info.index = 1;
    info.text = tr("Cloud");
    info.normalIcon = info.hoverIcon = info.checkedIcon = QStringLiteral(":/ZuCloud/cloud.svg");
    QPushButton *button = ZuHallMainControl::getInstance()->creatPluginBtn(info);
    if (!button)
        return;
    ZuRetranslate::bind(button, [button] { button->setText(tr("Cloud")); });
    connect(button, &QPushButton::clicked, this, &ZuCloudImpl::openHallCloud);
    // This is the application's own role property, not m_role, which is 0 on this path. The button
    // is made and connected in any case and only hidden when the property is not 1.
    if (qApp->property(ZuAppProperty::kZuRole).toInt() != 1)
        button->hide();
}

void ZuCloudImpl::clearContext()
{
    // In the hall the cloud disk outlives the context; only its page is taken out, and the next
    // openHallCloud shows it again.
    if (m_role < 1) {
        releaseHallPage();
        return;
    }
    qInfo() << "xxxxxxxxxxxxxxxxg";
    delete m_hallCloud;
    // Both pointers are nulled after the delete, because the open methods create a new control
    // only on null and the destructor deletes them again.
    m_hallCloud = nullptr;
    delete m_roomCloud;
    m_roomCloud = nullptr;
}

void ZuCloudImpl::releaseHallPage()
{
    if (!m_hallCloud || !m_hallCloud->quickWidget())
        return;
    m_hallCloud->quickWidget()->hide();
    m_hallCloud->quickWidget()->setParent(nullptr);
}

void ZuCloudImpl::sendAddResource(const QString &url, const QString &path, const QString &md5)
{
    ZuMainController::getInstance()->sendCtkMsg(kAddResource,
        { { QStringLiteral("url"), url }, { QStringLiteral("path"), path }, { QStringLiteral("md5"), md5 } });
}

void ZuCloudImpl::openRoomCloud()
{
    if (!m_roomCloud) {
        m_roomCloud = new CCloudControl;
        m_roomCloud->registerQml(CCloudControl::CloudRoom);
        connect(m_roomCloud, &CCloudControl::openFile, this, &ZuCloudImpl::sendAddResource);
        QQuickWidget *view = m_roomCloud->quickWidget();
        // The move below subtracts half of this size, so both must change together. A room window
        // at (0, 0) of 1920x1080 has its centre at (959, 539), which puts the view at (319, 179).
        view->setFixedSize(1280, 720);
        view->setAttribute(Qt::WA_TranslucentBackground);
        view->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        view->setWindowModality(Qt::ApplicationModal);
        // Over the middle of the room window; afterwards the view's own title bar moves it.
        if (QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget())
            view->move(room->geometry().center() - QPoint(640, 360));
    }
    m_roomCloud->quickWidget()->show();
}

void ZuCloudImpl::openHallCloud()
{
    if (!m_hallCloud) {
        m_hallCloud = new CCloudControl;
        m_hallCloud->registerQml(CCloudControl::CloudHall);
        connect(m_hallCloud, &CCloudControl::openFile, this,
            [](const QString &, const QString &path, const QString &) {
                const QUrl target = desktopTarget(path);
                qInfo().noquote() << "open cloud file" << path << "as" << target.toString();
                QDesktopServices::openUrl(target);
            });
        connect(m_hallCloud, &CCloudControl::msgString, this, &ZuCloudImpl::showHallMessage);
    }
    // The view is handed over on each click, not just the first, since releaseHallPage may have
    // taken it out of the hall in between.
    QQuickWidget *view = m_hallCloud->quickWidget();
    ZuHallMainControl::getInstance()->loadPluginWidget(view);
    view->show();
}

void ZuCloudImpl::showHallMessage(const QString &text)
{
    ZuMessageDialog dialog(ZuHallMainControl::getInstance()->hallMainWidget());
    dialog.showCloseBtn(true);
    dialog.setIsCancel(false);
    dialog.setOkButtonText("ZuCloudImpl", "Known");
    dialog.setMsgText(text);
    dialog.exec();
}

void ZuCloudImpl::onCloseHall()
{
    // Only running transfers raise the question. Any answer but Accepted returns before the pause,
    // the logout and the quit, so the hall stays as it was.
    if (m_hallCloud && m_hallCloud->transferring()) {
        ZuMessageDialog dialog(ZuHallMainControl::getInstance()->hallMainWidget());
        dialog.showCloseBtn(true);
        dialog.setMsgText("ZuCloudImpl", "After exiting, the task is suspended");
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_hallCloud->pauseAll();
    }
    LoginSession::getInstance()->logout();
    // The hall window deletes its pages with it; the page is the cloud control's to delete.
    releaseHallPage();
    ZuMainController::getInstance()->quitHall();
    QCoreApplication::quit();
}
