// Applying the room's board actions: decode a batch, check its sender, keep the actions for this
// board, scale them to this view and hand them to the current page's tools; the catch-up check after
// the first finished remote stroke.
#include "zubroadbrushobject.h"

#include "zuactionconverter.h"
#include "zuboard.pb.h"
#include "zuremotecore.h"
#include "zujson.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>
#include <zunumber.h>
#include <zupencore.h>

#include <QDebug>
#include <QJsonDocument>
#include <QTimer>

using zuboard::OneAction;

namespace {

// Bounds of one received batch: far above what a 16 ms pass of one member sends.
constexpr int kMaxBatchBytes = 1024 * 1024;
constexpr int kMaxBatchActions = 5000;
// Milliseconds between the first finished remote pen stroke and the records request that
// checkCatchUp may send.
constexpr int kCatchUpDelayMs = 2000;

// Every double of a payload is a position or size that is used scaled by f (a ScaleView's zoom factor
// is small either way): each must fit a board as sent and as scaled.
bool inBounds(const google::protobuf::Message &payload, double f)
{
    // The walk goes over the message's own description, so a double field added to a payload later
    // is checked without a change here. Only single double fields are tested; texts, whole numbers
    // and repeated fields are passed over.
    const google::protobuf::Descriptor *type = payload.GetDescriptor();
    const google::protobuf::Reflection *reflection = payload.GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const google::protobuf::FieldDescriptor *field = type->field(i);
        if (field->type() != google::protobuf::FieldDescriptor::TYPE_DOUBLE || field->is_repeated())
            continue;
        const double value = reflection->GetDouble(payload, field);
        // Both values count: with f = 2 a position can fit the board as sent and lie beyond it
        // once doubled.
        if (!ZuNumber::inRange(value) || !ZuNumber::inRange(value * f))
            return false;
    }
    return true;
}

// The payload that belongs to the type; a message that carries another member gives its defaults.
const google::protobuf::Message *payloadOf(const OneAction &action)
{
    // The accessors return a reference even when the member is not set, so a listed type never
    // gives null. Null therefore means only that the type has no payload message.
    switch (action.actiontype()) {
    case OneAction::Move:
        return &action.movedata();
    case OneAction::Hand:
        return &action.handdata();
    case OneAction::Pen:
        return &action.pendata();
    case OneAction::Eraser:
        return &action.eraserdata();
    case OneAction::Delete:
        return &action.deletedata();
    case OneAction::Flow:
        return &action.flowdata();
    case OneAction::Pixmap:
        return &action.pixmapdata();
    case OneAction::FlowChange:
        return &action.flowchangedata();
    case OneAction::TableChange:
        return &action.tablechangedata();
    case OneAction::ScaleView:
        return &action.scaleviewdata();
    case OneAction::WidgetMove:
        return &action.widgetmovedata();
    default:
        return nullptr; // ClearItems carries nothing; Color, Copy, Icon, Background and others the text
    }
}

// One matching action is enough. The batch may still hold actions for other boards, which
// processRemoteData filters out one by one.
bool forThisBoard(const zuboard::Actions &batch, const std::string &boardId)
{
    for (const OneAction &action : batch.data())
        if (action.boardid() == boardId)
            return true;
    return false;
}

} // namespace

void ZuBroadBrushObject::processRemoteData(const QByteArray &data, const QString &sender)
{
    // A board that is not in remote mode ignores the room altogether, before any parsing.
    if (!m_isRemote)
        return;
    // The size is tested before the parse, so a batch over the limit is neither copied nor
    // decoded.
    if (data.size() > kMaxBatchBytes) {
        qWarning() << "board" << m_uuid << "drops a batch of" << data.size() << "bytes from" << sender;
        return;
    }
    zuboard::Actions batch;
    if (!batch.ParseFromString(data.toStdString())) {
        qDebug() << "parase json failed";
        return;
    }
    const std::string boardId = m_uuid.toStdString();
    // This comes before the count and rights checks, so a batch meant for other boards leaves
    // without a warning from this one.
    if (!forThisBoard(batch, boardId))
        return;
    if (batch.data_size() > kMaxBatchActions) {
        qWarning() << "board" << m_uuid << "drops a batch of" << batch.data_size() << "actions from" << sender;
        return;
    }
    // The payload's senderId is the sending process's own word: rights follow the transport's sender.
    const SenderRight right = m_senderRights ? m_senderRights(sender) : SenderRight::None;
    // A board without a rights callback gets None for every sender and so applies nothing.
    if (right == SenderRight::None) {
        qWarning() << "board" << m_uuid << "refuses a batch from" << sender << "who may not draw";
        return;
    }
    // This id only travels with the action to the pen core; it plays no part in deciding what the
    // sender may do.
    const QString senderId = QString::fromStdString(batch.senderid());
    // The flag is up exactly while the batch is being applied. The loop has no return or break, so
    // it is lowered again after refused actions too; keep it that way when adding cases.
    m_applyingRemote = true;
    for (const OneAction &action : batch.data()) {
        // The result of applyAction is not looked at: one refused action does not stop the ones
        // after it.
        if (action.boardid() == boardId)
            applyAction(action, senderId, right == SenderRight::Master);
    }
    m_applyingRemote = false;
}

// Works out the factor from the sender's view to this scene, checks the payload against it and
// turns the payload into JSON. Move, Delete and ClearItems act at once and return; the other types
// overwrite the fields that need it and go on to receiveData. False means the action was skipped
// or refused.
bool ZuBroadBrushObject::applyAction(const OneAction &action, const QString &senderId, bool fromMaster)
{
    const double s = getViewm11();
    // Both values are divisors below. The view width is 0 when the sender did not set it.
    if (action.vwidth() <= 0 || s <= 0) {
        qDebug() << "board" << m_uuid << "skips an action with view width" << action.vwidth() << "at scale" << s;
        return false;
    }
    const google::protobuf::Message *payload = payloadOf(action);
    // Turns the sender's view units into this board's scene units. A view 1600 wide at scale 1 and
    // a sender width of 800 give f = 2, so a sent x of 100 becomes 200. At scale 2 the same view
    // gives f = 1.
    const double f = double(m_view->width()) / action.vwidth() / s;
    if (payload && !inBounds(*payload, f)) {
        qWarning() << "board" << m_uuid << "drops an action of type" << int(action.actiontype())
                   << "with a number beyond the board";
        return false;
    }
    const QString messageid = QString::fromStdString(action.messageid());
    // All payload fields come over as sent; the cases below replace just those that need scaling
    // or that belong to the action. The mousetype that checkCatchUp reads can only come from here,
    // as no case writes it.
    QJsonObject obj = payload ? ZuActionConverter::toJson(*payload) : QJsonObject();
    switch (action.actiontype()) {
    case OneAction::Move: {
        const zuboard::MoveData &move = action.movedata();
        // With mousetype 2 nothing is moved: the record waiting under this id, if there is one,
        // goes to the snapshot service. Other values move the item itself.
        if (move.mousetype() == 2) {
            // Passing the text through QUuid gives one spelling, lower case without braces, so the
            // keys of m_pendingMoves must be written the same way.
            const QString id = QUuid::fromString(QString::fromStdString(move.uuid())).toString(QUuid::WithoutBraces);
            if (!m_pendingMoves.isEmpty() && m_pendingMoves.contains(id)) {
                // take removes the record, so a repeated end of the same move finds nothing and
                // writes no second one.
                QJsonObject record = m_pendingMoves.take(id);
                sendSnaphotData(record);
            }
        } else if (m_remoteCore) {
            int x = 0;
            int y = 0;
            if (!ZuNumber::toInt(move.x() * f, &x) || !ZuNumber::toInt(move.y() * f, &y)) {
                qWarning() << "board" << m_uuid << "drops a move beyond the board";
                return false;
            }
            m_remoteCore->remoteMove(QUuid::fromString(QString::fromStdString(move.uuid())), x, y, messageid);
        }
        return true;
    }
    case OneAction::Delete: {
        const QString uuid = QString::fromStdString(action.deletedata().uuid());
        // The id is noted even when there is no remote core to delete the item.
        m_removedUuids.append(uuid);
        if (m_remoteCore)
            m_remoteCore->remoteDelete(QUuid::fromString(uuid));
        return true;
    }
    case OneAction::ClearItems:
        // A member with a lesser right can draw and delete but not empty the page.
        if (!fromMaster) {
            qWarning() << "board" << m_uuid << "refuses a page clear from a member who is not the teacher";
            return false;
        }
        if (ZuGraphicsScene *page = m_view->zuScene())
            page->clearItems(true);
        sendClearPageSnapshotData();
        return true;
    case OneAction::Hand: {
        const zuboard::HandData &hand = action.handdata();
        obj.insert(QStringLiteral("x"), hand.x() * f);
        obj.insert(QStringLiteral("y"), hand.y() * f);
        obj.insert(QStringLiteral("centerX"), hand.centerx() * f);
        obj.insert(QStringLiteral("centerY"), hand.centery() * f);
        break;
    }
    case OneAction::Pen: {
        const zuboard::PenData &pen = action.pendata();
        obj.insert(QStringLiteral("x"), pen.x() * f);
        obj.insert(QStringLiteral("y"), pen.y() * f);
        // The pen width goes on as sent, while the eraser's width is scaled together with its
        // position.
        obj.insert(QStringLiteral("width"), pen.width());
        obj.insert(QStringLiteral("pen"), pen.pen());
        // The message id and page belong to the action, not to the pen payload; checkCatchUp needs
        // both.
        obj.insert(QStringLiteral("messageid"), messageid);
        obj.insert(QStringLiteral("page"), action.page());
        break;
    }
    case OneAction::Eraser: {
        const zuboard::EraserData &eraser = action.eraserdata();
        obj.insert(QStringLiteral("x"), eraser.x() * f);
        obj.insert(QStringLiteral("y"), eraser.y() * f);
        obj.insert(QStringLiteral("width"), eraser.width() * f);
        break;
    }
    case OneAction::Flow: {
        const zuboard::FlowData &flow = action.flowdata();
        obj.insert(QStringLiteral("x"), flow.x() * f);
        obj.insert(QStringLiteral("y"), flow.y() * f);
        obj.insert(QStringLiteral("width"), flow.width() * f);
        obj.insert(QStringLiteral("height"), flow.height() * f);
        break;
    }
    case OneAction::ScaleView: {
        const zuboard::ScaleViewData &scale = action.scaleviewdata();
        obj.insert(QStringLiteral("scale"), scale.scale());
        obj.insert(QStringLiteral("width"), scale.width());
        obj.insert(QStringLiteral("height"), scale.height());
        // The values stay unscaled here, and the sender's view size goes along so that a slot of
        // sig_scaleWidget can work out the ratio.
        obj.insert(QStringLiteral("pwidth"), action.vwidth());
        obj.insert(QStringLiteral("pheight"), action.vheight());
        break;
    }
    case OneAction::WidgetMove: {
        const zuboard::WidgetMoveData &move = action.widgetmovedata();
        obj.insert(QStringLiteral("x"), move.x());
        obj.insert(QStringLiteral("y"), move.y());
        // Width and height are those of the sender's view, which x and y refer to, not those of
        // the widget.
        obj.insert(QStringLiteral("width"), action.vwidth());
        obj.insert(QStringLiteral("height"), action.vheight());
        break;
    }
    default:
        // Types with a payload, such as Pixmap or FlowChange, keep the converted JSON. The others
        // carry JSON text; text that does not parse leaves an empty object.
        if (!payload)
            obj = ZuJson::parse(QByteArray::fromStdString(action.data()), nullptr, ZuJson::kBoardData).object();
        break;
    }
    // Inserted last, these three replace payload fields of the same name.
    obj.insert(QStringLiteral("time"), QJsonValue(qint64(action.time())));
    obj.insert(QStringLiteral("vwidth"), action.vwidth());
    obj.insert(QStringLiteral("vheight"), action.vheight());
    receiveData(int(action.actiontype()), senderId, obj);
    return true;
}

// Expects an object already scaled by applyAction, so the Hand's y is a scene position and not a
// pixel value.
void ZuBroadBrushObject::receiveData(int type, const QString &id, const QJsonObject &obj)
{
    switch (type) {
    case OneAction::Hand: {
        int y = 0;
        if (!ZuNumber::toInt(obj.value(QStringLiteral("y")).toDouble(), &y)) {
            qWarning() << "board" << m_uuid << "drops a scroll beyond the board";
            return;
        }
        // Passing true marks the scroll as remote. Without it setScenePos would send a Hand of its
        // own, and boards would answer each other's scrolling.
        setScenePos(scrollValueOf(y), true);
        break;
    }
    case OneAction::Pen:
    case OneAction::Eraser:
        if (!m_penCore)
            return;
        m_penCore->remoteData(id, type, obj);
        if (type == OneAction::Pen)
            checkCatchUp(obj);
        break;
    case OneAction::ScaleView:
        emit sig_scaleWidget(obj);
        break;
    case OneAction::WidgetMove:
        emit sig_widgetMove(obj);
        break;
    default:
        break;
    }
}

// Compares the newest record id the service gave for a page with the id of the first finished
// remote stroke. If they differ, strokes may lie between the two, and the records between them are
// requested after a delay.
void ZuBroadBrushObject::checkCatchUp(const QJsonObject &obj)
{
    const int mousetype = obj.value(QStringLiteral("mousetype")).toInt();
    const QString messageid = obj.value(QStringLiteral("messageid")).toString();
    // Vertical mode is one long document whose mark is kept under 0, the same key drawRecords
    // uses.
    const int page = m_verticalMode ? 0 : obj.value(QStringLiteral("page")).toInt();
    const QString mark = m_pageSnapshotUuid.value(page);
    // Without a mark, or before the stroke ends, the check is not used up and a later stroke can
    // still trigger it.
    if (mark.isEmpty() || mousetype != 2)
        return;
    if (!m_catchUpAsked) {
        // Set before the ids are compared, so a stroke whose id equals the mark also settles the
        // check and no timer starts later.
        m_catchUpAsked = true;
        if (mark != messageid && !m_catchUpTimer) {
            m_catchUpTimer = new QTimer(this);
            m_catchUpTimer->setSingleShot(true);
            m_catchUpTimer->setInterval(kCatchUpDelayMs);
            // The ids and page are captured by value because the timer fires after this call has
            // returned. The board is the context object, so the slot cannot run once the board is
            // gone.
            connect(m_catchUpTimer, &QTimer::timeout, this, [this, mark, messageid, page] {
                qDebug() << "timer out =======================";
                getSnapshotDataByUuid(mark, messageid);
                // The mark has served its purpose and is dropped, so later strokes on this page
                // return early.
                m_pageSnapshotUuid.remove(page);
            });
            m_catchUpTimer->start();
        }
    }
    qDebug() << "snapshotuuid ==========================" << mark << messageid;
}
