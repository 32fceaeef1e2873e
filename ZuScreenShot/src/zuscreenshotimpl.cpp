/*
 * Puts the screenshot tool into the room and registers a separate capture service. initContext
 * adds the tool button, whose click opens the start window; a path reported by that window is
 * uploaded, announced as a resource message and recorded for the course. Along the way the room
 * window may be minimised and restored, and the event filter on it keeps the desktop mode and the
 * start window's back text in step. capture runs the overlay on its own in a local event loop and
 * returns the path.
 */
#include "zuscreenshotimpl.h"

#include "zuretranslate.h"
#include "zuscreenhttpsession.h"
#include "zuscreenshotselect.h"
#include "zuscreenshottool.h"
#include "zuscreenshotwidget.h"

#include "ctkPluginContext.h"
#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zujson.h"
#include "zuuihelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace {
const QString kTranslationPrefix = QStringLiteral(":/trans/ZuScreenShot_");

// The whole set of flags is compared, so full screen together with minimised counts, but a state
// with other flags besides does not.
bool minimisedOnly(Qt::WindowStates state)
{
    return state == Qt::WindowMinimized || state == (Qt::WindowMinimized | Qt::WindowFullScreen);
}
} // namespace

ZuScreenShotImpl::ZuScreenShotImpl(ctkPluginContext *context)
{
    m_registration = context->registerService(
        ZuCoreInterface_iid, this, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuScreenShot") } });
}

ZuScreenShotImpl::~ZuScreenShotImpl()
{
    // Taken out of the registry first, so that it cannot be looked up while its windows are being
    // removed.
    m_registration.unregister();
    clearContext();
}

bool ZuScreenShotImpl::initInterface() { return true; }

void ZuScreenShotImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(kTranslationPrefix + language);
}

void ZuScreenShotImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kTranslationPrefix + first, kTranslationPrefix + second);
}

void ZuScreenShotImpl::initContext(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(json.toLocal8Bit(), &error);
    qInfo() << "////ZuScreenShotImpl initContext" << json << error.error;
    if (error.error != QJsonParseError::NoError)
        return;
    // A missing role reads as 0, so {} stops here while {"role":1} goes on to the tool button.
    if (document.object().value(QStringLiteral("role")).toInt() <= 0)
        return;
    // Done before the check for an existing button, so a room window made since then is watched
    // too; Qt keeps a single entry when the same filter is installed twice.
    if (QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget())
        room->installEventFilter(this);
    // Guards the connections below against being made twice for one button.
    if (m_toolButton)
        return;
    m_toolButton = new ZuToolAction;
    m_toolButton->setCursor(Qt::PointingHandCursor);
    m_toolButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ZuToolAction *toolButtonText = m_toolButton;
    ZuRetranslate::bind(toolButtonText, [toolButtonText] { toolButtonText->setText(tr("ZuScreenShot")); });
    m_toolButton->setStypePre(QStringLiteral(":/ZuScreenShot/res/img/screenShot_icon_tool"), true);
    m_toolButton->setIsCanDrag(false);
    m_toolButton->updateStype();
    ZuRoomMainControl::getInstance()->addToolBtn(kToolId, m_toolButton, false);
    if (!m_selectWindow) {
        m_selectWindow = new ZuScreenShotSelect;
        m_selectWindow->installEventFilter(this); // its back text in a new language
    }
    connect(m_selectWindow, &ZuScreenShotSelect::signalBack, this, &ZuScreenShotImpl::onBack);
    connect(m_selectWindow, &ZuScreenShotSelect::signalClose, this, &ZuScreenShotImpl::onClose);
    connect(m_selectWindow, &ZuScreenShotSelect::signalsSuccess, this, &ZuScreenShotImpl::onSuccess);
    connect(m_toolButton, &ZuToolAction::clicked, this, [this] {
        m_selectWindow->toolBar()->setInsertEnabled(true);
        ZuUIHelper::centreOn(m_selectWindow, ZuRoomMainControl::getInstance()->roomMainWidget());
        m_selectWindow->show();
    });
}

void ZuScreenShotImpl::clearContext()
{
    // Deletion is deferred because this can run while a slot called by the window is still waiting
    // in uploadAndWait. The pointer is cleared at once, so the next initContext builds a new
    // window.
    if (m_selectWindow)
        m_selectWindow->deleteLater();
    m_selectWindow = nullptr;
    // The QPointer turns null by itself, which lets initContext add a button again.
    delete m_toolButton;
}

bool ZuScreenShotImpl::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    // Follows the room's state changes, including those not started by onBack, and is what
    // switches m_desktopMode after a Back, as onBack leaves it alone.
    if (watched == room && event->type() == QEvent::WindowStateChange && m_selectWindow) {
        qInfo() << "??? ZuScreenShotImpl::eventFilter" << room->windowState();
        m_desktopMode = minimisedOnly(room->windowState());
        m_selectWindow->setBackText(backText());
    }
    // One use only: onBack sets the flag, and the room's next activation consumes it.
    if (watched == room && event->type() == QEvent::WindowActivate && m_forwardOnRoomActivation) {
        m_forwardOnRoomActivation = false;
        bringSelectWindowForward();
    }
    if (watched == m_selectWindow && event->type() == QEvent::LanguageChange)
        m_selectWindow->setBackText(backText());
    // The base class returns false, so watched events still reach their windows.
    return QObject::eventFilter(watched, event);
}

// Back leads to the room while the room window is minimised, else to the desktop.
QString ZuScreenShotImpl::backText() const { return m_desktopMode ? tr("Back Meeting") : tr("Back Desktop"); }

void ZuScreenShotImpl::onBack()
{
    qInfo() << "??? ///signalBack" << m_desktopMode << m_savedWindowState;
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    if (!room)
        return;
    if (m_desktopMode) {
        // The window manager gives the restored room the focus, and a focused full-screen window covers
        // even windows kept on top: once it has it, the start window takes it back and stays above.
        m_forwardOnRoomActivation = m_selectWindow->isVisible();
        room->setWindowState(m_savedWindowState);
        room->show();
        m_selectWindow->setBackText(tr("Back Desktop"));
    } else {
        m_forwardOnRoomActivation = false;
        // Saved before minimising, since the state afterwards contains the minimised flag. A
        // full-screen room is stored as full screen and comes back that way.
        m_savedWindowState = room->windowState();
        room->showMinimized();
        m_selectWindow->setBackText(tr("Back Meeting"));
    }
}

void ZuScreenShotImpl::bringSelectWindowForward()
{
    // Between Back and the room's activation the window may have been closed or deleted.
    if (!m_selectWindow || !m_selectWindow->isVisible())
        return;
    m_selectWindow->raise();
    m_selectWindow->activateWindow();
}

void ZuScreenShotImpl::onClose()
{
    // A closed window must not be raised by a room activation still to come.
    m_forwardOnRoomActivation = false;
    m_desktopMode = false;
    if (m_selectWindow)
        m_selectWindow->setBackText(tr("Back Desktop"));
}

void ZuScreenShotImpl::onSuccess(const QString &path)
{
    qInfo() << "///signalsSuccess" << path;
    // A failed capture shows a hint and leaves the room's window state and the desktop mode as
    // they are.
    if (path.isEmpty()) {
        ZuHallMainControl::getInstance()->showHallTooltip(
            tr("Sorry!Failed screenshot"), ZuHallMainControl::getInstance()->hallMainWidget(), false, 3000);
        return;
    }
    // Blocks in a nested event loop. The room and the start window can go meanwhile, which is why
    // both are looked up or tested again below.
    const QString url = ZuScreenHttpSession::instance()->uploadAndWait(path);
    // A failed upload skips the message and the course record, but the room is still restored.
    if (!url.isEmpty()) {
        const QHash<QString, QVariant> properties{
            { QStringLiteral("title"), QStringLiteral("addImg") }, { QStringLiteral("content"), path },
            { QStringLiteral("author"), QStringLiteral("mardeth") },
            { QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces) },
            { QStringLiteral("url"), url }, { QStringLiteral("path"), path } };
        ZuMainController::getInstance()->sendCtkMsg(QStringLiteral("org/chengling/ZuRemote/addResource"), properties);
        addCourseRecord(url);
    }
    m_desktopMode = false;
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    if (room && room->isMinimized()) {
        room->setWindowState(m_savedWindowState);
        room->show();
    }
    if (m_selectWindow)
        m_selectWindow->setBackText(tr("Back Desktop"));
}

void ZuScreenShotImpl::addCourseRecord(const QString &url)
{
    const QMap<QString, QVariant> course = ZuMainController::getInstance()->getCourseInfo();
    const QJsonObject body{ { "accUrl", url },
                            { "courseSectionId", course.value(QStringLiteral("CourseID")).toString() },
                            { "type", 4 } };
    qInfo() << "//////json" << body;
    ZuScreenHttpSession *session = ZuScreenHttpSession::instance();
    connect(session, &ZuScreenHttpSession::signalAddPointInfo, this,
            [session](bool status, const QString &msg, const QJsonObject &data) {
                qInfo() << "//////signalAddPointInfo" << status << msg << data;
                // Drops the signal's connections, this one included, so that the handler logs one
                // answer and the next record connects anew.
                disconnect(session, &ZuScreenHttpSession::signalAddPointInfo, nullptr, nullptr);
            });
    session->addPointInfo(QJsonDocument(body).toJson(QJsonDocument::Compact),
                          { { QStringLiteral("access_token"), qApp->property(ZuAppProperty::kToken).toString() } });
}

ZuScreenShotImplEx::ZuScreenShotImplEx(ctkPluginContext *context)
{
    m_registration = context->registerService(ZuScreenShotService_iid, this, ctkDictionary());
}

ZuScreenShotImplEx::~ZuScreenShotImplEx() { m_registration.unregister(); }

QString ZuScreenShotImplEx::capture()
{
    qInfo() << "///ZuScreenShotImplEx::capture";
    auto *toolBar = new ZuScreenShotTool;
    ZuScreenshotWidget overlay(nullptr, toolBar);
    QString result;
    QEventLoop loop;
    connect(&overlay, &ZuScreenshotWidget::signalsSuccess, &loop, [&](const QString &path) {
        result = path;
        loop.quit();
    });
    // Ending without an insert returns an empty path instead of waiting for ever.
    connect(&overlay, &ZuScreenshotWidget::signalClose, &loop, &QEventLoop::quit);
    connect(&overlay, &ZuScreenshotWidget::hideScreenShot, &loop, &QEventLoop::quit);
    connect(&overlay, &ZuScreenshotWidget::screenOk, &loop, &QEventLoop::quit);
    // Queued, so directly connected slots of the same signal finish before the loop quits, and a
    // path they report still reaches result.
    connect(toolBar, &ZuScreenShotTool::signalScreenShotFull, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    overlay.grabAndShow();
    loop.exec();
    return result;
}
