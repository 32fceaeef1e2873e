// The board's snapshot records: the teacher's board writes them to the snapshot service, every board
// reads them back when its pages are shown.
#include "zubroadbrushobject.h"

#include "downloadfilethread.h"
#include "httpnetworkmanager.h"
#include "snapshotsession.h"
#include "zugzip.h"
#include "zujson.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>
#include <zunumber.h>
#include <zupencore.h>
#include <zuqtconvert.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>
#include <QUuid>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#include "loginsession.h"

namespace {

const QString kSelectZipPagePath = QStringLiteral("/snapshots/selectzippage");
const QString kNewDeletePath = QStringLiteral("/snapshots/newdelete");
const QString kNewSelectPagePath = QStringLiteral("/snapshots/newselectpage");
const QString kNewAddPath = QStringLiteral("/snapshots/newadd");
// The inflated records of one reply: thousands of strokes are a few MiB.
constexpr qint64 kMaxRecordsBytes = 64 * 1024 * 1024;

// Services write numbers as numbers or as texts; both count.
double numberOf(const QJsonValue &value)
{
    // The text "12.5" and the number 12.5 both give 12.5. A missing value or a text that is no
    // number gives 0.
    if (value.isString())
        return value.toString().toDouble();
    return value.toDouble();
}

// The text "3" and the number 3 both give 3. A missing value or a number with a fraction gives 0,
// which is no page, as pages count from 1.
int pageOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toInt();
    return value.isDouble() ? value.toInt() : 0;
}

QString roomId() { return LoginSession::getInstance()->roomId(); }

// Bytes that do not parse give an empty object, so callers read default values instead of testing
// for a failure.
QJsonObject objectOf(const QByteArray &bytes) { return ZuJson::parse(bytes, nullptr, ZuJson::kBoardData).object(); }

} // namespace

// The flag governs writing only; the loading functions below work without it.
void ZuBroadBrushObject::startSnapshot() { m_isSnapshot = true; }
void ZuBroadBrushObject::stopSnapshot() { m_isSnapshot = false; }

// The full addresses are kept because httpCallBack also uses them to tell replies apart. Set the
// domain before the first request: after a change, replies from the former address match nothing.
// The paths begin with a slash, so the domain comes without one at its end.
void ZuBroadBrushObject::setSnapshotDomain(const QString &domain)
{
    m_domain = domain;
    m_selectZipPageUrl = domain + kSelectZipPagePath;
    m_newDeleteUrl = domain + kNewDeletePath;
    m_newSelectPageUrl = domain + kNewSelectPagePath;
    m_newAddUrl = domain + kNewAddPath;
    // An empty domain is not passed on, so the upload session keeps the address it had.
    if (!domain.isEmpty())
        SnapshotSession::getInstance()->setUrl(m_newAddUrl);
}

// Callers test this last, so the warning appears only when the board would otherwise have sent
// something.
bool ZuBroadBrushObject::snapshotServiceSet() const
{
    if (!m_domain.isEmpty())
        return true;
    qWarning() << "snapshot service address (zu-domain) is empty; nothing sent";
    return false;
}

// Made at first use and owned by the board, which deletes it as its child.
httpNetworkManager *ZuBroadBrushObject::httpManager()
{
    if (!m_httpManager)
        m_httpManager = new httpNetworkManager(this);
    return m_httpManager;
}

// Only a teacher's board that was told to keep its snapshot writes.
void ZuBroadBrushObject::sendSnaphotData(QJsonObject &record)
{
    if (m_role != 1 || !m_isSnapshot || !snapshotServiceSet())
        return;
    int page = m_view->currentSceneIndex() + 1;
    if (m_verticalMode && m_verticalPageHeight > 0) {
        // Vertical mode finds the page from the record's height in the document, not from the
        // scene index. With the scene top at -450, firstY 500, dy 0 and a page height of 900, y is
        // 950; 950 / 900 cuts to 1, so the page is 2.
        const double y = numberOf(record.value(QStringLiteral("firstY"))) - m_view->sceneRect().y()
            + numberOf(record.value(QStringLiteral("dy")));
        page = int(std::trunc(y)) / m_verticalPageHeight + 1;
    }
    m_roomId = roomId();
    const double s = getViewm11();
    // firstY serves only for the page number above and is not stored. The record is a reference,
    // so the caller's object loses the field too and gains the ones below.
    record.remove(QStringLiteral("firstY"));
    record.insert(QStringLiteral("page"), page);
    record.insert(QStringLiteral("roomid"), roomId());
    record.insert(QStringLiteral("officeid"), m_uuid);
    // The view's width in scene units: 1200 pixels at scale 1.5 give 800. A scale of 0 falls back
    // to the pixel width.
    record.insert(QStringLiteral("boardWidth"), s != 0 ? m_view->width() / s : double(m_view->width()));
    SnapshotSession::getInstance()->addTask(record);
}

void ZuBroadBrushObject::sendPixmapSnapshotData(QJsonObject &record) { sendSnaphotData(record); }

// Deletes and clears join the upload queue: a delete must not overtake the add it undoes.
void ZuBroadBrushObject::sendDeleteSnapshotData(const QStringList &uuids)
{
    if (m_role != 1 || !m_isSnapshot || uuids.isEmpty() || !snapshotServiceSet())
        return;
    // The id field is a text that holds a JSON array, not an array itself: two ids travel as the
    // string ["a","b"].
    const QJsonObject body { { QStringLiteral("id"),
                                 QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(uuids))
                                                       .toJson(QJsonDocument::Compact)) },
        { QStringLiteral("roomid"), roomId() } };
    SnapshotSession::getInstance()->addRequest(m_newDeleteUrl, body);
}

void ZuBroadBrushObject::sendClearPageSnapshotData()
{
    // Outside vertical mode a clear writes nothing to the service.
    if (m_role != 1 || !m_isSnapshot || !m_verticalMode || !snapshotServiceSet())
        return;
    // Uses the same address as single deletes, but the body names the room and board and has no id
    // list.
    const QJsonObject body { { QStringLiteral("roomid"), roomId() }, { QStringLiteral("officeid"), m_uuid } };
    SnapshotSession::getInstance()->addRequest(m_newDeleteUrl, body);
}

// ---- loading

QJsonObject ZuBroadBrushObject::snapshotQuery() const
{
    return { { QStringLiteral("roomid"), roomId() }, { QStringLiteral("officeid"), m_uuid } };
}

// First step of loading: the reply lists the pages that have records, loadPages asks for their
// records, and loadRecords unpacks and draws each reply.
void ZuBroadBrushObject::getUsefulPage()
{
    if (!snapshotServiceSet())
        return;
    httpManager()->post(m_newSelectPageUrl, snapshotQuery(), [this](const httpResult &r) { httpCallBack(r); });
}

void ZuBroadBrushObject::getAllSnapShotData() { getUsefulPage(); }

// Pages count from 1. Whether the request succeeds or fails, countRecordsReply runs for it:
// through loadRecords on a reply, directly otherwise.
void ZuBroadBrushObject::getSnapshotDataByPage(int page)
{
    if (!snapshotServiceSet())
        return;
    qDebug() << "================getSnapshotDataByPage" << m_selectZipPageUrl;
    QJsonObject body = snapshotQuery();
    body.insert(QStringLiteral("page"), page);
    body.insert(QStringLiteral("status"), m_verticalMode ? QStringLiteral("1") : QStringLiteral("2"));
    // A failed records request still counts towards the first load, or vertical mode never finishes.
    httpManager()->postWithTimeout(
        m_selectZipPageUrl, body, [this](const httpResult &r) { httpCallBack(r); }, [this] { countRecordsReply(); });
}

// Asks for the records between two ids for checkCatchUp. There is no failure callback here, as a
// failed catch-up has no place in the count of the first load.
void ZuBroadBrushObject::getSnapshotDataByUuid(const QString &uuidOne, const QString &uuidTwo)
{
    if (!snapshotServiceSet())
        return;
    qDebug() << "================getSnapshotDataByUuid";
    QJsonObject body = snapshotQuery();
    // In vertical mode no page is named, since the marks there cover the whole document.
    if (!m_verticalMode)
        body.insert(QStringLiteral("page"), m_view->currentSceneIndex() + 1);
    body.insert(QStringLiteral("uuidone"), uuidOne);
    body.insert(QStringLiteral("uuidtwo"), uuidTwo);
    httpManager()->postWithTimeout(m_selectZipPageUrl, body, [this](const httpResult &r) { httpCallBack(r); });
}

void ZuBroadBrushObject::httpCallBack(const httpResult &result)
{
    // A records reply is gzip data and goes on as raw bytes; the page list is plain JSON and is
    // parsed here.
    if (result.url == m_selectZipPageUrl)
        loadRecords(result.data);
    else if (result.url == m_newSelectPageUrl)
        loadPages(objectOf(result.data));
}

// The page on show is requested first, even if the list does not name it. Vertical mode then loads
// all listed pages, as they share one scene; otherwise the rest only wait in m_pendingPages.
void ZuBroadBrushObject::loadPages(const QJsonObject &obj)
{
    const QJsonArray pages = obj.value(QStringLiteral("data")).toArray();
    const int cur = getCurrentPage();
    // A page enters the list before its request goes out, so countRecordsReply finds it counted
    // whenever the answer comes.
    if (m_verticalMode)
        m_snapshotPageList.append(cur);
    getSnapshotDataByPage(cur);
    qDebug() << "=====m_snapshotPageList===========" << pages << cur;
    for (const QJsonValue &value : pages) {
        const int page = value.toString().toInt();
        // Already requested above; a second request would draw its records twice.
        if (page == cur)
            continue;
        if (m_verticalMode) {
            m_snapshotPageList.append(page);
            getSnapshotDataByPage(page);
        } else {
            m_pendingPages.append(page);
        }
    }
}

void ZuBroadBrushObject::loadRecords(const QByteArray &body)
{
    // A stream cut short may still hold whole JSON: only a complete stream is trusted.
    QByteArray plain;
    const bool whole = gzipDecompress(body, plain, kMaxRecordsBytes);
    if (!whole)
        qWarning() << "snapshot records not loaded: no complete gzip stream of at most" << kMaxRecordsBytes
                   << "bytes in a reply of" << body.size();
    const QJsonObject obj = whole ? objectOf(plain) : QJsonObject();
    // Frees the inflated text, which can be many MiB, before the drawing starts.
    plain.clear();
    // Counted before the reply's code is looked at, so an error reply or a broken stream cannot
    // hold up the first load. It also means snapshotLoadFinished goes out before the records of
    // the last reply are drawn.
    countRecordsReply();
    // After a broken stream the object is empty: its code reads as 0, its data as an empty array,
    // and nothing is drawn.
    if (obj.value(QStringLiteral("code")).toInt() != 0)
        return;
    drawRecords(obj.value(QStringLiteral("data")).toArray(), obj.value(QStringLiteral("newuuid")).toString());
}

// Emits snapshotLoadFinished once per load. In vertical mode that takes one reply for each listed
// page; otherwise the first reply is enough, as only the current page was asked for.
void ZuBroadBrushObject::countRecordsReply()
{
    if (m_snapshotLoaded)
        return;
    if (m_verticalMode) {
        // The list serves as a counter: the first entry goes, whichever page has answered. With
        // pages 1, 2 and 3 listed, the third reply ends the load.
        if (!m_snapshotPageList.isEmpty())
            m_snapshotPageList.removeFirst();
        qDebug() << "m_snapshotPageList ===" << m_snapshotPageList.size();
        if (!m_snapshotPageList.isEmpty())
            return;
    }
    m_snapshotLoaded = true;
    emit snapshotLoadFinished();
}

void ZuBroadBrushObject::drawRecords(const QJsonArray &data, const QString &newuuid)
{
    for (const QJsonValue &element : data) {
        // Each element wraps its record as JSON text in brushstr, so the record needs a parse of
        // its own.
        const QJsonObject record
            = objectOf(element.toObject().value(QStringLiteral("brushstr")).toString().toUtf8());
        const int page = pageOf(record.value(QStringLiteral("page")));
        // Remembers the newest id for checkCatchUp. This sits inside the loop, so a reply without
        // records leaves no mark.
        if (!newuuid.isEmpty())
            m_pageSnapshotUuid.insert(m_verticalMode ? 0 : page, newuuid);
        if (record.value(QStringLiteral("url")).toString().isEmpty()) {
            // The user may have turned the page while the request ran; outside vertical mode
            // strokes of another page are not painted onto this one.
            if (m_penCore && (m_verticalMode || page == getCurrentPage()))
                m_penCore->paintPen(record);
            continue;
        }
        downloadPicture(record);
    }
}

// The local name is ours (a new id); only the suffix comes from the address, from a fixed list.
void ZuBroadBrushObject::downloadPicture(const QJsonObject &record)
{
    static const QStringList kSuffixes { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp"), QStringLiteral("svg") };
    const QString url = record.value(QStringLiteral("url")).toString();
    // Only the path part of the address counts, so a query after the name does no harm: a.PNG?x=1
    // gives png.
    const QString suffix = QFileInfo(QUrl(url).path()).suffix().toLower();
    if (!kSuffixes.contains(suffix)) {
        qWarning() << "snapshot picture skipped: its address names no picture file"
                   << record.value(QStringLiteral("dataid")).toString();
        return;
    }
    const QString path
        = QDir(m_tempPixmapDir).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') + suffix);
    {
        // The entry must exist before the download starts, because the callback drops paths it
        // does not find. The lock ends with this block, as the callback takes the same mutex.
        QMutexLocker lock(&m_pendingDownloadsMutex);
        m_pendingDownloads.insert(path, record);
    }
    httpManager()->downloadFile(
        { url, path, record, [this](const httpFileResult &result) { httpDownloadFileCallBack(result); } });
}

void ZuBroadBrushObject::httpDownloadFileCallBack(const httpFileResult &result)
{
    if (!result.ok)
        return;
    // Held to the end, so a reset cannot empty the table between the check and the queued call.
    QMutexLocker lock(&m_pendingDownloadsMutex);
    if (!m_pendingDownloads.contains(result.path))
        return; // forgotten by a reconnection meanwhile
    const QJsonObject &record = result.data;
    // The stored position and the later shift dx, dy are kept apart in the record; the picture
    // belongs at their sum.
    const QPointF at = ZuQtConvert::stringToPointF(record.value(QStringLiteral("pos")).toString());
    const QPointF pos
        = at + QPointF(numberOf(record.value(QStringLiteral("dx"))), numberOf(record.value(QStringLiteral("dy"))));
    int width = 0;
    int height = 0;
    int z = 0;
    // The position is checked before and after the shift, and the sizes and z value must fit an
    // int, since addPixmapItem takes whole numbers.
    if (!ZuNumber::inRange(at.x()) || !ZuNumber::inRange(at.y()) || !ZuNumber::inRange(pos.x())
        || !ZuNumber::inRange(pos.y()) || !ZuNumber::toInt(numberOf(record.value(QStringLiteral("width"))), &width)
        || !ZuNumber::toInt(numberOf(record.value(QStringLiteral("height"))), &height)
        || !ZuNumber::toInt(numberOf(record.value(QStringLiteral("zValue"))), &z)) {
        qWarning() << "snapshot picture dropped: a number beyond the board"
                   << record.value(QStringLiteral("dataid")).toString();
        m_pendingDownloads.remove(result.path);
        return;
    }
    // Queued, so the item is made later in the board's own thread, whichever thread this callback
    // runs in. The call goes by name: addPixmapItem must stay invokable with exactly these
    // argument types, or it fails only at run time.
    QMetaObject::invokeMethod(this, "addPixmapItem", Qt::QueuedConnection, Q_ARG(QString, result.path),
        Q_ARG(QSize, QSize(width, height)), Q_ARG(int, 0), Q_ARG(bool, false),
        Q_ARG(QString, record.value(QStringLiteral("dataid")).toString()),
        Q_ARG(QString, record.value(QStringLiteral("url")).toString()), Q_ARG(QPointF, pos), Q_ARG(int, z));
    m_pendingDownloads.remove(result.path);
}

// Forgets everything tied to the former connection, so that the pages can be loaded afresh.
void ZuBroadBrushObject::reConnectedResetData()
{
    // Lets countRecordsReply count again and emit snapshotLoadFinished for the new load.
    m_snapshotLoaded = false;
    m_snapshotPageList.clear();
    m_pendingPages.clear();
    m_pendingMoves.clear();
    m_pageSnapshotUuid.clear();
    m_removedUuids.clear();
    QMutexLocker lock(&m_pendingDownloadsMutex);
    // Downloads still running are not stopped; their callbacks find no entry and add no picture.
    m_pendingDownloads.clear();
}
