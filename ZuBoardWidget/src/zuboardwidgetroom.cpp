// Drawing rights, the teacher's comings and goings, the loading layer, the kept board position (call 22)
// read at joining, and pictures placed on the board.
#include "zuboardwidgetimpl.h"

#include "zuboardwidget.h"

#include "loginsession.h"
#include "messagedispatcher.h"
#include "msgsession.h"
#include "sdkmsg.h"
#include "usersession.h"
#include "zubroadbrushobject.h"
#include "zucoregraphicsscene.h"
#include "zuerasepopup.h"
#include "zugraphicspixmapitem.h"
#include "zugraphicssvgitem.h"
#include "zuitem.h"
#include "zumaincontroller.h"
#include "zupenpopup.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zujson.h"

#include <QDateTime>
#include <QDebug>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>

namespace {
// Reacts to session signals and keeps what they say in members, so that one fact can wait for
// another. A successful join asks for the position history; the reply parks a position in the
// m_pending fields, and applyKeptPosition tries it again as members become known. The drawing
// right and the master's presence are tracked apart, so a master's return brings the tools back
// with the last right. Two load flags, a timer and the member list can each end the loading layer.
// Board, buttons and pop-ups are QPointers that may turn null, hence the tests before use.
constexpr int kNoTool = 19;
constexpr int kBoardPositionCall = 22;
} // namespace

// The right is taken only once m_ready is set; an earlier event passes without effect. Every event
// still goes on to QObject::event, which delivers queued slot calls.
bool ZuBoardWidgetImpl::event(QEvent *event)
{
    if (event->type() == CLCustomEvent::kEventType && m_ready) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() == DEF_USER_AUTHORIZE) {
            const bool allowed = custom->data().toBool();
            setToolsVisible(allowed);
            setDrawAllowed(allowed);
        }
    }
    return QObject::event(event);
}

// The board image button is left out, as its visibility does not follow the drawing right.
void ZuBoardWidgetImpl::setToolsVisible(bool visible)
{
    for (ZuToolAction *button : { m_penButton.data(), m_eraserButton.data(), m_selectButton.data() }) {
        if (button)
            button->setVisible(visible);
    }
}

void ZuBoardWidgetImpl::setDrawAllowed(bool allowed)
{
    // Stored even when there is no board, because onUserIn applies it again when the master
    // returns.
    m_drawAllowed = allowed;
    if (m_boardWidget)
        m_boardWidget->setAuthorize(allowed);
    if (allowed)
        return;
    // An open pop-up could still switch the tool through its signals, so both are hidden once the
    // right is gone.
    if (m_penPopup)
        m_penPopup->hide();
    if (m_erasePopup)
        m_erasePopup->hide();
}

// Disabling parks the board's tool in m_savedStylus and sets kNoTool; enabling puts it back. With
// the eraser (1) in use, disabling saves 1 and sets 19, and enabling sets 1 and checks the eraser
// button. While nothing has been saved (-1), enabling leaves the board's tool alone.
void ZuBoardWidgetImpl::setToolsEnabled(bool enabled)
{
    if (m_boardWidget) {
        if (enabled && m_savedStylus != -1) {
            m_boardWidget->setStylus(m_savedStylus);
        } else if (!enabled) {
            // stylus() is read second and so wins when both name a tool. kNoTool is never saved,
            // so disabling twice in a row cannot replace the saved tool with 19.
            if (m_boardWidget->validStylus() != kNoTool)
                m_savedStylus = m_boardWidget->validStylus();
            if (m_boardWidget->stylus() != kNoTool)
                m_savedStylus = m_boardWidget->stylus();
            m_boardWidget->setStylus(kNoTool);
        }
    }
    if (m_penButton && m_selectButton && m_eraserButton) {
        // Checkable has to come back before the saved button is checked below: a Qt button that is
        // not checkable ignores setChecked.
        for (ZuToolAction *button : { m_penButton.data(), m_eraserButton.data(), m_selectButton.data() }) {
            button->setCheckable(enabled);
            if (!enabled)
                button->setChecked(false);
        }
        if (enabled) {
            // These are the board's tool numbers, equal to kPen, kEraser and kSelect in
            // zuboardwidgettools.cpp; they must change together.
            ZuToolAction *saved = m_savedStylus == 0 ? m_penButton.data()
                : m_savedStylus == 1                 ? m_eraserButton.data()
                : m_savedStylus == 3                 ? m_selectButton.data()
                                                     : nullptr;
            if (saved)
                saved->setChecked(true);
        }
    }
    for (ZuToolAction *button : { m_penButton.data(), m_eraserButton.data(), m_selectButton.data() }) {
        if (button)
            button->setEnabled(enabled);
    }
}

// Self is excluded, so the master's own client does not take its own entry for a teacher arriving
// or leaving.
bool ZuBoardWidgetImpl::isOtherMaster(const Sdk::User &user) const
{
    UserSession *users = UserSession::getInstance();
    return user.userId() != users->self().userId() && users->isMaster(user);
}

void ZuBoardWidgetImpl::onUserIn(const Sdk::User &user)
{
    // Comes before the master test, since any arriving member may be the sender a kept position
    // waits for.
    applyKeptPosition();
    if (!isOtherMaster(user))
        return;
    qDebug() << "userIN ======================>";
    const bool classroom = ZuMainController::getInstance()->roomType() == 1;
    if (classroom) {
        // The master's return gives back only what was granted before: tools are enabled, but stay
        // hidden while m_drawAllowed is false.
        setToolsEnabled(true);
        setToolsVisible(m_drawAllowed);
        setDrawAllowed(m_drawAllowed);
    }
    // Neither the timeout nor a finished load clears m_loadingShown, so after one showing a
    // returning master does not cover the room again.
    if (m_role != 1 && !m_loadingShown && classroom)
        showLoadingWidget();
}

void ZuBoardWidgetImpl::onUserOut(const Sdk::User &user)
{
    qDebug() << "userout ===============";
    // m_drawAllowed is left as it is, which lets onUserIn restore the right later.
    if (isOtherMaster(user) && ZuMainController::getInstance()->roomType() == 1)
        setToolsEnabled(false);
}

void ZuBoardWidgetImpl::onUserList(const QList<Sdk::User> &users)
{
    qDebug() << "userList ==================";
    applyKeptPosition();
    bool found = false;
    for (const Sdk::User &user : users)
        found = found || isOtherMaster(user);
    // Settles the layer that onJoinRoomResult raised for role 2 without a timer: another master in
    // the list starts the time limit, none takes the layer down at once.
    if (found) {
        if (m_role == 2 && ZuMainController::getInstance()->roomType() == 1)
            showLoadingWidget();
    } else if (m_role == 2) {
        ZuRoomMainControl::getInstance()->showLoadingShader(false, QString());
    }
}

void ZuBoardWidgetImpl::showLoadingWidget()
{
    qDebug() << "showLoadingWidget";
    m_loadingShown = true;
    ZuRoomMainControl::getInstance()->showLoadingShader(true, "ZuBoardWidgetImpl", "loading");
    // One timer is made at first use and kept. Starting it while it runs begins the interval anew:
    // at the default 20000 ms, a second call after 15 s moves the timeout to 35 s after the first.
    if (!m_loadingTimer) {
        m_loadingTimer = new QTimer(this);
        m_loadingTimer->setSingleShot(true);
        connect(m_loadingTimer, &QTimer::timeout, this, &ZuBoardWidgetImpl::onLoadingTimeout);
    }
    m_loadingTimer->start(m_loadingTimeoutMs);
}

// Ends the wait without both load flags: the layer goes and the board is told that its snapshot
// load is finished.
void ZuBoardWidgetImpl::onLoadingTimeout()
{
    qDebug() << "loadTimer   timerout ============";
    ZuRoomMainControl::getInstance()->showLoadingShader(false, QString());
    if (m_boardWidget)
        m_boardWidget->setSnapshotLoadFinished(true);
    m_docPenLoaded = false;
    m_boardLoaded = false;
}

void ZuBoardWidgetImpl::onBoardLoaded()
{
    m_boardLoaded = true;
    checkSnapshotLoadFinished();
}

// Goes on only when both flags are set, in whichever order they came. If the board is first, the
// call from onBoardLoaded returns here and the check after m_docPenLoaded is set lifts the layer.
void ZuBoardWidgetImpl::checkSnapshotLoadFinished()
{
    if (!m_docPenLoaded || !m_boardLoaded)
        return;
    // Left running, the timer would fire later and clear flags that a newer load may have set.
    if (m_loadingTimer && m_loadingTimer->isActive())
        m_loadingTimer->stop();
    ZuRoomMainControl::getInstance()->showLoadingShader(false, QString());
    if (m_boardWidget)
        m_boardWidget->setSnapshotLoadFinished(true);
    m_docPenLoaded = false;
    m_boardLoaded = false;
}

void ZuBoardWidgetImpl::onJoinRoomResult(const QString &, bool ok, const QString &)
{
    if (!ok)
        return;
    if (m_boardWidget)
        m_boardWidget->reConnectedResetData();
    m_pendingPositionSender.clear();
    // A fresh id for each join lets onGroupRpcHistory drop a late reply to an earlier request.
    m_rpcBoardPosMsgId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    MsgSession::getInstance()->getGroupRpcHistory(LoginSession::getInstance()->roomId(), kBoardPositionCall, 0,
        QDateTime::currentMSecsSinceEpoch(), m_rpcBoardPosMsgId, 0, 100);
    const int roomType = ZuMainController::getInstance()->roomType();
    qDebug() << "joinRoomResult=========" << roomType;
    // Role 1 gets the timed layer now. Role 2 gets it without a timer until onUserList knows
    // whether another master is present.
    if (m_role == 1 && roomType == 1)
        showLoadingWidget();
    else if (m_role == 2 && roomType == 1)
        ZuRoomMainControl::getInstance()->showLoadingShader(true, "ZuBoardWidgetImpl", "loading");
}

void ZuBoardWidgetImpl::onGroupRpcHistory(const RpcMsgHistory &history)
{
    if (history.requestId != m_rpcBoardPosMsgId || !m_boardWidget)
        return;
    // A failed or empty history only means there is no position to restore; the board's content
    // must still be requested.
    if (history.code != 0 || history.list.isEmpty()) {
        m_boardWidget->getSnapshotData();
        return;
    }
    const Sdk::Rpc &call = history.list.first();
    const QJsonArray records
        = ZuJson::parse(call.data().toUtf8(), nullptr, ZuJson::kBoardData).object().value(QStringLiteral("snapshotData")).toArray();
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        const int vWidth = record.value(QStringLiteral("vWidth")).toInt();
        // A missing vWidth reads as 0 and is skipped too. A record for this board with vWidth 1280
        // and pos 300 is kept as that pair; a later match replaces an earlier one.
        if (record.value(QStringLiteral("boardId")).toString() != m_boardWidget->uuid() || vWidth == 0)
            continue;
        // Only the room's master places everyone's board; a sender the list does not name yet is
        // judged when the list arrives.
        m_pendingPositionSender = call.sender();
        m_pendingVWidth = vWidth;
        m_pendingPos = record.value(QStringLiteral("pos")).toInt();
        applyKeptPosition();
    }
    m_boardWidget->getSnapshotData();
    qDebug() << "board position call" << call.data() << history.list.size() << call.type();
}

// Called whenever the reply or the known members change. An unknown sender leaves the position
// waiting; a known one is judged once, and the position is then dropped whether it was applied or
// refused.
void ZuBoardWidgetImpl::applyKeptPosition()
{
    if (m_pendingPositionSender.isEmpty() || !m_boardWidget)
        return;
    UserSession *users = UserSession::getInstance();
    if (!users->contains(m_pendingPositionSender))
        return;
    if (users->isMasterSender(m_pendingPositionSender))
        m_boardWidget->setScenePosBySnapshot(m_pendingVWidth, m_pendingPos);
    else
        qWarning() << "kept board position from a member who is not the master ignored" << m_pendingPositionSender;
    m_pendingPositionSender.clear();
}

void ZuBoardWidgetImpl::addPixmapItem(const QString &path, const QSize &size, int flags, bool centred, QString uuid,
    const QString &url, QString messageId)
{
    if (!m_boardWidget)
        return;
    if (uuid.isEmpty())
        uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Brought to the form without braces, so that ids given with or without them are looked up
    // alike.
    const QString id = QUuid(uuid).toString(QUuid::WithoutBraces);
    // A picture the board recorded as removed is never made: nothing would own it.
    if (m_boardWidget->itemIsRemove(id)) {
        qDebug() << "contaion pixitem    remove " << id;
        return;
    }
    // Pictures that are not centred step down a diagonal: with the next place at (40, 40), this
    // one goes there and the following one to (60, 60). A centred picture does not use up a step.
    const QPoint next = m_nextPicturePos;
    if (!centred)
        m_nextPicturePos += QPoint(20, 20);
    ZuBroadBrushObject *board = m_boardWidget->board();
    board->addPixmapItem(path, size, flags, false, uuid, url, QPointF(next));
    if (!m_boardWidget)
        return; // the room went while the picture was read
    auto *page = qobject_cast<ZuCoreGraphicsScene *>(m_boardWidget->scene());
    QGraphicsItem *item = nullptr;
    // A null page yields an empty list, so item stays null and the return below comes before page
    // is used. The type test also backs the static_casts further down.
    for (QGraphicsItem *candidate : page ? page->items() : QList<QGraphicsItem *>()) {
        auto *zuItem = dynamic_cast<ZuItem *>(candidate);
        if (zuItem && zuItem->uuid() == QUuid(uuid)
            && (candidate->type() == ZuGraphicsPixmapItem::kType || candidate->type() == ZuGraphicsSvgItem::kType))
            item = candidate;
    }
    if (!item)
        return;
    if (centred) {
        const QSizeF shown = item->boundingRect().size();
        // Works in board widget pixels, then maps through the view to the scene. A 400x200 picture
        // on a 1000x600 board gets (300, 200); one wider than the board gets a negative x and
        // overhangs both sides equally.
        const QPoint inBoard(
            (m_boardWidget->width() - int(shown.width())) / 2, (m_boardWidget->height() - int(shown.height())) / 2);
        QGraphicsView *view = m_boardWidget->view();
        item->setPos(view->mapToScene(view->mapFrom(m_boardWidget, inBoard)));
    }
    page->updateSelectionFrame();
    // Taken after the picture has reached its final place, then completed with the message id and
    // the width of the room's content widget, not the board's. boardWidth is left out when there
    // is no content widget.
    QJsonObject record;
    if (item->type() == ZuGraphicsPixmapItem::kType)
        static_cast<ZuGraphicsPixmapItem *>(item)->setSnaphotData(record);
    else
        static_cast<ZuGraphicsSvgItem *>(item)->setSnaphotData(record);
    record.insert(QStringLiteral("messageid"), messageId);
    if (QWidget *content = ZuRoomMainControl::getInstance()->contentWidget())
        record.insert(QStringLiteral("boardWidth"), content->width());
    m_boardWidget->sendPixmapSnapshotData(record);
}
