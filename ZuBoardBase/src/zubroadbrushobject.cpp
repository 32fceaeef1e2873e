/*
 * Runs a board's pages, the tool settings they share and the actions sent to the room. A page's
 * scene leads through m_scenePens to its pen tool and from there through m_penRemotes to its
 * remote tool, while m_penCore and m_remoteCore point at the pair in use. Tool signals take two
 * paths: records for the snapshot service, and actions for the RemoteSession adaptor, which pass
 * maySend first. Moves wait in m_pendingMoves until the mouse is released. The constructor builds
 * the first page's tools, so m_penCore is set before addScene, jumpScene or setAuthorize use it.
 */
#include "zubroadbrushobject.h"

#include "httpnetworkmanager.h"
#include "remotesession.h"
#include "zuremoteadaptor.h"
#include "zuremotecore.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>
#include <zupencore.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QUndoStack>

#include "usersession.h"

namespace {

constexpr int kActionDelete = 4;
// Size sent with a delete action, whose payload is a uuid without coordinates to scale.
constexpr int kFixedWidth = 1920;
constexpr int kFixedHeight = 1080;

QString newMessageId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Master is tested first, so a master who also holds the draw right is reported as Master.
ZuBroadBrushObject::SenderRight rightsFromMemberList(const QString &sender)
{
    const UserSession *users = UserSession::getInstance();
    if (users->isMasterSender(sender))
        return ZuBroadBrushObject::SenderRight::Master;
    if (users->hasDrawRight(sender))
        return ZuBroadBrushObject::SenderRight::Draw;
    return ZuBroadBrushObject::SenderRight::None;
}

} // namespace

// The view gets no parent, so the destructor has to dispose of it. m_uuid starts as a random uuid
// cut down to 32 hex digits and stays until setUuid replaces it.
ZuBroadBrushObject::ZuBroadBrushObject(QObject *parent)
    : QObject(parent)
    , m_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')))
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_senderRights(rightsFromMemberList)
{
    m_view = new ZuGraphicsView;
    // The attribute, the style sheet and a back colour of alpha 0 together keep what lies under
    // the board visible. Qt wants the translucent attribute set before the widget is first shown.
    m_view->setAttribute(Qt::WA_TranslucentBackground);
    m_view->setStylus(3);
    m_view->setStyleSheet(QStringLiteral("background:transparent;border:0px;"));
    m_view->setBackColor(QColor(0, 0, 0, 0));
    m_view->setIsBackColor(true);
    // value(0) gives null when there is no screen, and the view then keeps its default geometry.
    if (QScreen *screen = QGuiApplication::screens().value(0))
        m_view->setGeometry(screen->geometry());

    ZuGraphicsScene *first = m_view->zuScene();
    // Remote tools and actions count pages from 1, m_pageScenes from 0: this page is 1 here and
    // key 0 below.
    const PageTools tools = makeTools(first, 1);
    tools.pen->setIsCanRedo(true);
    m_penCore = tools.pen;
    m_remoteCore = tools.remote;
    m_scenePens.insert(first, m_penCore);
    m_penRemotes.insert(m_penCore, m_remoteCore);
    m_pageScenes.insert(0, first);
    m_view->hide();

    m_tempPixmapDir
        = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/tempPixmap");
    if (!QDir(m_tempPixmapDir).exists())
        QDir().mkpath(m_tempPixmapDir);

    connect(RemoteSession::getInstance(), &RemoteSession::receiveData, this, &ZuBroadBrushObject::processRemoteData);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &ZuBroadBrushObject::onScrollValueChanged);
    connect(m_view, &ZuGraphicsView::viewMouseRelease, this, &ZuBroadBrushObject::flushPendingMoves);
    connect(m_view, &ZuGraphicsView::touchEnd, this, [this] {
        if (m_penCore)
            m_penCore->sendEraseScrollItem();
    });
    // The property is read once, so it has to be set on the application before a board is created;
    // a later change needs setSnapshotDomain.
    setSnapshotDomain(qApp->property("zu-domain").toString());
    m_view->viewport()->installEventFilter(this);
}

ZuBroadBrushObject::~ZuBroadBrushObject()
{
    qDebug() << "delete ZuBroadBrushObject" << this;
    // Join the download thread while the members its callbacks use still exist.
    delete m_httpManager;
    m_httpManager = nullptr;
    // The remote tools go with the board, the pages only later with the view: a page must not call
    // them while it takes its items down.
    for (ZuRemoteCore *remote : qAsConst(m_penRemotes)) {
        if (ZuCoreGraphicsScene *page = remote->scene())
            page->removeObject(remote);
    }
    // deleteLater leaves the destruction to the event loop, so a view still handling the event
    // that led here is not destroyed under it.
    if (m_view)
        m_view->deleteLater();
    qDebug() << "delete ZuBroadBrushObject111111111111" << this;
    m_view = nullptr;
}

// The pen tool without its redo flag and the remote tool; the first page also gets setIsCanRedo.
ZuBroadBrushObject::PageTools ZuBroadBrushObject::makeTools(ZuGraphicsScene *scene, int page)
{
    auto *pen = new ZuPenCore(scene);
    pen->currentSceneChanged(scene);
    pen->setIsCanRemote(true);
    auto *remote = new ZuRemoteCore(this);
    remote->currentSceneChanged(scene);
    remote->setAdaptor(RemoteSession::getInstance()->adaptor());
    remote->setPage(page);
    // The gate asks maySend at the time of sending, so setRemote and setAuthorize take effect on
    // every page without touching its tools.
    remote->setSendGate([this] { return maySend(); });
    connectTools(pen, remote);
    return { pen, remote };
}

void ZuBroadBrushObject::connectTools(ZuPenCore *pen, ZuRemoteCore *remote)
{
    // Keyed by dataid, so a newer record replaces the older one: an item dragged through fifty
    // positions leaves one entry, the last, for flushPendingMoves.
    connect(remote, &ZuRemoteCore::sig_itemMove, this,
        [this](QJsonObject &data) { m_pendingMoves.insert(data.value(QStringLiteral("dataid")).toString(), data); });
    connect(remote, &ZuRemoteCore::sig_removeItem, this,
        [this](const QString &uuid) { sendDeleteSnapshotData(QStringList { uuid }); });
    connect(remote, &ZuRemoteCore::sig_clearPage, this, [this](int) { sendClearPageSnapshotData(); });
    connect(pen, &ZuPenCore::sig_sendRemoteData, this, &ZuBroadBrushObject::onPenSendRemoteData);
    connect(pen, &ZuPenCore::sig_penChanged, this, [this](QJsonObject &record) { sendSnaphotData(record); });
    // Removal and erasing part here: sig_removeItem takes uuids to the snapshot service,
    // sig_eraseItem tells the room through an action.
    connect(pen, &ZuPenCore::sig_removeItem, this, &ZuBroadBrushObject::sendDeleteSnapshotData);
    connect(pen, &ZuPenCore::sig_eraseItem, this, &ZuBroadBrushObject::sendDeleteAction);
}

// Adds a page with the background and stylus kept in the view, makes it current and gives it tools
// of its own that start with the previous page's settings.
void ZuBroadBrushObject::addScene(bool)
{
    auto *scene = new ZuGraphicsScene(m_view);
    scene->setSceneRect(m_view->sceneRect());
    scene->setBackColor(m_view->getAddBackColor());
    scene->setBackPix(m_view->getAddBackPix());
    scene->setIsBackColor(m_view->getAddIsBackColor());
    scene->setTextureBackPix(m_view->getAddTextureBackPix());
    scene->setStylus(m_view->getStylus());
    m_view->addScene(scene);
    m_view->setActiveScene(scene, true);

    // m_penCore is still the previous page's tool here, so its settings have to be read before it
    // is replaced below. The eraser width passes through int and loses its fraction: 20.5 becomes
    // 20.
    const QColor penColor = m_penCore->penColor();
    const int penWidth = m_penCore->penWidth();
    const QColor markerColor = m_penCore->markerColor();
    const int markerWidth = m_penCore->markerWidth();
    const int eraserWidth = int(m_penCore->eraserWidth());

    ZuGraphicsScene *current = m_view->zuScene();
    // Relies on setActiveScene having made the new scene current: its index plus 1 is the page
    // number.
    const PageTools tools = makeTools(current, m_view->currentSceneIndex() + 1);
    tools.pen->setPenColor(penColor);
    tools.pen->setPenWidth(penWidth);
    tools.pen->setMarkerColor(markerColor);
    tools.pen->setMarkerWidth(markerWidth);
    tools.pen->setEraserWidth(double(eraserWidth));
    // makeTools does not hand over the board uuid, and setUuid reaches only tools already in
    // m_penRemotes, so a page added later gets it here.
    tools.remote->setBoardUuid(m_uuid);
    m_scenePens.insert(current, tools.pen);
    // The size before the insertion is the next free key: with one page stored under 0, the new
    // one goes under 1.
    m_pageScenes.insert(m_pageScenes.size(), current);
    m_penCore = tools.pen;
    m_remoteCore = tools.remote;
    m_penRemotes.insert(m_penCore, m_remoteCore);
}

// Makes the scene's tool pair current. A scene without an entry in m_scenePens changes nothing,
// and the previous pair stays in use.
void ZuBroadBrushObject::setSceneChangePen(ZuGraphicsScene *scene)
{
    if (!m_scenePens.contains(scene))
        return;
    m_penCore = m_scenePens.value(scene);
    m_penCore->currentSceneChanged(scene);
    if (m_penRemotes.contains(m_penCore))
        m_remoteCore = m_penRemotes.value(m_penCore);
}

// Shows the page at a zero-based index and carries the active tool's settings over. With two
// entries in m_scenePens, 0 and 1 are accepted and 2 is ignored.
void ZuBroadBrushObject::jumpScene(int index)
{
    if (index < 0 || index >= m_scenePens.size())
        return;
    // Read before the change of page: once setSceneChangePen has run, m_penCore is the tool of the
    // page being opened.
    const int stylus = m_view->getStylus();
    const QColor penColor = m_penCore->penColor();
    const int penWidth = m_penCore->penWidth();
    const QColor markerColor = m_penCore->markerColor();
    const int markerWidth = m_penCore->markerWidth();
    const int eraserWidth = int(m_penCore->eraserWidth());
    m_view->changeScene(index, true);
    if (ZuGraphicsScene *current = m_view->zuScene())
        setSceneChangePen(current);
    // These setters write to all pens and then set the stylus on the view, which by now shows the
    // new page. Other stylus values, such as 3 from setSelect, are not set again.
    if (stylus == 0)
        setPen(penColor, penWidth);
    else if (stylus == 2)
        setHightPen(markerColor, markerWidth);
    else if (stylus == 1)
        setEraseWidth(eraserWidth);
    // As long as some page still waits for its stored records, opening a page asks for that page's
    // records and takes it off the list.
    if (!m_pendingPages.isEmpty()) {
        getSnapshotDataByPage(getCurrentPage());
        m_pendingPages.removeOne(getCurrentPage());
    }
}

void ZuBroadBrushObject::removeScene(int index) { m_view->removeScene(index, true, false); }
int ZuBroadBrushObject::sceneCount() const { return m_view->sceneCount(); }

QList<ZuPenCore *> ZuBroadBrushObject::allPens() const
{
    // values() follows the key order, that is scene addresses and not page numbers. The setters
    // below do not depend on the order, since each pen gets the same value.
    const QMap<ZuGraphicsScene *, ZuPenCore *> copy = m_scenePens;
    return copy.values();
}

// Writing to every page's pen keeps the stroke looking the same after a change of page.
void ZuBroadBrushObject::setPen(const QColor &color, int width)
{
    for (ZuPenCore *pen : allPens()) {
        pen->setPenColor(color);
        pen->setPenWidth(width);
    }
    m_view->setStylus(0);
}

// Changing the colour alone also switches the view to the pen, even if the eraser or highlighter
// was in use; setPenWidth does the same.
void ZuBroadBrushObject::setPenColor(const QColor &color)
{
    for (ZuPenCore *pen : allPens())
        pen->setPenColor(color);
    m_view->setStylus(0);
}

void ZuBroadBrushObject::setPenWidth(int width)
{
    for (ZuPenCore *pen : allPens())
        pen->setPenWidth(width);
    m_view->setStylus(0);
}

void ZuBroadBrushObject::setHightPen(const QColor &color, int width)
{
    for (ZuPenCore *pen : allPens()) {
        pen->setMarkerColor(color);
        pen->setMarkerWidth(width);
    }
    m_view->setStylus(2);
}

void ZuBroadBrushObject::setHightColor(const QColor &color)
{
    for (ZuPenCore *pen : allPens())
        pen->setMarkerColor(color);
    m_view->setStylus(2);
}

void ZuBroadBrushObject::setHightWidth(int width)
{
    for (ZuPenCore *pen : allPens())
        pen->setMarkerWidth(width);
    m_view->setStylus(2);
}

void ZuBroadBrushObject::setEraseWidth(int width)
{
    for (ZuPenCore *pen : allPens())
        pen->setEraserWidth(double(width));
    m_view->setStylus(1);
}

void ZuBroadBrushObject::hideEraseWidget() { m_penCore->hideEraseWidget(); }

void ZuBroadBrushObject::focusPenMouseRelease()
{
    m_penCore->hideEraseWidget();
    m_penCore->foucesMouseRelease();
}

void ZuBroadBrushObject::eraseScrollItems() { m_penCore->eraseScrollItem(); }
ZuPenCore *ZuBroadBrushObject::penCore() const { return m_penCore; }

void ZuBroadBrushObject::setAuthorize(bool allowed)
{
    // The flag changes before the pen tool is released, so an action the tool emits directly
    // during that release is already refused by maySend.
    m_isAuthorize = allowed;
    if (!allowed) {
        m_penCore->hideEraseWidget();
        m_penCore->foucesMouseRelease();
    }
}

void ZuBroadBrushObject::setRemote(bool remote) { m_isRemote = remote; }
void ZuBroadBrushObject::setRole(int role) { m_role = role; }
void ZuBroadBrushObject::setRoomId(const QString &roomId) { m_roomId = roomId; }
void ZuBroadBrushObject::setPageHeight(int height) { m_pageHeight = height; }

// Every page's remote tool: a tool left with an old uuid sends actions no board accepts.
void ZuBroadBrushObject::setUuid(const QString &uuid)
{
    m_uuid = uuid;
    for (ZuRemoteCore *remote : m_penRemotes)
        remote->setBoardUuid(m_uuid);
}

QString ZuBroadBrushObject::uuid() const { return m_uuid; }
ZuGraphicsView *ZuBroadBrushObject::view() const { return m_view; }
bool ZuBroadBrushObject::verticalMode() const { return m_verticalMode; }

void ZuBroadBrushObject::setBackgroundColor(const QColor &color)
{
    // The first two calls set the present background, the Add calls the values that addScene
    // copies to later pages. Both are needed for old and new pages to match.
    m_view->setIsBackColor(true);
    m_view->setBackColor(color);
    m_view->setAddIsBackColor(true);
    m_view->setAddBackColor(color);
}

void ZuBroadBrushObject::setContentWidgetSize(const QSize &size) { m_view->setDocumentSize(size); }
void ZuBroadBrushObject::setSplitLine(bool on, QColor color) { m_view->setSplitScreenLine(on, color); }
void ZuBroadBrushObject::showScreen() { m_view->show(); }
void ZuBroadBrushObject::hideScreen() { m_view->hide(); }

void ZuBroadBrushObject::clearItems()
{
    if (ZuGraphicsScene *page = m_view->zuScene())
        page->clearItems(false);
}

// More than a change of mode: clearItems runs on the current page before the view switches to
// stylus 3.
void ZuBroadBrushObject::setSelect()
{
    clearItems();
    m_view->setStylus(3);
}

// Works on the undo stack of the page now shown and does nothing without one. redo and
// clearUndoStack follow the same rule.
void ZuBroadBrushObject::undo()
{
    if (ZuGraphicsScene *page = m_view->zuScene())
        page->undoStack()->undo();
}

void ZuBroadBrushObject::redo()
{
    if (ZuGraphicsScene *page = m_view->zuScene())
        page->undoStack()->redo();
}

void ZuBroadBrushObject::clearUndoStack()
{
    if (ZuGraphicsScene *page = m_view->zuScene())
        page->undoStack()->clear();
}

void ZuBroadBrushObject::setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

void ZuBroadBrushObject::setSenderRights(std::function<SenderRight(const QString &)> rights)
{
    m_senderRights = std::move(rights);
}

void ZuBroadBrushObject::receiveData(QByteArray) { }

// ---- outgoing actions

// A board sends only while it is shared with the room and its user may draw.
bool ZuBroadBrushObject::maySend() const { return m_isRemote && m_isAuthorize; }

int ZuBroadBrushObject::viewPage() const { return m_view->currentSceneIndex() + 1; }

void ZuBroadBrushObject::onPenSendRemoteData(
    const QUuid &stroke, int type, const QJsonObject &json, const QString &messageid)
{
    // The adaptor can be null; the action is then dropped and not kept for later.
    ZuRemoteAdaptor *adaptor = RemoteSession::getInstance()->adaptor();
    if (!maySend() || !adaptor)
        return;
    // The width is divided by the getViewm11 factor: a view 1920 wide with a factor of 1.5 sends
    // 1280. The height is not divided.
    const double s = getViewm11();
    const int vheight = m_pageHeight != -1 ? m_pageHeight : int(m_view->sceneRect().height());
    const int vwidth = int(m_view->width() / s);
    adaptor->appendAction(stroke, type, json, m_uuid, getCurrentPage(), vwidth, vheight, messageid);
}

// Strokes the pen tool erased. A replayed remote erase removes them on every member already: the
// receivers do not send it back.
void ZuBroadBrushObject::sendDeleteAction(const QString &uuid)
{
    ZuRemoteAdaptor *adaptor = RemoteSession::getInstance()->adaptor();
    if (!maySend() || !adaptor || m_applyingRemote)
        return;
    // The uuid goes out twice, as the action's item and inside the payload.
    adaptor->appendAction(QUuid::fromString(uuid), kActionDelete, { { QStringLiteral("uuid"), uuid } }, m_uuid,
        viewPage(), kFixedWidth, kFixedHeight, newMessageId());
}

// Runs on mouse release. Each item moved since the last one has its final record handed to the
// snapshot part and then a short action sent to the room; the list is emptied whether or not
// anything was sent.
void ZuBroadBrushObject::flushPendingMoves()
{
    const QStringList keys = m_pendingMoves.keys();
    ZuRemoteAdaptor *adaptor = RemoteSession::getInstance()->adaptor();
    for (const QString &key : keys) {
        // A copy, because sendSnaphotData takes a non-const reference and may change what it is
        // given.
        QJsonObject record = m_pendingMoves.value(key);
        sendSnaphotData(record);
        // Only the room action is skipped here; the snapshot record has already been handed over.
        if (m_role == 1 || !maySend() || !adaptor)
            continue;
        const QString dataid = record.value(QStringLiteral("dataid")).toString();
        // The action carries no position, just the uuid and mousetype 2, with the view's size in
        // undivided pixels.
        adaptor->appendAction(QUuid::fromString(dataid), 0,
            { { QStringLiteral("uuid"), dataid }, { QStringLiteral("mousetype"), 2 } }, m_uuid, viewPage(),
            m_view->width(), m_view->height(), newMessageId());
    }
    m_pendingMoves.clear();
}

void ZuBroadBrushObject::sendHand(int pos)
{
    ZuRemoteAdaptor *adaptor = RemoteSession::getInstance()->adaptor();
    if (!maySend() || !adaptor)
        return;
    const double s = getViewm11();
    // The position is divided by the factor and then measured from the scene's top edge: pos 300
    // with a factor of 1.5 and a top of -540 gives 200 + 540 = 740.
    const QJsonObject json { { QStringLiteral("x"), 0 }, { QStringLiteral("y"), pos / s - m_view->sceneRect().top() },
        { QStringLiteral("scale"), 1.0 } };
    adaptor->appendAction(QUuid(m_uuid), 1, json, m_uuid, getCurrentPage(), int(m_view->width() / s),
        int(m_view->sceneRect().height()), QString());
}

// Passes the data on unchanged with the caller's own width and height, without the division
// sendHand makes. sendWidgetMove differs only in its action type, 15 instead of 14.
void ZuBroadBrushObject::sendScaleViewData(const QJsonObject &data, int width, int height)
{
    ZuRemoteAdaptor *adaptor = RemoteSession::getInstance()->adaptor();
    if (maySend() && adaptor)
        adaptor->appendAction(QUuid(m_uuid), 14, data, m_uuid, getCurrentPage(), width, height, QString());
}

void ZuBroadBrushObject::sendWidgetMove(const QJsonObject &data, int width, int height)
{
    ZuRemoteAdaptor *adaptor = RemoteSession::getInstance()->adaptor();
    if (maySend() && adaptor)
        adaptor->appendAction(QUuid(m_uuid), 15, data, m_uuid, getCurrentPage(), width, height, QString());
}
