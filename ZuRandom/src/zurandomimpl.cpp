/*
 * Registers itself as a service, then builds a room's pick session from the role in the context
 * JSON. With role 1 a tool button opens the window, whose signals go out through the session; with
 * another role the session's start, stop and close signals drive the window. initContext must come
 * before showRandomWidget, which uses the session unchecked, and clearContext takes session and
 * window down so that the next initContext can build them anew.
 */
#include "zurandomimpl.h"

#include "ctkPluginContext.h"
#include "randomsession.h"
#include "usersession.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zurandomwidget.h"
#include "zuretranslate.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zujson.h"
#include "zuuihelper.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

ZuRandomImpl::ZuRandomImpl(ctkPluginContext *context)
{
    m_registration = context->registerService(
        ZuCoreInterface_iid, this, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuRandom") } });
}

ZuRandomImpl::~ZuRandomImpl()
{
    // Unregistered first, so the service is no longer offered while the session and window are
    // torn down.
    m_registration.unregister();
    clearContext();
}

bool ZuRandomImpl::initInterface()
{
    qDebug() << "load random plugin";
    return true;
}

void ZuRandomImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(QStringLiteral(":/trans/random_") + language);
}

void ZuRandomImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(
        QStringLiteral(":/trans/random_") + first, QStringLiteral(":/trans/random_") + second);
}

void ZuRandomImpl::initContext(const QString &json)
{
    // A missing or non-numeric role gives 0, which takes the non-teacher branch in initSession.
    m_role = ZuJson::parse(json.toUtf8()).object().value(QStringLiteral("role")).toInt();
    initSession();
}

void ZuRandomImpl::clearContext()
{
    // Deleting the session also drops its connections, so no announcement can reach the window
    // that is deleted next.
    delete m_session;
    m_session = nullptr;
    // Null when the room window has already deleted its child, so nothing is deleted twice.
    if (m_window) {
        m_window->setParent(nullptr);
        delete m_window;
    }
    m_button = nullptr; // the room window's
}

void ZuRandomImpl::initSession()
{
    // A second initContext without clearContext keeps the session, and with it the button or
    // connections made for the earlier role.
    if (m_session)
        return;
    m_session = new RandomSession;
    connect(m_session, &RandomSession::errorString, this, [this](const QString &text) {
        ZuHallMainControl::getInstance()->showHallTooltip(
            text, m_window ? static_cast<QWidget *>(m_window) : ZuRoomMainControl::getInstance()->roomMainWidget(), false, 3000);
    });
    if (m_role == 1) {
        m_button = new ZuToolAction;
        m_button->setCursor(Qt::PointingHandCursor);
        m_button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        ZuToolAction *buttonText = m_button;
        ZuRetranslate::bind(buttonText, [buttonText] { buttonText->setText(tr("Random")); });
        m_button->setStypePre(QStringLiteral(":/ZuRandom/btn_random"), true);
        m_button->setIsCanDrag(false);
        m_button->updateStype();
        ZuRoomMainControl::getInstance()->addToolBtn(kRandomToolId, m_button, false);
        connect(m_button, &ZuToolAction::clicked, this, &ZuRandomImpl::showRandomWidget);
        // The teacher's client leaves here, so announcements from its own session do not drive its
        // window.
        return;
    }
    connect(m_session, &RandomSession::randomStart, this, &ZuRandomImpl::onRandomStart);
    connect(m_session, &RandomSession::randomStop, this, &ZuRandomImpl::onRandomStop);
    connect(m_session, &RandomSession::randomClose, this, [this] {
        if (m_window)
            m_window->hide();
    });
}

void ZuRandomImpl::createWindow()
{
    m_window = new ZuRandomWidget(ZuRoomMainControl::getInstance()->roomMainWidget());
    m_window->setWindowFlags(m_window->windowFlags() | Qt::Window);
}

void ZuRandomImpl::showRandomWidget()
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    if (m_session->studentList().isEmpty()) {
        ZuHallMainControl::getInstance()->showHallTooltip(tr("No students have joined the class yet"), room, true, 3000);
        return;
    }
    // The window is kept between openings, so its signals are connected only on creation;
    // connecting at each opening would send every start and stop several times.
    if (!m_window) {
        createWindow();
        connect(m_window, &ZuRandomWidget::randomStart, m_session, &RandomSession::sendRandomStart);
        connect(m_window, &ZuRandomWidget::randomStop, m_session, &RandomSession::sendRandomStop);
        connect(m_window, &ZuRandomWidget::randomClose, m_session, &RandomSession::sendRandomClose);
        connect(m_window, &ZuRandomWidget::userStage, m_session, &RandomSession::stageUser);
    }
    m_window->setUserList(m_session->studentList());
    moveToCenter(m_window);
}

void ZuRandomImpl::onRandomStart(const QString &id)
{
    if (!m_window)
        createWindow();
    const QList<Sdk::User> candidates = m_session->studentList();
    // Stays a default user when the id is not in this client's list; the roll still starts with
    // it.
    Sdk::User chosen;
    for (const Sdk::User &user : candidates) {
        if (user.userId() == id) {
            chosen = user;
            break;
        }
    }
    m_window->startRoll(candidates, chosen);
    moveToCenter(m_window);
}

void ZuRandomImpl::onRandomStop(const QString &id)
{
    if (!m_window)
        return; // a client that missed the start shows nothing of this pick
    m_window->stopRoll();
    // Each client with a window stops its roll, but only the one whose own id was announced goes
    // on to the award.
    if (id != UserSession::getInstance()->self().userId())
        return;
    auto *award = new AwardItem(ZuRoomMainControl::getInstance()->roomMainWidget());
    award->setObjectName(QStringLiteral("AwardItem"));
    moveToCenter(award);
    award->showAward(QStringLiteral(":/ZuRandom/res/img/award.svg"));
}

void ZuRandomImpl::moveToCenter(QWidget *widget)
{
    // Without a room window the widget is not centred, but it is still raised and shown.
    if (QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget())
        ZuUIHelper::keepCentredOn(widget, room);
    widget->raise();
    widget->show();
}
