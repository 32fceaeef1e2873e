// The room calls of the window manager and the teacher's kept records.
//
// | call | single change                         | teacher's kept list (keep 3, not live)      |
// |------|---------------------------------------|---------------------------------------------|
// | 15   | the added object (keep 0, live)       | {"snapshotData": open documents}            |
// |      | teacher: {"currData", "snapshotData"} |                                             |
// |      | (keep 3, live)                        |                                             |
// | 16   | state or page change (keep 0, live)   | max, min, page, jump records in that order  |
// | 18   | move object (keep 0, live)            | last move per document                      |
// | 19   | resize object (keep 0, live)          | last resize per document                    |
// | 23   | never sent alone                      | last pen-board scroll per PDF document      |
//
// A list is always complete, so the room needs only the last kept call of each type; a single change
// sent with keep 3 would replace it and lose the other documents, hence keep 0.
#include "zudocumentwidgetmanager.h"

#include "zudocumentwindow_p.h"

#include "loginsession.h"
#include "msgsession.h"
#include "sdkrpc.h"
#include "usersession.h"

#include <QDebug>
#include <QJsonDocument>

using namespace ZuDocumentWindow;

namespace {

enum RoomCall { kResourceAdd = 15, kWidgetChanged = 16, kWidgetMove = 18, kWidgetScale = 19, kScenePos = 23 };
constexpr int kKeepNone = 0;
constexpr int kKeepLast = 3;

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A call in the own user's name with an empty payload; the caller fills it by setData() or
// append().
Sdk::Rpc roomCall(int type) { return Sdk::Rpc(type, UserSession::getInstance()->self().userId(), QString()); }

// Holds no "data" field, unlike the records made for page changes and for states received from
// others.
QJsonObject stateRecord(int type, const QString &boardId, int z)
{
    return { { QStringLiteral("type"), type }, { QStringLiteral("boardId"), boardId }, { QStringLiteral("z"), z } };
}

} // namespace

QMap<QString, QJsonObject> ZuDocumentWidgetManager::keptMap(KeptMap map) const
{
    switch (map) {
    case KeptMap::DocInfo:
        return m_docInfoMap;
    case KeptMap::Move:
        return m_moveMap;
    case KeptMap::Scale:
        return m_scaleMap;
    case KeptMap::Scroll:
        return m_scrollMap;
    case KeptMap::Max:
        return m_maxMap;
    case KeptMap::Min:
        return m_minMap;
    case KeptMap::Page:
        return m_pageMap;
    case KeptMap::Jump:
        return m_jumpMap;
    }
    return {};
}

// Sends to the room of the present login session. Callers choose whether the call is kept and
// whether it is live.
void ZuDocumentWidgetManager::sendGroup(int type, const QString &payload, int keep, bool live)
{
    Sdk::Rpc rpc = roomCall(type);
    rpc.setData(payload);
    MsgSession::getInstance()->sendGroupRpc(LoginSession::getInstance()->roomId(), rpc, false, false, keep, live);
}

void ZuDocumentWidgetManager::sendKept(int type, const QJsonArray &list)
{
    // The "snapshotData" wrapper sets a whole list apart from a single change, whose fields stand
    // at the top level.
    sendGroup(type, compact(QJsonObject { { QStringLiteral("snapshotData"), list } }), kKeepLast, false);
}

QJsonArray ZuDocumentWidgetManager::records(const QMap<QString, QJsonObject> &map)
{
    QJsonArray list;
    for (const QJsonObject &record : map) // ascending uuid text
        list.append(record);
    return list;
}

void ZuDocumentWidgetManager::rewriteOrDelete(int type, const QMap<QString, QJsonObject> &map, const char *log)
{
    // With no records left, the room's kept call is deleted; otherwise its last list would still
    // bring closed documents back for a later joiner.
    if (map.isEmpty()) {
        MsgSession::getInstance()->deleteGroupRpc(LoginSession::getInstance()->roomId(), type);
        return;
    }
    const QJsonArray list = records(map);
    sendKept(type, list);
    if (log)
        qDebug() << log << list;
}

void ZuDocumentWidgetManager::sendAddResoucrRpc(int type, const QString &uuid, const QString &url,
    const QString &name, int x, int y, int width, int height, int pWidth, int pHeight, int z,
    const QString &messageid, const QString &md5)
{
    const QJsonObject object { { QStringLiteral("type"), type }, { QStringLiteral("name"), name },
        { QStringLiteral("url"), url }, { QStringLiteral("uuid"), uuid }, { QStringLiteral("x"), x },
        { QStringLiteral("y"), y }, { QStringLiteral("width"), width }, { QStringLiteral("height"), height },
        { QStringLiteral("pWidth"), pWidth }, { QStringLiteral("pHeight"), pHeight }, { QStringLiteral("z"), z },
        { QStringLiteral("messageid"), messageid }, { QStringLiteral("md5"), md5 } };
    // Goes out for every role and type, so members present see the document at once.
    sendGroup(kResourceAdd, compact(object), kKeepNone, true);
    // A student's list would replace the teacher's in the room: only the teacher keeps one.
    if (type != 1 && m_role == 1) {
        // Inserted before the list is built, so "snapshotData" already contains the object in
        // "currData". A repeated uuid replaces its earlier record.
        m_docInfoMap.insert(uuid, object);
        sendGroup(kResourceAdd,
            compact(QJsonObject {
                { QStringLiteral("currData"), object }, { QStringLiteral("snapshotData"), records(m_docInfoMap) } }),
            kKeepLast, true);
    }
    qDebug() << "sendAddResoucrRpc===============";
}

void ZuDocumentWidgetManager::sendWidgetChangedRPC(QWidget *window, int state, const QString &boardId)
{
    // Taken from the window at this moment, so a caller that changes the stacking sets the new z
    // value beforehand.
    const int z = zValue(window);
    Sdk::Rpc rpc = roomCall(kWidgetChanged);
    rpc.append(QStringLiteral("type"), state);
    rpc.append(QStringLiteral("boardId"), boardId);
    rpc.append(QStringLiteral("z"), z);
    rpc.append(QStringLiteral("role"), m_role);
    MsgSession::getInstance()->sendGroupRpc(
        LoginSession::getInstance()->roomId(), rpc, false, false, kKeepNone, true);
    qDebug() << "zVlue=====" << z << state;
    // Other roles only announce the change; the maps and lists below are the teacher's.
    if (m_role != 1)
        return;
    switch (state) {
    case 2:
    case 6: {
        // The z value in the add record is brought up to date too, so a window rebuilt from it
        // gets its latest place in the stack.
        QJsonObject info = m_docInfoMap.value(boardId);
        info.insert(QStringLiteral("z"), z);
        m_docInfoMap.insert(boardId, info);
        // Only the window raised last keeps a state 6 record. With A at 6 and B at 2, raising C
        // erases A's record, leaves B minimised and adds C at 6.
        if (state == 6) {
            for (auto it = m_minMap.begin(); it != m_minMap.end();) {
                // erase() returns the following entry, so the loop advances by exactly one step in
                // either case.
                it = it->value(QStringLiteral("type")).toInt() == 6 ? m_minMap.erase(it) : std::next(it);
            }
        }
        // One record per document: raising a minimised window replaces its state 2 with 6.
        m_minMap.insert(boardId, stateRecord(state, boardId, z));
        break;
    }
    // Maximised and normal share a map, so the later one wins: 1 followed by 8 leaves just 8.
    case 1:
    case 8:
        m_maxMap.insert(boardId, stateRecord(state, boardId, z));
        break;
    case 10:
        m_jumpMap.insert(boardId, stateRecord(state, boardId, z));
        break;
    // State 3 from a closing window arrives here as well; onWidgetClose() removes that record
    // right afterwards.
    default:
        m_pageMap.insert(boardId, stateRecord(state, boardId, z));
        break;
    }
    // Rewrites all the lists, not just call 16, because states 2 and 6 also changed an add record.
    updateResourceHistoryRPC();
}

void ZuDocumentWidgetManager::sendWidgetPageChangedRPC(int type, const QString &uuid, const QString &data, int z)
{
    Sdk::Rpc rpc = roomCall(kWidgetChanged);
    rpc.append(QStringLiteral("type"), type);
    rpc.append(QStringLiteral("boardId"), uuid);
    rpc.append(QStringLiteral("data"), data);
    rpc.append(QStringLiteral("z"), z);
    rpc.append(QStringLiteral("role"), m_role);
    MsgSession::getInstance()->sendGroupRpc(
        LoginSession::getInstance()->roomId(), rpc, false, false, kKeepNone, true);
    qDebug() << "sendWidgetPageChangedRPC============== " << type << data;
    // Only types 4, 5 and 10 are kept for later joiners; any other type reaches the present
    // members and is not recorded.
    if (m_role != 1 || (type != 4 && type != 5 && type != 10))
        return;
    // Type 10 goes to the jump map and 4 and 5 to the page map, so a document can keep one record
    // of each kind. A newer record of the same kind replaces the older.
    const QJsonObject record { { QStringLiteral("type"), type }, { QStringLiteral("boardId"), uuid },
        { QStringLiteral("data"), data }, { QStringLiteral("z"), z } };
    (type == 10 ? m_jumpMap : m_pageMap).insert(uuid, record);
    // Add, move and resize records are unchanged by a page change, so only the list of call 16 is
    // sent again.
    updateWidgetChangedHistory();
}

// A move or resize: the single change to the room, then the teacher's whole list of its kind.
void ZuDocumentWidgetManager::sendChangeAndKeep(int type, QMap<QString, QJsonObject> &map, QJsonObject data)
{
    // data is this method's own copy; the same object, role included, is sent and then kept.
    data.insert(QStringLiteral("role"), m_role);
    sendGroup(type, compact(data), kKeepNone, true);
    if (m_role != 1)
        return;
    // Keyed by document, so a long drag leaves one record with the last position instead of one
    // per step.
    map.insert(data.value(QStringLiteral("boardId")).toString(), data);
    sendKept(type, records(map));
}

void ZuDocumentWidgetManager::sendWidgetMoveRPC(QJsonObject data) { sendChangeAndKeep(kWidgetMove, m_moveMap, data); }

void ZuDocumentWidgetManager::sendWidgetScaleRPC(QJsonObject data)
{
    sendChangeAndKeep(kWidgetScale, m_scaleMap, data);
}

// Only the kept list goes out, not live; this method sends no single change to the members
// present.
void ZuDocumentWidgetManager::sendBoardScenePosChangedRPC(QJsonObject data)
{
    if (m_role != 1)
        return;
    data.insert(QStringLiteral("role"), 1);
    m_scrollMap.insert(data.value(QStringLiteral("boardId")).toString(), data);
    sendKept(kScenePos, records(m_scrollMap));
}

// Files a document without announcing it: there is no live call, just the kept list.
void ZuDocumentWidgetManager::keepAddResourceRPC(const QJsonObject &object)
{
    if (m_role != 1)
        return;
    const QString uuid = object.value(QStringLiteral("uuid")).toString();
    // The first record wins. Handing in a known uuid again neither overwrites the record, whose z
    // value may be newer, nor sends anything.
    if (m_docInfoMap.contains(uuid))
        return;
    m_docInfoMap.insert(uuid, object);
    sendKept(kResourceAdd, records(m_docInfoMap));
}

// Changes the maps only. The room keeps the old lists until updateResourceHistoryRPC() runs, so
// callers that close a document call it next.
void ZuDocumentWidgetManager::removeDocInfo(const QString &uuid)
{
    for (QMap<QString, QJsonObject> *map :
        { &m_docInfoMap, &m_moveMap, &m_scaleMap, &m_scrollMap, &m_maxMap, &m_minMap, &m_pageMap, &m_jumpMap })
        map->remove(uuid);
}

void ZuDocumentWidgetManager::updateResourceHistoryRPC()
{
    if (m_role != 1)
        return;
    if (m_docInfoMap.isEmpty())
        qDebug() << "delete docINfo====================";
    // Each kind is handled on its own: a document that was opened but not moved gives a list for
    // call 15 and a deletion for call 18.
    rewriteOrDelete(kResourceAdd, m_docInfoMap, "RPC_RESOURCE_ADD==============");
    rewriteOrDelete(kWidgetMove, m_moveMap, nullptr);
    rewriteOrDelete(kWidgetScale, m_scaleMap, nullptr);
    updateWidgetChangedHistory();
    rewriteOrDelete(kScenePos, m_scrollMap, nullptr);
}

void ZuDocumentWidgetManager::updateWidgetChangedHistory()
{
    if (m_role != 1)
        return;
    QJsonArray list;
    // Four maps share call 16, so they have to travel in one list; sending them one by one would
    // leave just the last in the room. A document can appear up to four times, once per map.
    for (const QMap<QString, QJsonObject> *map : { &m_maxMap, &m_minMap, &m_pageMap, &m_jumpMap }) {
        for (const QJsonObject &record : *map)
            list.append(record);
    }
    // The kept call may go only when all four maps are empty, which is why the check is made on
    // the joined list and not per map.
    if (list.isEmpty()) {
        MsgSession::getInstance()->deleteGroupRpc(LoginSession::getInstance()->roomId(), kWidgetChanged);
        qDebug() << "RPC_RESOURCE_WIDGET_CHANGED=================00000000000";
        return;
    }
    sendKept(kWidgetChanged, list);
    qDebug() << "m_docWidgetChangedInfoMap =======" << list;
}

void ZuDocumentWidgetManager::setWidgetChangedInfo(
    int state, const QString &boardId, const QString &data, int z, bool flag)
{
    // A state for a document that is not open is dropped entirely, with no record made.
    QWidget *window = findDocument(boardId);
    if (!window)
        return;
    // Applied before recording. For state 3 this already removes the document's records, and the
    // switch below adds none for it, so the closed document does not return to the list.
    setWidgetStatus(window, state, data, flag);
    if (m_role != 1)
        return;
    // Uses the z value that came with the call, not the one held by the window.
    const QJsonObject record { { QStringLiteral("type"), state }, { QStringLiteral("boardId"), boardId },
        { QStringLiteral("data"), data }, { QStringLiteral("z"), z }, { QStringLiteral("role"), m_role } };
    switch (state) {
    case 1:
    case 8:
        m_maxMap.insert(boardId, record);
        break;
    case 2:
    case 6:
        m_minMap.insert(boardId, record);
        break;
    case 4:
    case 5:
        m_pageMap.insert(boardId, record);
        break;
    case 10:
        m_jumpMap.insert(boardId, record);
        break;
    // States 3, 7 and 9 take effect on the window but leave no record of their own.
    default:
        break;
    }
    updateWidgetChangedHistory();
}

void ZuDocumentWidgetManager::setWidgetMoveInfo(const QJsonObject &json)
{
    const QString boardId = json.value(QStringLiteral("boardId")).toString();
    // Recorded even if no such window is open. Nothing is sent here; the record goes out with the
    // next list for call 18.
    if (m_role == 1)
        m_moveMap.insert(boardId, json);
    QWidget *window = findDocument(boardId);
    // Missing or non-numeric fields read as 0.
    const int x = json.value(QStringLiteral("x")).toInt();
    const int y = json.value(QStringLiteral("y")).toInt();
    const int pWidth = json.value(QStringLiteral("pWidth")).toInt();
    const int pHeight = json.value(QStringLiteral("pHeight")).toInt();
    if (ZuPdfReader *p = pdf(window))
        p->setPosition(x, y, pWidth, pHeight);
    else if (ZuDocumentWidget *o = office(window))
        o->setPosition(x, y, pWidth, pHeight);
}

void ZuDocumentWidgetManager::setWidgetScaleInfo(const QJsonObject &json, bool flag)
{
    const QString boardId = json.value(QStringLiteral("boardId")).toString();
    // Kept like a move: the latest resize replaces the earlier one and waits for the next list for
    // call 19.
    if (m_role == 1)
        m_scaleMap.insert(boardId, json);
    qDebug() << "cout ====" << m_widgetList.size();
    QWidget *window = findDocument(boardId);
    const int width = json.value(QStringLiteral("width")).toInt();
    const int height = json.value(QStringLiteral("height")).toInt();
    const int pWidth = json.value(QStringLiteral("pWidth")).toInt();
    const int pHeight = json.value(QStringLiteral("pHeight")).toInt();
    if (ZuPdfReader *p = pdf(window))
        p->setScaleInfo(width, height, pWidth, pHeight, flag);
    else if (ZuDocumentWidget *o = office(window))
        o->setScaleInfo(width, height, pWidth, pHeight, flag);
}

void ZuDocumentWidgetManager::applyScenePosChanged(const QString &boardId, const QJsonObject &json)
{
    // The search is limited to PDF windows, so an office window with the same id is passed over,
    // and an unknown id has no effect.
    if (ZuPdfReader *p = pdf(findDocument(boardId, true)))
        p->setScenePosChangedInfo(json);
}
