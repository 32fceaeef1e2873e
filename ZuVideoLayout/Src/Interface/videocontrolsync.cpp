// Layout and tile geometry carried from the teacher to every member: call 11 (layout, payload keys)
// and call 17 (tile geometry, payload JSON text {"currData", "snapshotData"}), both kept in the room's
// history (storage 3) for members who join later.
#include "videocontrol.h"

#include "loginsession.h"
#include "msgsession.h"
#include "usersession.h"
#include "zujson.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QUuid>

namespace {

constexpr int kKeepNewest = 3;

UserSession *users() { return UserSession::getInstance(); }
MsgSession *messages() { return MsgSession::getInstance(); }

} // namespace

// Asks for the kept calls 11 and 17 up to the present moment; later ones arrive live through
// onRpcResponse. The new request ids let onGroupRpcHistory tell the two replies apart and ignore
// replies to an earlier request.
void VideoControl::readHistory()
{
    const qint64 joinedMs = QDateTime::currentMSecsSinceEpoch();
    m_layoutRequestId = QUuid::createUuid().toString();
    m_geometryRequestId = QUuid::createUuid().toString();
    QString layoutId = m_layoutRequestId;
    QString geometryId = m_geometryRequestId;
    messages()->getGroupRpcHistory(roomId(), 11, 0, joinedMs, layoutId, 0, kHistoryCount);
    messages()->getGroupRpcHistory(roomId(), 17, 0, joinedMs, geometryId, 0, kHistoryCount);
    // Geometry from an earlier stay is dropped; the reply to the second request fills the map
    // again.
    m_geometry.clear();
}

void VideoControl::sendLayoutRpc(int layout, bool hideVideo, int type)
{
    if (layout < 0 || layout > 3)
        return;
    if (users()->isMaster()) {
        Sdk::Rpc rpc(11, users()->self().userId(), QString());
        // Layouts are 0 to 3 here but 1 to 4 in the call: layout 2 is sent as 3, and
        // parseLayoutRpc takes the 1 off again. A missing value reads as 0 and so cannot pass for
        // a layout.
        rpc.append(QStringLiteral("layout"), layout + 1);
        rpc.append(QStringLiteral("isHideVideo"), hideVideo);
        rpc.append(QStringLiteral("type"), type);
        messages()->sendGroupRpc(roomId(), rpc, false, false, kKeepNewest, true);
        // The strip arrow leaves the floating tiles where they are.
        if (type != LayoutArrow) {
            m_geometry.clear();
            sendSnapshotRpc(); // every floating tile is given up, on every screen
        }
    }
    // Also runs on a member's client, where nothing is sent and only the local streams change.
    switchAllToSmall();
}

void VideoControl::switchAllToSmall()
{
    QStringList ids;
    {
        // Only the keys are copied under the lock. switchPlayStream takes m_lock itself through
        // streamKind and setStreamKind, so it must be free by then.
        QMutexLocker lock(&m_lock);
        ids = m_streamKind.keys();
    }
    for (const QString &id : ids)
        switchPlayStream(id, Big, Small);
}

void VideoControl::parseLayoutRpc(const Sdk::Rpc &rpc, bool fromHistory)
{
    const int action = rpc.value(QStringLiteral("type")).toInt();
    const int layout = rpc.value(QStringLiteral("layout")).toInt();
    const bool hideVideo = rpc.value(QStringLiteral("isHideVideo")).toBool();
    if (layout < 1 || layout > 4)
        return;
    // With history the streams are left alone: the geometry reply may have come first and moved
    // wide tiles to the big stream, which this would undo.
    if (!fromHistory)
        switchAllToSmall();
    emit layoutChanged(layout - 1, hideVideo, fromHistory ? LayoutChosen : LayoutAction(action));
}

void VideoControl::storeEntry(const QString &userId, const QJsonObject &entry) { m_geometry.insert(userId, entry); }

// Applies a tile change made on this client and then sends it. On a member's client sendGeometry
// returns early, so the change stays local.
void VideoControl::changeVideo(
    int action, const QString &userId, int parentWidth, int parentHeight, int x, int y, int width, int height, int z)
{
    const QJsonObject entry { { "action", action }, { "userId", userId }, { "parentWidth", parentWidth },
        { "parentHeight", parentHeight }, { "x", x }, { "y", y }, { "z", z }, { "width", width },
        { "height", height } };
    if (action == VideoBack) {
        m_geometry.remove(userId);
        switchPlayStream(userId, Big, Small);
    } else {
        storeEntry(userId, entry);
        // Only a resize changes the stream; moving or raising a tile keeps it. A width of 639 asks
        // for the small stream, 640 for the big one.
        if (action == VideoResized) {
            if (width < kBigStreamWidth)
                switchPlayStream(userId, Big, Small);
            else
                switchPlayStream(userId, Small, Big);
        }
    }
    // Must follow the update of m_geometry, because sendVideoRpc adds a snapshot of that map. Sent
    // earlier, the call would pair the new change with the old state.
    sendVideoRpc(entry);
}

QJsonArray VideoControl::snapshot() const
{
    QJsonArray entries;
    for (const QJsonObject &entry : m_geometry)
        entries.append(entry);
    return entries;
}

void VideoControl::sendGeometry(const QJsonObject &payload, bool live)
{
    if (!users()->isMaster())
        return; // only the teacher's client speaks for the room's tiles
    Sdk::Rpc rpc(17, users()->self().userId(), QString());
    rpc.setData(QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
    messages()->sendGroupRpc(roomId(), rpc, false, false, kKeepNewest, live);
}

// Every change carries the full set of tiles, so a member who joins later needs just one kept
// call, not the whole series.
void VideoControl::sendVideoRpc(const QJsonObject &currData)
{
    sendGeometry({ { "currData", currData }, { "snapshotData", snapshot() } }, true);
}

// Has no currData, since no single tile has changed.
void VideoControl::sendSnapshotRpc() { sendGeometry({ { "snapshotData", snapshot() } }, false); }

// Applies one tile entry from the master. The live branches mirror changeVideo without sending
// anything back.
void VideoControl::parseVideoRpc(const QJsonObject &entry, bool fromHistory)
{
    const QString userId = entry.value(QStringLiteral("userId")).toString();
    int action = entry.value(QStringLiteral("action")).toInt();
    const int parentWidth = entry.value(QStringLiteral("parentWidth")).toInt();
    const int parentHeight = entry.value(QStringLiteral("parentHeight")).toInt();
    const int width = entry.value(QStringLiteral("width")).toInt();
    const int height = entry.value(QStringLiteral("height")).toInt();
    const int x = entry.value(QStringLiteral("x")).toInt();
    const int y = entry.value(QStringLiteral("y")).toInt();
    const int z = entry.value(QStringLiteral("z")).toInt();
    if (fromHistory) {
        // The snapshot can still name members without a tile; their geometry is not stored.
        if (isShown(userId))
            storeEntry(userId, entry);
        // Here the width decides, not the action: a tile resized to 800 and then moved is kept as
        // a move but still needs the big stream. If no stream is chosen yet, the switch does
        // nothing, and onStreamCreate looks at the stored width later.
        if (width >= kBigStreamWidth)
            switchPlayStream(userId, Small, Big);
        // The kept action is merely the last change made. A joining member has to place the tile
        // from scratch, whatever that change was.
        action = VideoOut;
    } else if (action == VideoBack) {
        m_geometry.remove(userId);
        switchPlayStream(userId, Big, Small);
    } else {
        storeEntry(userId, entry);
        if (action == VideoResized) {
            if (width < kBigStreamWidth)
                switchPlayStream(userId, Big, Small);
            else
                switchPlayStream(userId, Small, Big);
        }
    }
    emit videoChanged(userId, action, parentWidth, parentHeight, x, y, width, height, z);
}

void VideoControl::onGroupRpcHistory(const RpcMsgHistory &history)
{
    if (!m_active)
        return;
    if (history.code != 0) {
        qDebug() << "groupRpcHistory error" << history.requestId;
        return;
    }
    if (history.list.isEmpty())
        return;
    const Sdk::Rpc &call = history.list.first();
    // Replies are told apart by request id; one that matches neither request is ignored.
    const bool geometry = history.requestId == m_geometryRequestId;
    if (!geometry && history.requestId != m_layoutRequestId)
        return;
    // Unlike fromMaster, this accepts the own sender, so a master who comes back gets the layout
    // and tiles they had set.
    if (!users()->isMasterSender(call.sender())) {
        qDebug() << "VideoControl: kept call" << call.type() << "refused from" << call.sender();
        return;
    }
    if (!geometry) {
        parseLayoutRpc(call, true);
        return;
    }
    const QJsonArray entries = ZuJson::parse(call.binary(), nullptr, ZuJson::kBoardData).object().value("snapshotData").toArray();
    for (const QJsonValue &entry : entries)
        parseVideoRpc(entry.toObject(), true);
    const QString self = users()->self().userId();
    // Other clients drop the master's entry in removeUser when the master leaves, so on return the
    // master sends it to them again. It is present only if the own tile was shown when the
    // snapshot was applied.
    if (users()->isMaster() && m_geometry.contains(self))
        sendVideoRpc(m_geometry.value(self));
}
