/*
 * Registers the personal centre as a service and runs its two widgets: a head button handed to the
 * hall and the account page that a click on it opens. initContext builds the button, the page
 * follows on first use, and clearContext deletes both. The picture's path comes from an
 * application property, so the button is set again when the page signals a new picture.
 */
#include "zupersonalcenterimpl.h"

#include "ctkPluginContext.h"
#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zuheadbuttons.h"
#include "zumaincontroller.h"
#include "zupersonalcenter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace {
const QString kTranslationPrefix = QStringLiteral(":/trans/ZuPersonalCenter_");
const QString kDefaultHead = QStringLiteral(":/ZuPersonalCenter/res/img/HeaderDefault.svg");
} // namespace

ZuPersonalCenterImpl::ZuPersonalCenterImpl(ctkPluginContext *context)
{
    m_registration = context->registerService(ZuCoreInterface_iid, this,
        { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuPersonalCenter") } });
}

ZuPersonalCenterImpl::~ZuPersonalCenterImpl()
{
    // Unregistering comes first, so the service cannot be looked up while its widgets are being
    // deleted.
    m_registration.unregister();
    clearContext();
}

bool ZuPersonalCenterImpl::initInterface() { return true; }

void ZuPersonalCenterImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(kTranslationPrefix + language);
}

void ZuPersonalCenterImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kTranslationPrefix + first, kTranslationPrefix + second);
}

void ZuPersonalCenterImpl::clearContext()
{
    // Both members are QPointers: if the hall has already destroyed a widget, this deletes null,
    // which does nothing.
    delete m_headButton;
    m_headButton = nullptr;
    delete m_page;
    m_page = nullptr;
}

void ZuPersonalCenterImpl::initContext(const QString &)
{
    // A second call keeps the existing button; after clearContext, or once the hall has destroyed
    // it, a new one is built.
    if (m_headButton)
        return;
    m_headButton = new ZuPersonal::CLfHeadButton;
    m_headButton->setObjectName(QStringLiteral("ZuPersonalCenterHead"));
    m_headButton->setAttribute(Qt::WA_MouseTracking);
    m_headButton->setFixedSize(60, 60);
    m_headButton->setPixmapSize(60);
    m_headButton->setIsDrawBorder(true);
    // The button is the timer's context object, so deleting it before the time is up cancels the
    // refresh.
    QTimer::singleShot(kRefreshMs, m_headButton, [this] { refresh(); });
    PluginInfo info;
    info.index = kHeadSlot;
    info.widget = m_headButton;
    ZuHallMainControl::getInstance()->creatPluginBtn(info);
    updateHeadButton(m_headButton);
    connect(m_headButton, &QPushButton::clicked, this, &ZuPersonalCenterImpl::openPage);
}

void ZuPersonalCenterImpl::handleEvent(const ctkEvent &event) { qDebug() << "ZuPersonalCenter event" << event.getTopic(); }

void ZuPersonalCenterImpl::refresh()
{
    if (!qApp->property(ZuAppProperty::kIsViaLocal).toBool())
        return;
    updateHeadButton(m_headButton);
    qDebug() << "isViaLocal" << qApp->property(ZuAppProperty::kIsViaLocal) << "viaLocal"
             << qApp->property(ZuAppProperty::kViaLocal);
}

void ZuPersonalCenterImpl::updateHeadButton(ZuPersonal::CLfHeadButton *button)
{
    if (!button)
        return;
    QString path = qApp->property(ZuAppProperty::kViaLocal).toString();
    if (path.isEmpty())
        path = kDefaultHead;
    button->setPixmap(path);
    qDebug() << "updateHeadButton" << path;
}

void ZuPersonalCenterImpl::openPage()
{
    QWidget *hall = ZuHallMainControl::getInstance()->hallMainWidget();
    if (!m_page) {
        m_page = new ZuPersonalCenter(hall);
        connect(m_page, &ZuPersonalCenter::signalUpdateHeader, this, [this] { updateHeadButton(m_headButton); });
    }
    // Done at each opening, so the page follows a moved hall: a hall at (100, 50) puts it at (190,
    // 80).
    if (hall)
        m_page->move(hall->geometry().topLeft() + QPoint(90, 30));
    m_page->show();
}
