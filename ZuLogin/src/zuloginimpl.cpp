/*
 * Runs sign-in along two paths: initInterface blocks its caller in a local event loop until an
 * outcome arrives, while events on the login topic are queued to this object's thread and handled
 * there. Both paths share one login window, made on demand and kept until a back-login or the
 * destructor deletes it. While initInterface waits, m_waitLoop points at its loop; the window's
 * result ends that loop, or the session's own result does once a back-login has removed the
 * window.
 */
#include "zuloginimpl.h"

#include "ctkPluginContext.h"
#include "httpsession.h"
#include "loginmain.h"
#include "service/event/ctkEventAdmin.h"
#include "service/event/ctkEventConstants.h"
#include "zuappproperties.h"
#include "zuloginservice.h"
#include "zumaincontroller.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

ZuLoginImpl::ZuLoginImpl(ctkPluginContext *context)
    : m_controller(ZuMainController::getInstance())
    , m_context(context)
{
    m_coreRegistration = context->registerService(ZuCoreInterface_iid, this);
    m_handlerRegistration = context->registerService(ctkEventHandler_iid, this,
                                                     { { ctkEventConstants::EVENT_TOPIC, kZuLoginTopic } });
    HttpSession::getInstance();
}

ZuLoginImpl::~ZuLoginImpl()
{
    // No handleEvent may run on the admin's thread once this object goes.
    m_handlerRegistration.unregister();
    m_coreRegistration.unregister();
    HttpSession::getInstance()->m_loginActive = false;
    delete m_loginMain;
}

// Makes the window once and ties its result to both kinds of waiter: done ends a modal exec
// started by onLoginEvent, and exit ends the loop of initInterface.
void ZuLoginImpl::ensureWindow()
{
    if (m_loginMain)
        return;
    m_loginMain = new LoginMain;
    connect(m_loginMain, &LoginMain::loginResult, this, [this](bool success) {
        // Hidden with its outcome, so that a "login" event's modal run ends accepted on a sign-in.
        m_loginMain->done(success ? QDialog::Accepted : QDialog::Rejected);
        if (m_waitLoop)
            m_waitLoop->exit(success ? 1 : 0);
    });
}

bool ZuLoginImpl::initInterface()
{
    HttpSession *session = HttpSession::getInstance();
    session->m_loginActive = true;
    QEventLoop loop;
    if (m_loginMain)
        m_loginMain->resetUI();
    // Needed even when the window is never shown: with both credentials preset, the outcome still
    // reaches the loop through the window's loginResult signal.
    ensureWindow();
    m_waitLoop = &loop;
    const QString username = qApp->property(ZuAppProperty::kUsername).toString();
    const QString password = qApp->property(ZuAppProperty::kPassword).toString();
    if (!username.isEmpty() && !password.isEmpty())
        session->login(username, password);
    else
        m_loginMain->show();
    const int code = loop.exec();
    m_waitLoop.clear();
    // The loop's exit code is the outcome: 1 for a sign-in, 0 for a failure.
    return code != 0;
}

void ZuLoginImpl::installTranslator(const QString &language)
{
    m_controller->installTranslator(QStringLiteral(":/Trans/ZuLogin_") + language);
}

void ZuLoginImpl::updateTranslator(const QString &first, const QString &second)
{
    m_controller->updateTranslator(QStringLiteral(":/Trans/ZuLogin_") + first, QStringLiteral(":/Trans/ZuLogin_") + second);
}

void ZuLoginImpl::handleEvent(const ctkEvent &event)
{
    if (event.getTopic() != kZuLoginTopic)
        return;
    const QString title = event.getProperty(QStringLiteral("title")).toString();
    if (title == QLatin1String("login")) {
        const QString sender = event.getProperty(QStringLiteral("sender")).toString();
        // The strings are captured by value, because the event reference need not outlive this
        // call. Using this object as context drops the queued call if the object is deleted first.
        QMetaObject::invokeMethod(this, [this, sender] { onLoginEvent(sender); }, Qt::QueuedConnection);
    } else if (title == QLatin1String("backlogin") || title == QLatin1String("switchaccount")) {
        const QString username = event.getProperty(QStringLiteral("username")).toString();
        const QString pwd = event.getProperty(QStringLiteral("pwd")).toString(); // never logged
        const bool back = title == QLatin1String("backlogin");
        QMetaObject::invokeMethod(
            this,
            [this, back, username, pwd] {
                if (back)
                    onBackLogin(username, pwd);
                else
                    HttpSession::getInstance()->login(username, pwd);
            },
            Qt::QueuedConnection);
    }
}

void ZuLoginImpl::onLoginEvent(const QString &sender)
{
    ensureWindow();
    if (m_loginMain->exec() == QDialog::Accepted)
        sendEvent(kZuLoginTopic, QStringLiteral("result"), sender);
}

// Replaces the window-driven login by one with the given credentials and shows no window for it.
void ZuLoginImpl::onBackLogin(const QString &username, const QString &pwd)
{
    if (m_loginMain) {
        // Ends a running exec as rejected before the window is deleted, so onLoginEvent posts no
        // result for it.
        m_loginMain->reject();
        delete m_loginMain;
        m_loginMain = nullptr;
    }
    HttpSession *session = HttpSession::getInstance();
    if (m_waitLoop) {
        // The waiting initInterface lost its window: it ends with the outcome of this login.
        QPointer<QEventLoop> loop = m_waitLoop;
        // Shared holders, because each handler must cut both connections and neither exists yet
        // when the handlers are written. The first outcome removes the pair, so a later login
        // cannot end some other wait.
        auto done = std::make_shared<QMetaObject::Connection>();
        auto failed = std::make_shared<QMetaObject::Connection>();
        *done = connect(session, &HttpSession::loginResult, this, [loop, done, failed](bool result) {
            QObject::disconnect(*done);
            QObject::disconnect(*failed);
            if (loop)
                loop->exit(result ? 1 : 0);
        });
        *failed = connect(session, &HttpSession::sigNetworkError, this, [loop, done, failed] {
            QObject::disconnect(*done);
            QObject::disconnect(*failed);
            if (loop)
                loop->exit(0);
        });
    }
    // Started after the connections are made, so that an outcome reported at once is not missed.
    session->login(username, pwd);
}

// Posts to topic with the name of the session's current user; sender is handed back unchanged from
// the event that asked for the login.
void ZuLoginImpl::sendEvent(const QString &topic, const QString &title, const QString &sender)
{
    const ctkServiceReference ref = m_context->getServiceReference(QStringLiteral("org.commontk.service.event.EventAdmin"));
    auto *admin = ref ? m_context->getService<ctkEventAdmin>(ref) : nullptr;
    if (!admin)
        return;
    const ZuBoard::User user = HttpSession::getInstance()->m_user;
    qInfo().noquote() << "login result for" << user.toJson();
    admin->postEvent(ctkEvent(topic, { { QStringLiteral("title"), title }, { QStringLiteral("sender"), sender },
                                       { QStringLiteral("username"), user.username } }));
}
