/*
 * Registers itself as a ZuCoreInterface service and, once initContext receives a positive role,
 * adds the recording button to the room's tools. A click runs startRecorder, which takes the login
 * from application properties and passes it to the launcher. clearContext removes button and
 * launcher, so initContext can set them up again later.
 */
#include "zuscreencapimpl.h"

#include "zuscreencap.h"

#include "ctkPluginContext.h"
#include "zuappproperties.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zujson.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kTranslationPrefix = QStringLiteral(":/trans/ZuScreencap_");
} // namespace

ZuScreencapImpl::ZuScreencapImpl(ctkPluginContext *context)
    : m_context(context)
{
    m_registration = context->registerService(
        ZuCoreInterface_iid, this, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuScreencap") } });
}

ZuScreencapImpl::~ZuScreencapImpl()
{
    // Withdrawn first, so that the framework no longer offers the service while it is being torn
    // down.
    m_registration.unregister();
    clearContext();
}

bool ZuScreencapImpl::initInterface() { return true; }

void ZuScreencapImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(kTranslationPrefix + language);
}

void ZuScreencapImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kTranslationPrefix + first, kTranslationPrefix + second);
}

void ZuScreencapImpl::initContext(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(json.toLocal8Bit(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    // A missing or non-numeric role reads as 0 and adds nothing; an existing button makes a
    // repeated call harmless.
    if (document.object().value(QStringLiteral("role")).toInt() <= 0 || m_recordButton)
        return;
    // Created without a parent, so clearContext has to release it.
    if (!m_launcher)
        m_launcher = new ZuScreencap;
    m_recordButton = new ZuToolAction;
    m_recordButton->setCursor(Qt::PointingHandCursor);
    m_recordButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_recordButton->setText(tr("Recording"));
    m_recordButton->setStypePre(QStringLiteral(":/ZuScreencap/res/img/ZuScreencap_icon_tool"), true);
    m_recordButton->setIsCanDrag(false);
    m_recordButton->updateStype();
    ZuRoomMainControl::getInstance()->addToolBtn(kRecordToolId, m_recordButton, false);
    connect(m_recordButton, &ZuToolAction::clicked, this, &ZuScreencapImpl::startRecorder);
}

void ZuScreencapImpl::clearContext()
{
    // The QPointer turns null with the deletion, which lets the next initContext add a new button.
    delete m_recordButton; // leaves the tool bar with it
    if (m_launcher)
        m_launcher->deleteLater();
    // deleteLater leaves the object alive until the event loop runs; clearing the pointer now
    // keeps a following initContext from reusing it.
    m_launcher = nullptr;
}

void ZuScreencapImpl::startRecorder()
{
    if (!m_launcher)
        return;
    if (m_launcher->isRunning(ZuScreencap::kProcessName) != 0)
        m_launcher->bringToFront();
    // Reached whether or not a recorder was already running. An unset property gives an empty
    // string, and launch then sends no login at all.
    const QString user = qApp->property(ZuAppProperty::kUserNamePhone).toString();
    const QString password = qApp->property(ZuAppProperty::kPassword).toString();
    m_launcher->launch(user, password);
}
