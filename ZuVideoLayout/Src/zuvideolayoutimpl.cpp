/*
 * Switches the room between its video layouts and keeps the strips, the other plug-ins and the
 * other members in step. initContext builds the layouts and connects them; after that a change
 * comes from the dialog, a strip's arrow or a received message. Choices and received changes go
 * through setLayout, which rearranges the strips and posts the new band size, while a local arrow
 * needs only notifyBgWidgetVisible. Desktop sharing events come in on the event admin's thread and
 * are queued to this object's own. The layouts can go away with the room window, so the methods
 * that run later test the pointers first.
 */
#include "zuvideolayoutimpl.h"

#include "videocontrol.h"
#include "videolayoutevent.h"
#include "zulayoutchoicewidget.h"
#include "zumainhlayout.h"
#include "zumainvlayout.h"
#include "zuretranslate.h"
#include "zuvideoglayout.h"

#include "ctkPluginContext.h"
#include "service/event/ctkEventConstants.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zujson.h"

#include <QAction>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QPointer>

namespace {
const QString kLayoutTopic = QStringLiteral("org/chengling/ZuRemote/videoLayout");
const QString kShareTopic = QStringLiteral("org/chengling/ZuRemote/DesktopShare");
const QString kUserTopic = QStringLiteral("org/chengling/ZuRemote/user");
const QString kTitle = QStringLiteral("title");
// The language is simply appended: "en" gives ":/trans/ZuVideoLayout_en".
const QString kTransPrefix = QStringLiteral(":/trans/ZuVideoLayout_");

ZuRoomMainControl *room() { return ZuRoomMainControl::getInstance(); }

// A band shown a moment ago has not been laid out yet: its size would still be the one it had hidden.
void layOutVideoArea()
{
    QWidget *video = room()->videoWidget();
    if (video && video->layout())
        video->layout()->activate();
}
} // namespace

ZuVideoLayoutImpl::ZuVideoLayoutImpl(ctkPluginContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    context->registerService(
        ZuCoreInterface_iid, this, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuVideoLayout") } });
    // The object is registered as event handler once per topic, so handleEvent gets the events of
    // both and has to tell them apart by topic.
    context->registerService(ctkEventHandler_iid, this, { { ctkEventConstants::EVENT_TOPIC, kLayoutTopic } });
    context->registerService(ctkEventHandler_iid, this, { { ctkEventConstants::EVENT_TOPIC, kShareTopic } });
}

ZuVideoLayoutImpl::~ZuVideoLayoutImpl()
{
    delete m_dialog;
    delete m_layoutAction;
}

bool ZuVideoLayoutImpl::initInterface() { return true; }

void ZuVideoLayoutImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(kTransPrefix + language);
}

void ZuVideoLayoutImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kTransPrefix + first, kTransPrefix + second);
}

void ZuVideoLayoutImpl::initContext(const QString &json)
{
    // Only the number 1 makes a teacher. A missing role, or one sent as a string, reads as 0 and
    // gives a member.
    m_teacher = ZuJson::parse(json.toUtf8()).object().value(QStringLiteral("role")).toInt() == 1;
    initUI();
    initConnect();
    VideoControl::getInstance()->setActive();
    // Set last, so that handleEvent ignores sharing events until the layouts exist and are
    // connected.
    m_active = true;
}

void ZuVideoLayoutImpl::clearContext()
{
    VideoControl::getInstance()->clear();
    delete m_dialog;
    delete m_layoutAction;
    // The next room begins with layout 0 again, matching initUI, which switches the side strip
    // off.
    m_layout = 0;
    m_active = false;
}

void ZuVideoLayoutImpl::initUI()
{
    if (m_teacher) {
        delete m_layoutAction;
        m_layoutAction = new QAction(tr("layout"));
        // The binding is tied to the room widget and not to the action, which clearContext
        // deletes. The QPointer turns a later language change into a no-op instead of a use of the
        // deleted action.
        ZuRetranslate::bind(room()->roomMainWidget(), [action = QPointer<QAction>(m_layoutAction)] {
            if (action)
                action->setText(tr("layout"));
        });
        connect(m_layoutAction, &QAction::triggered, this, &ZuVideoLayoutImpl::openLayoutDialog);
        room()->addMenuAction(1, m_layoutAction);
    }
    m_top = new ZuMainVLayout;
    m_top->setIsTeacher(m_teacher);
    room()->addVideoLayout(m_top);
    m_side = new ZuMainHLayout;
    m_side->setIsTeacher(m_teacher);
    m_side->setActive(false);
    room()->addVideoLayout(m_side);
    m_grid = new ZuVideoGLayout(m_teacher);
    room()->addVideoLayout(m_grid);
}

void ZuVideoLayoutImpl::initConnect()
{
    connect(m_top, &ZuMainVLayout::sigBGWidgetIsVisible, this, &ZuVideoLayoutImpl::onTopArrow);
    connect(m_side, &ZuMainHLayout::sigBGWidgetIsVisible, this, &ZuVideoLayoutImpl::onSideArrow);
    // The strips are new for each room and need connecting each time. VideoControl is a single
    // shared object whose connections stay, so connecting again would run each handler twice per
    // signal.
    if (m_controlConnected)
        return;
    m_controlConnected = true;
    VideoControl *control = VideoControl::getInstance();
    // The two open requests are only passed on under the user topic; no device is switched here.
    connect(control, &VideoControl::openVideo, this, [] {
        ZuMainController::getInstance()->sendCtkMsg(
            kUserTopic, { { kTitle, QStringLiteral("openVideo") }, { QStringLiteral("data"), QString() } });
    });
    connect(control, &VideoControl::openAudio, this, [] {
        ZuMainController::getInstance()->sendCtkMsg(
            kUserTopic, { { kTitle, QStringLiteral("openAudio") }, { QStringLiteral("data"), QString() } });
    });
    connect(control, &VideoControl::secondAdd, this,
        [](const QString &userId, const QString &) { qDebug() << "ZuVideoLayout secondAdd" << userId; });
    connect(control, &VideoControl::secondRemove, this, [] { qDebug() << "ZuVideoLayout secondRemove"; });
    connect(control, &VideoControl::layoutChanged, this,
        [this](int index, bool hideVideo, VideoControl::LayoutAction action) {
            onLayoutReceived(index, hideVideo, action);
        });
}

// The order matters: first the right strip is made active, then the video area is laid out, and
// only then is the band's size read. The size goes out with the layoutChanged event. restore is
// handed to the tile layout, where it brings floating tiles back into the strip.
void ZuVideoLayoutImpl::setLayout(int layout, bool visible, bool restore)
{
    if (!m_top || !m_side || !m_grid)
        return; // no room window, or it has gone
    // Kept for the dialog's preselection and for onShareEnd, which puts the strip back to this
    // state.
    m_layout = layout;
    m_stripVisible = visible;
    QSize size(0, 0);
    Qt::Alignment alignment = Qt::AlignRight;
    if (layout == 0) {
        m_top->setActive(true);
        m_side->setActive(false);
        m_grid->setVideoVisible(visible);
        layOutVideoArea();
        size = m_top->bgWidgetSize();
    } else if (layout == 1 || layout == 2) {
        m_top->setActive(false);
        m_side->setActive(true);
        m_grid->setVideoVisible(visible);
        // Layout 1 passes 0 and layout 2 passes 1, the values of QBoxLayout::LeftToRight and
        // RightToLeft. onSideArrow turns the direction back into the layout number by the same
        // rule, so change both together.
        m_side->setLayoutDirection(layout - 1);
        layOutVideoArea();
        size = m_side->bgWidgetSize();
        // The menu bar goes to the side away from the strip: left for a strip on the right, right
        // for one on the left.
        alignment = layout == 1 ? Qt::AlignLeft : Qt::AlignRight;
    } else if (layout == 3) {
        // Without a strip the size stays 0 by 0, which tells listeners that no band takes up room.
        m_top->setActive(false);
        m_side->setActive(false);
        m_grid->setVideoVisible(false);
    }
    room()->setMenuToolBarAlignment(alignment);
    // Done after the size was read, so the event below carries the band's size from before this
    // call.
    if (layout == 0)
        m_top->setBGWidgetVisible(visible);
    else if (layout == 1 || layout == 2)
        m_side->setBGWidgetVisible(visible);
    m_grid->setLayoutType(layout, restore);
    postVideoLayoutEvent(m_context,
        { { kTitle, QStringLiteral("layoutChanged") }, { QStringLiteral("layoutDirection"), layout },
            { QStringLiteral("widgetWidth"), size.width() }, { QStringLiteral("widgetHeight"), size.height() } });
}

// Tells listeners that a band was shown or hidden without changing the layout. Layout 3 has no
// band and is turned away. m_stripVisible is deliberately not touched here, so it still holds what
// the last setLayout asked for.
void ZuVideoLayoutImpl::notifyBgWidgetVisible(int layout, bool visible)
{
    if (!m_top || !m_side || !m_grid || layout < 0 || layout > 2)
        return;
    m_grid->setVideoVisible(visible);
    layOutVideoArea();
    const QSize size = layout == 0 ? m_top->bgWidgetSize() : m_side->bgWidgetSize();
    ZuMainController::getInstance()->sendCtkMsg(kLayoutTopic,
        { { kTitle, QStringLiteral("bgWidgetIsVisible") }, { QStringLiteral("layoutDirection"), layout },
            { QStringLiteral("widgetWidth"), size.width() }, { QStringLiteral("widgetHeight"), size.height() },
            { QStringLiteral("isVisible"), visible } });
}

void ZuVideoLayoutImpl::remoteData(int, QString, QJsonObject) { }

// The message says whether to hide, the methods here whether to show, hence the negation. A picked
// or chosen layout brings floating tiles back; an arrow leaves them where they are. For example,
// index 1 with hideVideo true and the arrow action gives setLayout(1, false, false), then a notice
// that band 1 is hidden.
void ZuVideoLayoutImpl::onLayoutReceived(int index, bool hideVideo, int action)
{
    if (action == VideoControl::LayoutPicked || action == VideoControl::LayoutChosen)
        setLayout(index, !hideVideo, true);
    else if (action == VideoControl::LayoutArrow)
        setLayout(index, !hideVideo, false);
    notifyBgWidgetVisible(index, !hideVideo);
}

void ZuVideoLayoutImpl::onTopArrow(bool visible)
{
    notifyBgWidgetVisible(0, visible);
    // Only the teacher's arrow is sent to the others. A member's arrow, available during a share,
    // changes that member's own view alone.
    if (m_teacher)
        VideoControl::getInstance()->sendLayoutRpc(0, !visible, VideoControl::LayoutArrow);
}

void ZuVideoLayoutImpl::onSideArrow(bool visible)
{
    if (!m_side)
        return;
    const int layout = m_side->direction() == QBoxLayout::LeftToRight ? 1 : 2;
    notifyBgWidgetVisible(layout, visible);
    if (m_teacher)
        VideoControl::getInstance()->sendLayoutRpc(layout, !visible, VideoControl::LayoutArrow);
}

void ZuVideoLayoutImpl::openLayoutDialog()
{
    // The dialog is made at first use and kept for later openings.
    if (!m_dialog) {
        m_dialog = new ZuLayoutChoiceWidget(room()->roomMainWidget());
        connect(m_dialog, &ZuLayoutChoiceWidget::sigLayoutSelect, this, &ZuVideoLayoutImpl::onLayoutChosen);
    }
    // Set at each opening, because a received message may have changed the layout since the last
    // one.
    m_dialog->setCurrentLayout(m_layout);
    m_dialog->exec();
}

// A choice also shows the strip again if it was hidden, and brings floating tiles back. It is
// applied here first and then sent with hide set to false, so receivers end up with the same call
// to setLayout.
void ZuVideoLayoutImpl::onLayoutChosen(int index)
{
    setLayout(index, true, true);
    VideoControl::getInstance()->sendLayoutRpc(index, false, VideoControl::LayoutChosen);
}

// Event admin thread: only the flag, the topic and the title are read here.
void ZuVideoLayoutImpl::handleEvent(const ctkEvent &event)
{
    if (!m_active)
        return;
    const QString title = event.getProperty(kTitle).toString();
    if (event.getTopic() != kShareTopic)
        return;
    // Queued, because the strips are widgets' layouts and must be changed on this object's thread,
    // not on the event admin's.
    if (title == QLatin1String("startShare"))
        QMetaObject::invokeMethod(this, &ZuVideoLayoutImpl::onShareStart, Qt::QueuedConnection);
    else if (title == QLatin1String("endShare"))
        QMetaObject::invokeMethod(this, &ZuVideoLayoutImpl::onShareEnd, Qt::QueuedConnection);
}

// Members see their strip arrows while a desktop is shared.
void ZuVideoLayoutImpl::onShareStart()
{
    // m_active is tested again, because clearContext may have run while the call was waiting in
    // the queue.
    if (!m_active || m_teacher || !m_top || !m_side)
        return;
    // Only the strips are told so. m_teacher stays false, and with it the rule that a member's
    // arrow is not sent.
    m_top->setIsTeacher(true);
    m_side->setIsTeacher(true);
}

void ZuVideoLayoutImpl::onShareEnd()
{
    if (!m_active)
        return;
    if (!m_teacher && m_top && m_side && m_grid) {
        m_top->setIsTeacher(false);
        m_side->setIsTeacher(false);
        // Brings back the strip state of the last setLayout, which undoes what the member did with
        // the arrows during the share. Layout 3 has no strip to bring back.
        if (m_layout == 0)
            m_top->setActive(m_stripVisible);
        else if (m_layout == 1 || m_layout == 2)
            m_side->setActive(m_stripVisible);
        if (m_layout >= 0 && m_layout <= 2)
            m_grid->setVideoVisible(m_stripVisible);
    }
    // Runs for the teacher too, and whether or not the layouts still exist.
    room()->setIsAutoHideToolBar(false);
}
