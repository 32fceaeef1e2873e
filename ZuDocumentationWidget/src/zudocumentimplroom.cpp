// Opening a resource, windows from room records and the replay of the kept records at joining.
#include "zudocumentimpl.h"
#include "zuclickercontroller.h"

#include "documentminitem.h"
#include "zubrowsercontext.h"
#include "zuboardwidget.h"
#include "zudocumentframe.h"
#include "zudocumentnetwork.h"
#include "zudocumentwidget.h"
#include "zudocumentwidgetmanager.h"
#include "zupdfreader.h"

#include "loginsession.h"
#include "msgsession.h"
#include "sdkmsg.h"
#include "usersession.h"
#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zuplatformhosts.h"
#include "zuroommaincontrol.h"
#include "zujson.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QGraphicsView>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>
#include <QWebEngineProfile>

#include <cmath>
#include <memory>

namespace {
// These values travel between members. The first five are room call types: onRoomCall compares a
// live call with four of them, and the history queries ask for kept records with all five. A
// changed number would no longer match the records other members send or the room has kept.
constexpr int kResourceAdd = 15;
constexpr int kWidgetChanged = 16;
constexpr int kWidgetMove = 18;
constexpr int kWidgetScale = 19;
constexpr int kPdfScenePos = 23;
// This belongs to another number range than the call types above: it is compared with the "type"
// field inside a kept window state entry.
constexpr int kExcelPosition = 10;
constexpr int kExcelDelayMs = 100;
constexpr int kTooltipMs = 3000;
const QString kTopicAddImg = QStringLiteral("org/chengling/ZuRemote/addImg");
const QString kTopicDocPenLoaded = QStringLiteral("org/chengling/ZuRemote/docPenSnapshotLoadFinished");

const QStringList &officeSuffixes()
{
    static const QStringList list { "ppt", "pptx", "xls", "xlsx" };
    return list;
}
const QStringList &wordSuffixes()
{
    static const QStringList list { "doc", "docx" };
    return list;
}
const QStringList &pictureSuffixes()
{
    static const QStringList list { "png", "jpg", "bmp", "svg", "jpeg" };
    return list;
}
// Word files count as PDF because addResource has them converted before a window opens, so one
// viewer class, ZuPdfReader, serves both.
bool isPdfLike(const QString &suffix) { return wordSuffixes().contains(suffix) || suffix == QLatin1String("pdf"); }

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
QWidget *content() { return ZuRoomMainControl::getInstance()->contentWidget(); }
// The main program's profile, so the previews share its cache and user agent; the default one without it.
QWebEngineProfile *browserProfile()
{
    ZuBrowserContext *browser = ZuBrowserContext::ofApplication();
    return browser ? browser->profile() : nullptr;
}

QStringList resourceHosts() { return ZuHttpLimit::currentPlatformHosts().resourceHosts; }

void tooltip(const QString &text) { ZuHallMainControl::getInstance()->showHallTooltip(text, nullptr, false, kTooltipMs); }

// The extension a record's name chooses: the last dot-separated part that is not " ".
QString recordExtension(const QString &name)
{
    // "Plan.v2.PDF" gives "pdf", and "notes.pdf. " gives "pdf" too, because the trailing " " part
    // is removed. A name without a dot comes back whole, in lower case, so "notes" gives "notes",
    // which the suffix lists do not hold. An empty name gives an empty string.
    QStringList parts = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral(" "));
    return parts.isEmpty() ? QString() : parts.last().toLower();
}
} // namespace

// ---- Opening a resource ----

QSize ZuDocumentImpl::CalPixmapSize(const QString &path) const
{
    // The invalid size -1 x -1 is the failure answer for an empty path or an unreadable picture.
    // addResource tests it with isValid() before the picture goes to the board or the room.
    QSize result(-1, -1);
    QImageReader reader(path);
    const QSize picture = path.isEmpty() ? QSize() : reader.size();
    if (!picture.isValid() || picture.isEmpty() || !reader.canRead())
        return result;
    const int pw = picture.width();
    const int ph = picture.height();
    // Without a content widget the picture is measured against itself, so no branch below applies
    // and it keeps its own size.
    const QSize area = content() ? content()->size() : picture;
    const int cw = area.width();
    const int ch = area.height();
    result = picture;
    if (pw > cw && ph > ch) {
        // The side that overshoots more decides the scale. A 4000 x 3000 picture in a 1600 x 1000
        // area has ratios 2.5 and 3.0, so the height becomes 750 and the width 4000 * 750 / 3000 =
        // 1000.
        if (float(pw) / float(cw) > float(ph) / float(ch)) {
            result.setWidth(int(cw * 0.75));
            result.setHeight(ph * result.width() / pw);
        } else {
            result.setHeight(int(ch * 0.75));
            result.setWidth(pw * result.height() / ph);
        }
    } else if (pw > cw) {
        // With one side too long, the picture is fitted to that side and then cut to three
        // quarters. 2000 x 500 in a 1600 x 1000 area becomes 1200 wide and (500 * 1600 / 2000) *
        // 0.75 = 300 high. The multiplication comes before the integer division, which would
        // otherwise lose the fraction.
        result = QSize(int(cw * 0.75), int((ph * cw / pw) * 0.75));
    } else if (ph > ch) {
        result = QSize(int((ch * pw / ph) * 0.75), int(ch * 0.75));
    }
    qDebug() << "size ========" << result;
    return result;
}

// The suffix of the local path, not of the url, picks the route. Documents are handed to the
// network object and get their window later, in onPreviewReady; pictures are sent to the board and
// announced to the room right here. A suffix in none of the lists does nothing.
void ZuDocumentImpl::addResource(QString url, QString path, QString md5)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QString uuid = newId();
    const QString messageId = newId();
    // The uuid goes along with the upload and onPreviewReady reads it back, so the window and its
    // room record carry the identity chosen here.
    const QJsonObject extra { { QStringLiteral("uuid"), uuid }, { QStringLiteral("md5"), md5 } };
    const bool document = officeSuffixes().contains(suffix) || isPdfLike(suffix);
    // A picture can do without both objects: it reaches the board by message, and sendAddResource
    // checks the manager itself.
    if (document && (!m_manager || !m_network))
        return;
    // Testing the limit before the upload spares the user a wait for a window that would not open.
    // onPreviewReady tests again, because other windows may open while the upload runs.
    if (document && m_manager->minItemCount() >= kMaxWindows) {
        tooltip(tr("Open up to three files at the same time"));
        return;
    }
    if (officeSuffixes().contains(suffix)) {
        m_network->uploadFile(path, url, true, extra);
    } else if (wordSuffixes().contains(suffix)) {
        m_network->changedWord2Pdf(path, url, extra);
    } else if (suffix == QLatin1String("pdf")) {
        m_network->getPdfFile(path, url, extra);
    } else if (pictureSuffixes().contains(suffix)) {
        const QSize size = CalPixmapSize(path);
        // A picture that does not load would reach the board and the room as a -1 x -1 item.
        if (!size.isValid()) {
            qWarning() << "picture does not load" << path;
            tooltip(tr("The file cannot be opened"));
            return;
        }
        ZuMainController::getInstance()->sendCtkMsg(kTopicAddImg,
            { { QStringLiteral("title"), QStringLiteral("addImg") }, { QStringLiteral("content"), path },
                { QStringLiteral("url"), url }, { QStringLiteral("author"), QStringLiteral("mardeth") },
                { QStringLiteral("uuid"), uuid }, { QStringLiteral("messageid"), uuid },
                { QStringLiteral("imgWidth"), size.width() }, { QStringLiteral("imgHeight"), size.height() } });
        // Without a content widget the record carries a sender height of 0, and
        // addResourceFromJsonObject skips a picture record like that.
        const QSize area = content() ? content()->size() : QSize(1, 0);
        const QPoint at = pictureScenePosition(size);
        sendAddResource(1, uuid, url, path, at.x(), at.y(), size.width(), size.height(), area.width(), area.height(),
            0, messageId);
    }
}

// Centres the picture in the board and converts that corner to scene coordinates, so the view's
// scrolling and zoom are taken into account. A 1000 x 750 picture on a 1200 x 800 board starts
// from (100, 25) before the conversion. If the content widget is not a board with a view, the
// answer is (0, 0).
QPoint ZuDocumentImpl::pictureScenePosition(const QSize &size) const
{
    auto *board = qobject_cast<ZuBoardWidget *>(content());
    if (!board || !board->view())
        return QPoint(0, 0);
    const QPoint centred((board->width() - size.width()) / 2, (board->height() - size.height()) / 2);
    const QPointF scene = board->view()->mapToScene(board->view()->mapFromParent(centred));
    return QPoint(int(scene.x()), int(scene.y()));
}

// Type 0 announces a document and type 1 a picture. pWidth and pHeight are the sender's content
// size, which a receiver needs to scale the place and size to its own screen. Without a manager
// nothing is announced.
void ZuDocumentImpl::sendAddResource(int type, const QString &uuid, const QString &url, const QString &name, int x,
    int y, int width, int height, int pWidth, int pHeight, int z, const QString &messageId)
{
    if (m_manager)
        m_manager->sendAddResoucrRpc(type, uuid, url, name, x, y, width, height, pWidth, pHeight, z, messageId, {});
}

// Second half of opening a local document, run once the network object has an address for it. It
// builds the window and its tile, registers both with the manager and announces the document to
// the room. A failed result ends here with neither window nor announcement.
void ZuDocumentImpl::onPreviewReady(bool result, const QString &error, const QString &url, const QString &fileName,
    const QString &changedUrl, const QJsonObject &extrenInfo)
{
    qDebug() << "sigGetPrewUrl" << result << error << url << fileName << changedUrl << extrenInfo;
    if (!result || !m_manager || !content())
        return;
    const QString uuid = extrenInfo.value(QStringLiteral("uuid")).toString();
    if (m_manager->minItemCount() >= kMaxWindows)
        return;
    // addResourceFromJsonObject looks the uuid up in this set, so a room record for the same
    // document does not open a second window.
    m_openedUuids.insert(uuid);
    // The bar takes a twentieth of the content height, 50 pixels for a height of 1000.
    const int titleH = content()->height() / 20;
    const QSize area = content()->size();
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (officeSuffixes().contains(suffix)) {
        auto *window = new ZuDocumentWidget(content(), browserProfile());
        window->setResourceHosts(resourceHosts());
        window->setRole(m_role);
        window->setAuthorize(m_canDraw);
        window->setUuid(uuid);
        // Swaps the window's own bar height for titleH and leaves the page area as it was: a
        // height of 600 with a bar of 40 and a titleH of 50 becomes 610. The old bar height has to
        // be read here, before setBottomWidgetHeight replaces it.
        window->resize(window->width(), titleH + window->height() - window->bottomWidgetHeight());
        window->setSize(window->size());
        window->setBottomWidgetHeight(titleH);
        DocumentMinItem *tile = newTile(window, fileName);
        applyToolSettings(window);
        // The role is appended with "&", so url must already contain a query part. The
        // announcement below sends url without the role, because a receiver appends its own.
        window->loadDocument(url + QStringLiteral("&role=%1").arg(m_role), fileName, changedUrl);
        m_manager->addWidget(window, tile);
        window->show();
        const QPoint at = m_manager->nextWidgetPos();
        // The announced size is the fixed pair of constants, not the size this window has on the
        // local screen.
        sendAddResource(0, uuid, url, fileName, at.x(), at.y(), kAnnouncedWidth, kAnnouncedHeight, area.width(),
            area.height(), 0, newId());
    } else if (isPdfLike(suffix)) {
        auto *window = new ZuPdfReader(content());
        window->setRole(m_role);
        window->setAuthorize(m_canDraw);
        window->setUuid(uuid);
        window->setBottomWidgetHeight(titleH);
        window->setFileInfo(url, fileName, changedUrl);
        const QPoint at = m_manager->nextWidgetPos();
        // A PDF is announced with changedUrl, the address after any conversion, while the name
        // keeps its original suffix. A receiver may therefore see a name ending in "docx" and
        // still has to fetch a PDF.
        sendAddResource(0, uuid, changedUrl, fileName, at.x(), at.y(), kAnnouncedWidth, kAnnouncedHeight,
            area.width(), area.height(), 0, newId());
        DocumentMinItem *tile = newTile(window, fileName);
        m_manager->addWidget(window, tile);
        window->show();
        applyToolSettings(window);
    }
}

// Ties a tile to its window and gives it the current role and drawing right. The tile is created
// without a parent; the callers pass it to the manager's addWidget together with the window.
DocumentMinItem *ZuDocumentImpl::newTile(QWidget *window, const QString &name) const
{
    auto *tile = new DocumentMinItem;
    tile->setRole(m_role);
    tile->setAuthorize(m_canDraw);
    tile->setFileName(name);
    tile->setWidget(window);
    return tile;
}

// ---- Windows from room records ----

bool ZuDocumentImpl::fromMaster(const QString &sender) const
{
    // The own id is judged by m_role, other senders by the user session. This matters for kept
    // records: a teacher who joins again gets back records sent under the own id, and they must
    // still count as the teacher's.
    UserSession *users = UserSession::getInstance();
    if (!sender.isEmpty() && sender == users->self().userId())
        return m_role == 1;
    return users->isMasterSender(sender);
}

bool ZuDocumentImpl::senderCounts(const QString &sender) const
{
    // First gate for live calls: the teacher or a member with drawing right. onRoomCall then
    // narrows some calls further to the teacher.
    UserSession *users = UserSession::getInstance();
    return fromMaster(sender) || users->hasDrawRight(sender);
}

// Applies a live call from another member. The checks run from general to particular: own call,
// sender's right, then what the single call type or window state demands. Types without a case are
// ignored.
void ZuDocumentImpl::onRoomCall(int type, const QString &data, const QString &sender)
{
    if (!m_manager)
        return;
    // The session library hands a member its own group calls: they were applied when made.
    if (sender == UserSession::getInstance()->self().userId()) {
        qDebug() << "own call dropped" << type;
        return;
    }
    if (!senderCounts(sender)) {
        qWarning() << "document call from a member without drawing right dropped" << type << sender;
        return;
    }
    const bool master = fromMaster(sender);
    const QJsonObject record = ZuJson::parse(data.toUtf8()).object();
    switch (type) {
    case kResourceAdd: {
        qDebug() << "addResource =====" << data;
        if (!record.contains(QStringLiteral("uuid")) || !record.contains(QStringLiteral("name")))
            return;
        addResourceFromJsonObject(record);
        // Documents are kept for later, pictures (type 1) are not. A record without a type reads
        // as 0 and is kept as a document. Keeping does not depend on whether a window opened here.
        if (record.value(QStringLiteral("type")).toInt() != 1)
            m_manager->keepAddResourceRPC(record);
        break;
    }
    case kWidgetChanged: {
        const int senderRole = master ? 1 : 2;
        const int state = record.value(QStringLiteral("type")).toInt();
        // Maximising, restoring, closing and stacking belong to the teacher alone.
        static const QList<int> masterStates { 1, 2, 3, 6, 8 };
        if (!master && masterStates.contains(state)) {
            qWarning() << "window state from a member who is not the master dropped" << state << sender;
            return;
        }
        const QString boardId = record.value(QStringLiteral("boardId")).toString();
        const QString payload = record.value(QStringLiteral("data")).toString();
        // The teacher's state changes apply on all clients that receive them, and the teacher's
        // client takes the permitted ones of other members. Between two students only state 5
        // passes: a state 4 from a student with drawing right changes the teacher's window but not
        // another student's. The final false marks a live change; the replay passes true.
        if (senderRole == 1 || m_role == 1)
            m_manager->setWidgetChangedInfo(state, boardId, payload, 0, false);
        else if (m_role == 2 && state == 5)
            m_manager->setWidgetChangedInfo(5, boardId, payload, 0, false);
        qDebug() << "RPC_RESOURCE_WIDGET_CHANGED ====" << data;
        break;
    }
    case kWidgetMove:
    case kWidgetScale:
        if (!master) {
            qWarning() << "window move or scale from a member who is not the master dropped" << type << sender;
            return;
        }
        if (type == kWidgetMove)
            m_manager->setWidgetMoveInfo(record);
        else
            m_manager->setWidgetScaleInfo(record, false);
        break;
    default:
        break;
    }
}

// Must run before the window starts loading, or an early signal would be missed. It is called for
// live windows as well; for those fromHistory is false and both counting methods return at once.
void ZuDocumentImpl::connectReplayCounters(QWidget *window, bool fromHistory)
{
    // Each window counts once as loaded and once as pen-loaded; one that fails counts as both, so the
    // replay goes on.
    auto loaded = std::make_shared<bool>(false);
    // The flags are shared pointers because the lambdas are copied into several connections, and
    // all copies have to see the same flag.
    auto penLoaded = std::make_shared<bool>(false);
    auto countLoaded = [this, loaded, fromHistory] {
        if (!std::exchange(*loaded, true))
            onHistoryWindowLoaded(fromHistory);
    };
    auto countPen = [this, penLoaded, fromHistory] {
        if (!std::exchange(*penLoaded, true))
            onHistoryPenLoaded(fromHistory);
    };
    // A failure may follow a successful load. The flags then let it add just what is still open: a
    // window already counted as loaded counts only as pen-loaded.
    auto failed = [countLoaded, countPen] {
        countLoaded();
        countPen();
    };
    if (auto *office = qobject_cast<ZuDocumentWidget *>(window)) {
        connect(office, &ZuDocumentWidget::sigLoadfinished, this, countLoaded);
        connect(office, &ZuDocumentWidget::sig_snapshotLoadFinished, this, countPen);
        connect(office, &ZuDocumentWidget::sigLoadFailed, this, failed);
    } else if (auto *pdf = qobject_cast<ZuPdfReader *>(window)) {
        connect(pdf, &ZuPdfReader::sigLoadfinished, this, countLoaded);
        connect(pdf, &ZuPdfReader::sig_snapshotLoadFinished, this, countPen);
        connect(pdf, &ZuPdfReader::sigLoadFailed, this, failed);
    }
}

// Serves live calls and the replay alike; the flag isSnapshotData, set by onGroupRpcHistory, tells
// them apart. Office files get their window here, while PDFs and pictures are fetched first and
// finished in onReceiveFile. An exit that opens nothing has to go through skipped().
void ZuDocumentImpl::addResourceFromJsonObject(const QJsonObject &record)
{
    qDebug() << "addResource =====" << record;
    const QString name = record.value(QStringLiteral("name")).toString();
    const QString url = record.value(QStringLiteral("url")).toString();
    const QString uuid = record.value(QStringLiteral("uuid")).toString();
    const int type = record.value(QStringLiteral("type")).toInt();
    const bool fromHistory = record.value(QStringLiteral("isSnapshotData")).toBool();
    // A kept record that opens nothing still counts, or the replay would wait for it for ever.
    auto skipped = [this, fromHistory] {
        onHistoryWindowLoaded(fromHistory);
        onHistoryPenLoaded(fromHistory);
    };
    if (!m_manager || !m_network || !content()) {
        skipped();
        return;
    }
    const int pWidth = record.value(QStringLiteral("pWidth")).toInt();
    const int pHeight = record.value(QStringLiteral("pHeight")).toInt();
    // These sizes are divisors when the record is scaled to this screen: onReceiveFile divides a
    // picture's width by pWidth and its height by pHeight, so zero must not get that far.
    if (pWidth <= 0 || (type == 1 && pHeight <= 0)) {
        qWarning() << "record without the sender's content size skipped" << uuid << pWidth << pHeight;
        skipped();
        return;
    }
    if (type == 1) {
        // The suffix is taken from the path of the url, so a query part does not disturb it:
        // "/a/b.png?x=1" gives "png".
        m_network->getReceiveFileUrl(name, url, uuid, QFileInfo(QUrl(url).path()).suffix(), record);
        // Pictures have no window to wait for.
        if (fromHistory)
            skipped();
        return;
    }
    // With two items a third window may still open; with three the record is skipped.
    if (type != 0 || m_manager->minItemCount() > 2) {
        skipped();
        return;
    }
    const QString extension = recordExtension(name);
    if (m_openedUuids.contains(uuid) || !(officeSuffixes().contains(extension) || isPdfLike(extension))) {
        if (m_openedUuids.contains(uuid))
            qDebug() << "document already open" << uuid;
        skipped();
        return;
    }
    ZuDocumentFrame::Geometry g;
    // Turns the sender's place and size into values for this content area. A refusal leaves no
    // usable geometry, so the record is dropped before its uuid is noted.
    if (!ZuDocumentFrame::recordGeometry(record, content()->size(), &g)) {
        qWarning() << "record with a place or size beyond the screen skipped" << uuid;
        skipped();
        return;
    }
    // Noted before any download starts, so a second record with the same uuid is turned away even
    // while the file is still on its way.
    m_openedUuids.insert(uuid);
    const int z = record.value(QStringLiteral("z")).toInt();
    qDebug() << "fileInfo========" << extension;
    if (officeSuffixes().contains(extension)) {
        auto *window = new ZuDocumentWidget(content(), browserProfile());
        window->setResourceHosts(resourceHosts());
        connectReplayCounters(window, fromHistory);
        window->setRole(m_role);
        window->setAuthorize(m_canDraw);
        window->resize(g.width, g.height);
        window->setSize(QSize(g.width, g.height));
        window->setBottomWidgetHeight(g.titleH);
        window->setUuid(uuid);
        window->setZValue(z);
        window->setPoint(g.x, g.y);
        // The tile keeps its own defaults for role and drawing.
        auto *tile = new DocumentMinItem;
        tile->setFileName(name);
        tile->setWidget(window);
        window->loadDocument(url + QStringLiteral("&role=%1").arg(m_role), name, QString());
        m_manager->addWidget(window, tile);
        window->show();
        window->move(g.x, g.y);
        applyToolSettings(window);
    } else {
        // The suffix is given as "pdf" because the name may still be that of a Word file. The
        // whole record travels along and comes back as wgtInfo, and the replay counters are
        // connected there, once the window exists.
        m_network->getReceiveFileUrl(name, url, uuid, QStringLiteral("pdf"), record);
    }
}

// Finishes what addResourceFromJsonObject began once the file has arrived; wgtInfo is the room
// record. Pictures were already counted for the replay when they were requested, so the failure
// branch and the last branch leave them out, or they would count twice.
void ZuDocumentImpl::onReceiveFile(bool result, const QString &error, const QString &url, const QString &fileName,
    const QString &changedUrl, const QString &uuid, const QJsonObject &wgtInfo)
{
    qDebug() << "sigGetReceiveFileUrl" << result << error << url << fileName << changedUrl << uuid;
    const bool fromHistory = wgtInfo.value(QStringLiteral("isSnapshotData")).toBool();
    const bool picture = wgtInfo.value(QStringLiteral("type")).toInt() == 1;
    if (!result || !m_manager || !content()) {
        if (!picture) {
            onHistoryWindowLoaded(fromHistory);
            onHistoryPenLoaded(fromHistory);
        }
        return;
    }
    const QSize area = content()->size();
    ZuDocumentFrame::Geometry g;
    // Worked out anew because the content area may have changed size during the download. Only the
    // PDF branch depends on the result; pictures are scaled separately below.
    const bool placed = ZuDocumentFrame::recordGeometry(wgtInfo, area, &g);
    const int z = wgtInfo.value(QStringLiteral("z")).toInt();
    if (isPdfLike(QFileInfo(fileName).suffix().toLower())) {
        if (!placed)
            qWarning() << "record with a place or size beyond the screen skipped" << uuid;
        // The limit is tested again here, since other windows may have opened during the download.
        if (!placed || m_manager->minItemCount() >= kMaxWindows) {
            onHistoryWindowLoaded(fromHistory);
            onHistoryPenLoaded(fromHistory);
            return;
        }
        auto *window = new ZuPdfReader(content());
        connectReplayCounters(window, fromHistory);
        if (fromHistory)
            window->setIsSnapshotWidget(true);
        window->setRole(m_role);
        window->setAuthorize(m_canDraw);
        window->resize(g.width, g.height);
        window->setSize(QSize(g.width, g.height));
        window->setPoint(QPoint(g.x, g.y));
        window->setBottomWidgetHeight(g.titleH);
        window->setUuid(uuid);
        window->setZValue(z);
        // Comes after the counters are connected and the size, place and uuid are set, so the
        // window has its data when it learns which file to show.
        window->setFileInfo(url, fileName, changedUrl);
        DocumentMinItem *tile = newTile(window, fileName);
        m_manager->addWidget(window, tile);
        window->show();
        window->move(g.x, g.y);
        applyToolSettings(window);
    } else if (pictureSuffixes().contains(QFileInfo(url).suffix().toLower())) {
        // Width and height are scaled separately, in floating point. A picture 400 x 300 from a
        // 1600 x 1000 area, shown in one of 1200 x 800, becomes 300 x 240.
        const double width = wgtInfo.value(QStringLiteral("width")).toInt();
        const double height = wgtInfo.value(QStringLiteral("height")).toInt();
        const int pWidth = wgtInfo.value(QStringLiteral("pWidth")).toInt();
        const int pHeight = wgtInfo.value(QStringLiteral("pHeight")).toInt();
        ZuMainController::getInstance()->sendCtkMsg(kTopicAddImg,
            { { QStringLiteral("title"), QStringLiteral("addImg") }, { QStringLiteral("content"), url },
                { QStringLiteral("author"), QStringLiteral("mardeth") }, { QStringLiteral("uuid"), uuid },
                { QStringLiteral("imgWidth"), width * (double(area.width()) / pWidth) },
                { QStringLiteral("imgHeight"), height * (double(area.height()) / pHeight) } });
    } else if (!picture) {
        onHistoryWindowLoaded(fromHistory);
        onHistoryPenLoaded(fromHistory);
    }
}

// ---- Late join and replay ----

void ZuDocumentImpl::onJoinRoomResult(const QString &, bool ok, const QString &)
{
    // Starts a fresh replay after a successful join. The teacher asks for the kept records at
    // once; other members ask when onUserIn reports the teacher. A role of -1 means there is
    // nothing to set up yet.
    if (!ok || m_role == -1)
        return;
    if (m_manager)
        m_manager->resetDocWidget();
    // Has to happen before the replay: uuids left from an earlier stay would make the kept
    // documents look open already, and they would be skipped.
    m_openedUuids.clear();
    m_historyPending = true;
    if (m_role == 1)
        getAddResourceRPC();
}

void ZuDocumentImpl::onUserIn(const Sdk::User &user)
{
    // The arrival of the teacher releases the history query of the other members. Repeated
    // reports, alone or through onUserList, do no harm because getAddResourceRPC asks once per
    // join.
    UserSession *users = UserSession::getInstance();
    if (user.userId() == users->self().userId() || !users->isMaster(user))
        return;
    m_masterPresent = true;
    getAddResourceRPC();
}

void ZuDocumentImpl::onUserList(const QList<Sdk::User> &users)
{
    for (const Sdk::User &user : users)
        onUserIn(user);
}

void ZuDocumentImpl::onUserLeft(const Sdk::User &user)
{
    // The teacher leaving closes the quiz windows; document windows are not touched here.
    UserSession *users = UserSession::getInstance();
    if (user.userId() == users->self().userId() || !users->isMaster(user))
        return;
    m_masterPresent = false;
    if (m_clicker)
        m_clicker->closeQuizWidgets();
}

void ZuDocumentImpl::getAddResourceRPC()
{
    // Needs a pending replay and a teacher, either this user or one present in the room. Clearing
    // m_historyPending below keeps a second arrival of the teacher from starting the replay again
    // before the next join.
    if (!((m_role == 1 || m_masterPresent) && m_historyPending))
        return;
    m_rpcResourceAddMsgId = newId();
    qDebug() << "=============joinRoomResult" << m_rpcResourceAddMsgId;
    queryHistory(kResourceAdd, m_rpcResourceAddMsgId, QDateTime::currentMSecsSinceEpoch());
    m_historyPending = false;
}

// The answer arrives later in onGroupRpcHistory and is recognised by requestId alone, so callers
// store the id in its member before they call this.
void ZuDocumentImpl::queryHistory(int type, const QString &requestId, qint64 endTime)
{
    QString id = requestId;
    MsgSession::getInstance()->getGroupRpcHistory(LoginSession::getInstance()->roomId(), type, 0, endTime, id, 0, 100);
}

// Tells the rest of the program that the replay has no more pen content to wait for. It is also
// sent when there is nothing to replay, so that a listener is not left waiting.
void ZuDocumentImpl::docPenLoadFinished()
{
    ZuMainController::getInstance()->sendCtkMsg(
        kTopicDocPenLoaded, { { QStringLiteral("title"), QStringLiteral("docPenLoadFinished") } });
}

// Takes the answers of both replay stages. The first lists the resources and opens their windows;
// when all of them have loaded, onHistoryWindowLoaded asks for the states, moves, scales and PDF
// positions, and those answers come here too.
void ZuDocumentImpl::onGroupRpcHistory(const RpcMsgHistory &history)
{
    if (m_role == -1)
        return;
    const QString &id = history.requestId;
    // The test for an empty id matters because the member is empty until a query is made, and an
    // answer without an id would otherwise match it.
    const bool windows = !m_rpcResourceAddMsgId.isEmpty() && id == m_rpcResourceAddMsgId;
    if (!windows
        && (id.isEmpty()
            || (id != m_rpcWidgetMoveMsgId && id != m_rpcWidgetScaleMsgId && id != m_rpcWidgetChangedMsgId
                && id != m_rpcPdfScenePosChangedMsgId)))
        return; // another plug-in's answer
    qDebug() << "groupRpcHistory <<< " << history.list.size() << id;
    if (history.code != 0) {
        qWarning() << "groupRpcHistory error" << history.code;
        return;
    }
    // Only the teacher's records rebuild the room; another member's counts as nothing kept.
    if (history.list.isEmpty() || !fromMaster(history.list.first().sender())) {
        if (!history.list.isEmpty())
            qWarning() << "kept record from a member who is not the master ignored" << history.list.first().sender();
        if (windows) {
            m_historyCount = m_historyLoaded = m_historyPenLoaded = 0;
            docPenLoadFinished();
        }
        return;
    }
    // Just the first record of the answer is read: it holds the whole kept state as an array under
    // "snapshotData".
    const QJsonArray entries = ZuJson::parse(history.list.first().data().toUtf8(), nullptr, ZuJson::kBoardData)
                                   .object()
                                   .value(QStringLiteral("snapshotData"))
                                   .toArray();
    if (windows) {
        // The total and the counters must be set before the loop, because skipped records and
        // pictures count while it runs. With two pictures and one PDF the counter stands at 2
        // after the loop, and the PDF brings it to 3 and starts the second stage.
        m_historyCount = entries.size();
        m_historyLoaded = m_historyPenLoaded = 0;
        for (const QJsonValue &value : entries) {
            qDebug() << "historu ====";
            QJsonObject entry = value.toObject();
            // The mark stays in the record through the download, so onReceiveFile still knows that
            // the window belongs to the replay.
            entry.insert(QStringLiteral("isSnapshotData"), true);
            addResourceFromJsonObject(entry);
            // The teacher's client takes the replayed records back into its manager; other clients
            // just open them.
            if (m_role == 1 && m_manager)
                m_manager->keepAddResourceRPC(entry);
        }
        if (entries.isEmpty())
            docPenLoadFinished();
        qDebug() << "ddddd;dddddddd";
        return;
    }
    if (!m_manager)
        return;
    if (id == m_rpcWidgetMoveMsgId) {
        for (const QJsonValue &value : entries) {
            qDebug() << "setWidgetMoveInfo ====";
            m_manager->setWidgetMoveInfo(value.toObject());
        }
    } else if (id == m_rpcWidgetScaleMsgId) {
        for (const QJsonValue &value : entries) {
            qDebug() << "setWidgetScaleInfo ====";
            m_manager->setWidgetScaleInfo(value.toObject(), true);
        }
    } else if (id == m_rpcWidgetChangedMsgId) {
        qDebug() << "chaged ========";
        QList<QJsonObject> excel;
        for (const QJsonValue &value : entries) {
            const QJsonObject entry = value.toObject();
            // Entries of this type are set aside and applied after the delay, the others at once
            // in their kept order.
            if (entry.value(QStringLiteral("type")).toInt() == kExcelPosition) {
                excel << entry;
                continue;
            }
            m_manager->setWidgetChangedInfo(entry.value(QStringLiteral("type")).toInt(),
                entry.value(QStringLiteral("boardId")).toString(), entry.value(QStringLiteral("data")).toString(),
                entry.value(QStringLiteral("z")).toInt(), true);
        }
        if (!excel.isEmpty()) {
            // The sheets take their position after the other states have reached their pages.
            m_excelPositions = excel;
            QTimer::singleShot(kExcelDelayMs, this, &ZuDocumentImpl::applyExcelPositions);
        }
    } else if (id == m_rpcPdfScenePosChangedMsgId) {
        qDebug() << "m_rpcPdfScenePosChangedMsgId ===============";
        for (const QJsonValue &value : entries) {
            const QJsonObject entry = value.toObject();
            m_manager->applyScenePosChanged(entry.value(QStringLiteral("boardId")).toString(), entry);
        }
    }
}

void ZuDocumentImpl::applyExcelPositions()
{
    // The list is emptied as it is taken, so a second timer would find nothing to apply twice.
    const QList<QJsonObject> entries = std::exchange(m_excelPositions, {});
    if (!m_manager)
        return;
    qDebug() << "excelPosArray ========";
    for (const QJsonObject &entry : entries)
        m_manager->setWidgetChangedInfo(entry.value(QStringLiteral("type")).toInt(),
            entry.value(QStringLiteral("boardId")).toString(), entry.value(QStringLiteral("data")).toString(),
            entry.value(QStringLiteral("z")).toInt(), true);
}

void ZuDocumentImpl::onHistoryWindowLoaded(bool fromHistory)
{
    // Windows opened by live calls must not move the counter, or the second stage would start
    // before the kept windows are ready.
    if (!fromHistory)
        return;
    m_historyLoaded += 1;
    // The second stage waits for the last kept window because its records address windows by
    // boardId, which have to exist by then.
    if (m_historyLoaded != m_historyCount || m_historyCount == 0)
        return;
    // Takes the counter off its target so that the four queries go out once per replay.
    m_historyLoaded = -1;
    // The four ids are stored before the first query, so an answer finds its id in place. As the
    // ids tell the answers apart, they may arrive in any order. The shared end time makes all four
    // cover the same period.
    m_rpcWidgetChangedMsgId = newId();
    m_rpcWidgetMoveMsgId = newId();
    m_rpcWidgetScaleMsgId = newId();
    m_rpcPdfScenePosChangedMsgId = newId();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    queryHistory(kWidgetChanged, m_rpcWidgetChangedMsgId, now);
    queryHistory(kWidgetMove, m_rpcWidgetMoveMsgId, now);
    queryHistory(kWidgetScale, m_rpcWidgetScaleMsgId, now);
    queryHistory(kPdfScenePos, m_rpcPdfScenePosChangedMsgId, now);
}

void ZuDocumentImpl::onHistoryPenLoaded(bool fromHistory)
{
    if (!fromHistory)
        return;
    qDebug() << "sig_snapshotLoadFinished ==" << m_historyCount << m_historyLoaded << m_historyPenLoaded;
    // Counted apart from the page load, since a window reports its pen content with a signal of
    // its own. The message goes out when the counter meets the total; a total of 0 is not met
    // here, as the counter is at least 1, and onGroupRpcHistory sends the message in that case.
    m_historyPenLoaded += 1;
    if (m_historyPenLoaded == m_historyCount)
        docPenLoadFinished();
}
