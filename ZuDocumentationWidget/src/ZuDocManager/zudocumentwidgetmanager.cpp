/*
 * Takes windows in through addWidget(), which computes the area, picks a position and z value,
 * wires a document's signals and stores its tile. After that, local actions run through the
 * lambdas of connectWindow() and go out as room calls, while changes from other members are
 * applied by setWidgetStatus() without being echoed as state changes. Geometry follows from m_dir
 * and m_areaSize. Taking a document out means clearing its list entry, its tile and its kept
 * records together. The tray is raised again after windows are restacked, since a raised sibling
 * would cover it.
 */
#include "zudocumentwidgetmanager.h"

#include "documentminitem.h"
#include "zudocminarea.h"
#include "zudocumentwindow_p.h"

#include "zuroommaincontrol.h"
#include "zuuihelper.h"

#include <QDebug>
#include <QWidget>

#include <algorithm>

namespace {

QWidget *contentWidget() { return ZuRoomMainControl::getInstance()->contentWidget(); }

} // namespace

using namespace ZuDocumentWindow;

ZuDocumentWidgetManager::ZuDocumentWidgetManager(QObject *parent)
    : QObject(parent)
    , m_videoItemHeight(ZuUIHelper::videoItemHeight())
    , m_videoItemWidth(ZuUIHelper::videoItemWidth())
{
    QWidget *content = contentWidget();
    m_minArea = new ZuDocMinArea(content);
    m_minArea->setProperty("type", QStringLiteral("minarea"));
    // A content widget no taller than the video strip would give a zero or negative height, so the
    // tray then keeps its own.
    if (content && content->height() - m_videoItemHeight > 0)
        m_minArea->setFixedHeight(content->height() - m_videoItemHeight);
    m_minArea->hide();
    // Matches direction 0, the initial m_dir; setDir() recomputes it for the others.
    if (content)
        m_areaSize = QSize(content->width(), content->height() - m_bottomHeight - m_videoItemHeight);
}

// The tray belongs to the content widget; it goes with the manager unless the room took it already.
ZuDocumentWidgetManager::~ZuDocumentWidgetManager() { delete m_minArea.data(); }

QPoint ZuDocumentWidgetManager::areaOrigin() const
{
    // Only directions 0 and 2 shift the origin, by the strip's height or width; the others start
    // at the top left corner.
    switch (m_dir) {
    case 0:
        return QPoint(0, m_videoItemHeight);
    case 2:
        return QPoint(m_videoItemWidth, 0);
    default:
        return QPoint(0, 0);
    }
}

QPoint ZuDocumentWidgetManager::centrePosition(const QSize &size) const
{
    QWidget *content = contentWidget();
    const int W = content->width();
    const int H = content->height();
    const int w = size.width();
    const int h = size.height();
    switch (m_dir) {
    case 0:
        // Centres in the space between strip and bottom bar. With H 1000, strip 100, bar 68 and h
        // 400 this gives (1000 + 100 - 68 - 400) / 2 = 316, so the window's middle is at 516,
        // halfway between 100 and 932.
        return QPoint((W - w) / 2, (H + m_videoItemHeight - m_bottomHeight - h) / 2);
    case 1:
        // The strip's width is subtracted here, which centres the window in the part left of it;
        // direction 2 adds it and centres in the part to the right.
        return QPoint((W - m_videoItemWidth - w) / 2, (H - h) / 2);
    case 2:
        return QPoint((W + m_videoItemWidth - w) / 2, (H - h) / 2);
    case 3:
        return QPoint((W - w) / 2, (H - h) / 2);
    default:
        return QPoint(0, 0);
    }
}

void ZuDocumentWidgetManager::setDir(int dir)
{
    qDebug() << "dir ===============" << dir;
    m_dir = dir;
    if (QWidget *content = contentWidget()) {
        const int W = content->width();
        const int H = content->height();
        switch (dir) {
        case 0:
            m_areaSize = QSize(W, H - m_bottomHeight - m_videoItemHeight);
            break;
        case 1:
        case 2:
            m_areaSize = QSize(W - m_videoItemWidth, H - m_bottomHeight);
            break;
        case 3:
            m_areaSize = QSize(W, H - m_bottomHeight);
            break;
        // An unknown direction keeps the previous area size.
        default:
            break;
        }
    }
    // Maximised windows fill the area, so they have to follow its new origin and size; the others
    // keep their geometry.
    for (QWidget *window : documentWindows()) {
        if (isMax(window))
            setWidgetMax(window);
    }
    placeMinArea();
}

void ZuDocumentWidgetManager::placeMinArea()
{
    if (!m_minArea)
        return;
    // A direction outside 0 to 3 leaves the tray where it is, but it is still raised.
    if (m_dir >= 0 && m_dir <= 3)
        m_minArea->move(areaOrigin());
    m_minArea->raise();
    // An area without height, as before the content is laid out, must not collapse the tray.
    if (m_areaSize.height() > 0)
        m_minArea->setFixedHeight(m_areaSize.height());
}

QList<QWidget *> ZuDocumentWidgetManager::widgetList() const
{
    QList<QWidget *> list;
    // Windows deleted elsewhere leave null pointers in the list; they are skipped here and purged
    // by dropFromList().
    for (const QPointer<QWidget> &window : m_widgetList) {
        if (window)
            list << window.data();
    }
    return list;
}

QList<QWidget *> ZuDocumentWidgetManager::documentWindows() const
{
    QList<QWidget *> list;
    for (QWidget *window : widgetList()) {
        if (isDocument(window))
            list << window;
    }
    return list;
}

void ZuDocumentWidgetManager::removeWidget(QWidget *window) { dropFromList(window); }

void ZuDocumentWidgetManager::dropFromList(QWidget *window)
{
    m_widgetList.erase(std::remove_if(m_widgetList.begin(), m_widgetList.end(),
                           [window](const QPointer<QWidget> &w) { return w.isNull() || w.data() == window; }),
        m_widgetList.end());
}

QPoint ZuDocumentWidgetManager::nextWidgetPos() const
{
    if (!contentWidget())
        return QPoint(100, 100);
    const QPoint origin = areaOrigin();
    // Uses the cascade offset as it stands and does not advance it; addWidget() does that.
    return QPoint(m_widgetDx + origin.x() + 40, m_widgetDy + origin.y() + 40);
}

// Reaches both the open document windows and their tiles; quiz windows are passed over.
void ZuDocumentWidgetManager::setAuthorize(bool authorized)
{
    for (QWidget *window : widgetList()) {
        if (ZuPdfReader *p = pdf(window))
            p->setAuthorize(authorized);
        else if (ZuDocumentWidget *o = office(window))
            o->setAuthorize(authorized);
    }
    for (DocumentMinItem *tile : m_minItemList)
        tile->setAuthorize(authorized);
}

void ZuDocumentWidgetManager::setWidgetMax(QWidget *window)
{
    if (!window || !contentWidget())
        return;
    // Covers the document area, not the whole content widget, so the strip and the bottom bar stay
    // free.
    window->setGeometry(QRect(areaOrigin(), m_areaSize));
    qDebug() << "setWidgetMax ===";
    window->move(areaOrigin());
}

void ZuDocumentWidgetManager::addWidget(QWidget *window, DocumentMinItem *tile)
{
    if (!window)
        return;
    // Recomputes the area from the content's present size before anything is placed, as it may
    // have been resized since the last call.
    setDir(m_dir);
    m_widgetList << window;
    if (QWidget *content = contentWidget()) {
        window->setParent(content);
        // Starting position for every window; a document without a z value is moved on to the
        // cascade below.
        window->move(centrePosition(window->size()));
    }
    // Wraps the cascade. Offsets run 40, 80, 120, 160, 200; the sixth document finds 200, restarts
    // from 0 and lands on 40 again.
    if (m_widgetDx >= 200 && m_widgetDx < 240) {
        m_widgetDx = 0;
        m_widgetDy = 0;
    }
    qDebug() << "m_widgetDx =====" << m_widgetDx << m_widgetDy;
    if (isDocument(window)) {
        // A z value of 0 marks a newly opened document. One that brings its own z value keeps the
        // centred position and does not advance the cascade.
        if (zValue(window) == 0) {
            m_widgetDx += 40;
            m_widgetDy += 40;
            const QPoint position = areaOrigin() + QPoint(m_widgetDx, m_widgetDy);
            window->move(position);
            if (office(window))
                qDebug() << "temPos ======" << position;
        }
        if (m_role == 1) {
            if (ZuBroadBrushObject *board = penBoard(window))
                board->startSnapshot();
        }
        // Raises the maximum to a z value the window brought along, so later clicks count on from
        // there.
        if (zValue(window) > m_maxZValue)
            m_maxZValue = zValue(window);
        // A new document takes the current maximum, which then moves up: with a maximum of 5 it
        // gets 5 and the next one gets 6.
        if (zValue(window) == 0) {
            setZValue(window, m_maxZValue);
            ++m_maxZValue;
        }
        connectWindow(window);
    }
    if (tile) {
        // Mapped before the tile is shown, because the window's click handlers look their tile up
        // here.
        m_minItemMap.insert(window, tile);
        addMinWidget(tile);
    }
    updateWidgetZValue();
    emit docWidgetClick();
}

void ZuDocumentWidgetManager::connectWindow(QWidget *window)
{
    // The handlers below capture the bare window pointer. They are connected to that window's own
    // signals, so the connections end when it is destroyed.
    const auto boardId = [window] { return uuid(window); };
    const auto tileClicked = [this, window] {
        // Clicking the window acts as a click on its tile, so both ways share the raise in
        // onMinItemClicked(). Without a tile nothing happens.
        if (DocumentMinItem *tile = m_minItemMap.value(window))
            emit tile->clicked();
    };
    // State 1 goes out first; the tile click afterwards makes a teacher send state 6 as well, with
    // a higher z value.
    const auto maximise = [this, window, boardId, tileClicked] {
        sendWidgetChangedRPC(window, 1, boardId());
        setWidgetMax(window);
        tileClicked();
    };
    const auto minimise = [this, window, boardId] { sendWidgetChangedRPC(window, 2, boardId()); };
    const auto normal = [this, window, boardId] { sendWidgetChangedRPC(window, 8, boardId()); };
    const auto close = [this, window] { onWidgetClose(window); };
    const auto moved = [this](const QJsonObject &data) { sendWidgetMoveRPC(data); };
    const auto scaled = [this](const QJsonObject &data) { sendWidgetScaleRPC(data); };
    if (ZuPdfReader *p = pdf(window)) {
        connect(p, &ZuPdfReader::clicked, this, tileClicked);
        connect(p, &ZuPdfReader::sigMax, this, maximise);
        connect(p, &ZuPdfReader::clickedMin, this, minimise);
        connect(p, &ZuPdfReader::sigNormal, this, normal);
        connect(p, &ZuPdfReader::sigClose, this, close);
        connect(p, &ZuPdfReader::sig_widgetMove, this, moved);
        connect(p, &ZuPdfReader::sig_scaleWidget, this, scaled);
        connect(p, &ZuPdfReader::sig_boardScenePosChanged, this, [this](const QJsonObject &data) {
            if (m_role == 1)
                sendBoardScenePosChangedRPC(data);
        });
    } else if (ZuDocumentWidget *o = office(window)) {
        connect(o, &ZuDocumentWidget::clicked, this, tileClicked);
        connect(o, &ZuDocumentWidget::sigMax, this, maximise);
        connect(o, &ZuDocumentWidget::clickedMin, this, minimise);
        connect(o, &ZuDocumentWidget::sigNormal, this, normal);
        connect(o, &ZuDocumentWidget::sigClose, this, close);
        connect(o, &ZuDocumentWidget::sig_widgetMove, this, moved);
        connect(o, &ZuDocumentWidget::sig_scaleWidget, this, scaled);
        connect(o, &ZuDocumentWidget::sig_pptChangedRPC, this, &ZuDocumentWidgetManager::sendWidgetPageChangedRPC);
        // A hidden office window loses its kept records, so a later joiner does not get it
        // rebuilt, but it stays in m_widgetList and keeps its tile.
        connect(o, &ZuDocumentWidget::sig_hide, this, [this, window] {
            if (DocumentMinItem *tile = m_minItemMap.value(window))
                tile->hide();
            removeDocInfo(uuid(window));
            updateResourceHistoryRPC();
        });
    }
}

void ZuDocumentWidgetManager::addMinWidget(DocumentMinItem *tile)
{
    if (!tile || !m_minArea)
        return;
    m_minArea->show();
    // Shares the area's height among the present tiles and the new one, which is not in the list
    // yet. An area of 630 with two tiles gives 600 / 3 = 200 each; with one tile it gives 300,
    // which is cut to 280.
    int h = (m_areaSize.height() - 30) / (m_minItemList.size() + 1);
    if (h >= 282)
        h = 280;
    tile->setParent(m_minArea);
    tile->setSelected(true);
    tile->setFixedHeight(h);
    tile->changePath();
    // The new tile is the selected one, and the older ones shrink to the same height; changePath()
    // must follow to fit their outlines.
    for (DocumentMinItem *other : m_minItemList) {
        other->setSelected(false);
        other->setFixedHeight(h);
        other->changePath();
    }
    m_minItemList << tile;
    m_minArea->addMinItem(tile);
    placeMinArea();
    tile->update();
    connect(tile, &DocumentMinItem::clicked, this, [this, tile] { onMinItemClicked(tile); }, Qt::UniqueConnection);
}

// Takes the tile out of the layout and the list only. The map entry and the deletion are left to
// dropTile(), and the remaining tiles keep their heights.
void ZuDocumentWidgetManager::removeMinWidget(DocumentMinItem *tile)
{
    if (!tile)
        return;
    if (m_minArea)
        m_minArea->removeMinItem(tile);
    m_minItemList.removeAll(tile);
    if (m_minItemList.isEmpty() && m_minArea)
        m_minArea->hide();
}

void ZuDocumentWidgetManager::onMinItemClicked(DocumentMinItem *tile)
{
    if (m_role != 1)
        return;
    // A tile missing from the map falls back to the window stored in the tile itself.
    QWidget *window = m_minItemMap.key(tile, tile->widget());
    if (!window)
        return;
    if (isDocument(window)) {
        // The new z value has to be set before the call is sent, because sendWidgetChangedRPC()
        // reads it from the window.
        ++m_maxZValue;
        setZValue(window, m_maxZValue);
        sendWidgetChangedRPC(window, 6, uuid(window));
    }
    raiseWindow(window);
}

// Selects the window's tile, brings the window (back) to the top and the tray above it.
void ZuDocumentWidgetManager::raiseWindow(QWidget *window)
{
    DocumentMinItem *tile = m_minItemMap.value(window);
    if (tile)
        tile->setSelected(true);
    window->raise();
    window->show();
    if (tile)
        tile->update();
    // Must come after window->raise(), which would otherwise leave the tray underneath.
    placeMinArea();
    for (DocumentMinItem *other : m_minItemList) {
        if (other != tile) {
            other->setSelected(false);
            other->update();
        }
    }
    emit docWidgetClick();
}

void ZuDocumentWidgetManager::updateWidgetZValue()
{
    QMap<int, QWidget *> byZ;
    for (QWidget *window : documentWindows())
        byZ.insert(zValue(window), window);
    const QList<int> values = byZ.keys(); // ascending: the highest ends on top
    for (int z : values)
        byZ.value(z)->raise();
    qDebug() << "m_zWidgetValue" << values;
    placeMinArea();
}

void ZuDocumentWidgetManager::dropTile(QWidget *window)
{
    // take() removes the map entry at once, so no handler can find the tile while its deletion is
    // pending.
    DocumentMinItem *tile = m_minItemMap.take(window);
    if (!tile)
        return;
    removeMinWidget(tile);
    tile->deleteLater();
}

void ZuDocumentWidgetManager::onWidgetClose(QWidget *window)
{
    // Read first, as the id is needed for the records after the window has been shut down.
    const QString boardId = uuid(window);
    // For a teacher this also files a state 3 record among the page records. removeDocInfo() must
    // therefore come after it, or the closed document would stay in the kept list.
    sendWidgetChangedRPC(window, 3, boardId);
    dropFromList(window);
    removeDocInfo(boardId);
    dropTile(window);
    if (ZuPdfReader *p = pdf(window)) {
        p->stop();
    } else if (ZuDocumentWidget *o = office(window)) {
        o->close();
        o->closeCef();
    }
    // The close request comes from a signal of this very window, so deletion waits for the event
    // loop. The pointer is still valid in the lines below.
    window->deleteLater();
    if (pdf(window))
        qDebug() << "m_docInfoMap================>" << m_docInfoMap.size();
    updateResourceHistoryRPC();
}

QWidget *ZuDocumentWidgetManager::findDocument(const QString &boardId, bool pdfOnly) const
{
    for (QWidget *window : documentWindows()) {
        if (pdfOnly && !pdf(window))
            continue;
        if (uuid(window) == boardId)
            return window;
    }
    return nullptr;
}

// Applies a state reported by another member. No state call is sent back, which would bounce
// between members; closing does rewrite the teacher's lists.
void ZuDocumentWidgetManager::setWidgetStatus(QWidget *window, int state, const QString &data, bool flag)
{
    qDebug() << "setWidgetStatustype =====" << state;
    if (!window)
        return;
    switch (state) {
    case 1:
        // The qualified name picks the helper for a single window; unqualified it would be this
        // method.
        ZuDocumentWindow::setWidgetStatus(window, true, flag);
        setWidgetMax(window);
        break;
    case 2:
        window->hide();
        break;
    // Same clean-up as onWidgetClose(), but without sending state 3, since the close came from the
    // room.
    case 3: {
        if (ZuPdfReader *p = pdf(window))
            p->stop();
        else if (ZuDocumentWidget *o = office(window))
            o->closeCef();
        removeDocInfo(uuid(window));
        window->close();
        dropFromList(window);
        dropTile(window);
        window->deleteLater();
        updateResourceHistoryRPC();
        break;
    }
    case 4:
    case 7:
    case 9:
        // Page data concerns office windows only; a PDF window ignores these states.
        if (ZuDocumentWidget *o = office(window))
            o->changedData(data);
        break;
    case 5:
    case 10:
        if (ZuDocumentWidget *o = office(window))
            o->jumpExcelPage(data);
        break;
    case 6:
        raiseWindow(window);
        break;
    case 8:
        ZuDocumentWindow::setWidgetStatus(window, false, false);
        break;
    default:
        break;
    }
}

void ZuDocumentWidgetManager::closeDocWindow(QWidget *window)
{
    if (ZuPdfReader *p = pdf(window)) {
        qDebug() << "pdf close ==============";
        p->stop();
        p->deleteLater();
    } else if (ZuDocumentWidget *o = office(window)) {
        o->closeCef();
        o->close();
        o->deleteLater();
    }
}

// Drops windows, tiles and their pairing, but leaves the eight record maps alone; resetDocWidget()
// clears those too.
void ZuDocumentWidgetManager::clearWidget()
{
    for (QWidget *window : widgetList())
        closeDocWindow(window);
    m_minItemList.clear();
    m_widgetList.clear();
    m_minItemMap.clear();
}

// Quiz windows stay open and listed. The maps are emptied locally and nothing is sent, so the
// room's kept calls are not touched here.
void ZuDocumentWidgetManager::resetDocWidget()
{
    for (QWidget *window : documentWindows()) {
        // The loop runs over a separate list, so entries can be dropped from m_widgetList
        // meanwhile.
        dropFromList(window);
        closeDocWindow(window);
    }
    for (DocumentMinItem *tile : m_minItemList) {
        if (m_minArea)
            m_minArea->removeMinItem(tile);
        tile->deleteLater();
    }
    m_minItemList.clear();
    m_minItemMap.clear();
    for (QMap<QString, QJsonObject> *map :
        { &m_docInfoMap, &m_moveMap, &m_scaleMap, &m_scrollMap, &m_maxMap, &m_minMap, &m_pageMap, &m_jumpMap })
        map->clear();
}
