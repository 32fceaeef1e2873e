/*
 * Holds the tiles in a flow layout for the GUI thread and also in the tile map that frames go
 * through, so the frame path never walks the layout. Tiles enter through place, whether made by
 * addUser or handed over by addWidgets, and leave both holders in removeUser and takeWidgets.
 * Frames of the second stream carry no user id and go to the tile of m_secondUser; set that first,
 * since setSecondActive switches only the tile it names at that moment.
 */
#include "zumaingridlayout.h"

#include "zuvideoitemwidget.h"

#include "zuflowlayout.h"
#include "zuuihelper.h"

#include <QMutexLocker>
#include <QVBoxLayout>

ZuMainGridLayout::ZuMainGridLayout()
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    m_flow = new ZuFlowLayout(0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    column->addLayout(m_flow);
    column->addStretch();
    addLayout(column, 0, 0);
}

ZuMainGridLayout::~ZuMainGridLayout() = default;

QList<ZuVideoItemWidget *> ZuMainGridLayout::tiles() const
{
    QList<ZuVideoItemWidget *> list;
    for (int i = 0; i < m_flow->count(); ++i) {
        if (auto *tile = qobject_cast<ZuVideoItemWidget *>(m_flow->itemAt(i)->widget()))
            list << tile;
    }
    return list;
}

ZuVideoItemWidget *ZuMainGridLayout::tileOf(const QString &userId) const
{
    for (ZuVideoItemWidget *tile : tiles()) {
        if (tile->user().userId() == userId)
            return tile;
    }
    return nullptr;
}

// One tile fills the area; from the second on each takes a quarter and offers full view.
void ZuMainGridLayout::place(ZuVideoItemWidget *tile)
{
    const int w = ZuUIHelper::widgetWidth16Ratio9();
    const int h = ZuUIHelper::widgetHeight16Ratio9();
    const QList<ZuVideoItemWidget *> before = tiles();
    tile->setFullScreenButtonVisible(!before.isEmpty());
    if (before.isEmpty()) {
        tile->setFixedSize(w, h);
    } else {
        tile->setFixedSize(w / 2, h / 2);
        // Only the step from one tile to two has to shrink an earlier tile; later ones find the
        // others at quarter size. In an area of 1280 by 720 both then measure 640 by 360.
        if (before.size() == 1) {
            before.first()->setFixedSize(w / 2, h / 2);
            before.first()->setFullScreenButtonVisible(true);
        }
    }
    m_flow->addWidget(tile);
    // A tile back from the strip still has this connection, because takeWidgets does not cut it; a
    // second one would run the slot twice per click.
    connect(tile, &ZuVideoItemWidget::sigIsFullScreenShow, this, &ZuMainGridLayout::onTileFullScreen,
        Qt::UniqueConnection);
    m_map.insert(tile->user().userId(), tile);
}

void ZuMainGridLayout::addUser(const Sdk::User &user)
{
    auto *tile = new ZuVideoItemWidget;
    tile->setUser(user);
    bool second;
    {
        QMutexLocker lock(&m_secondLock);
        second = !m_secondUser.isEmpty() && m_secondUser == user.userId();
    }
    // The second user can be known before the tile exists, so a late tile picks up the current
    // mode here.
    if (second)
        tile->setSecondMode(m_secondActive);
    place(tile);
}

void ZuMainGridLayout::removeUser(const Sdk::User &user)
{
    ZuVideoItemWidget *tile = tileOf(user.userId());
    if (!tile)
        return;
    m_map.remove(user.userId()); // no frame reaches it from here on
    m_flow->removeWidget(tile);
    const bool wasFull = tile->isFullScreen();
    tile->release();
    const QList<ZuVideoItemWidget *> rest = tiles();
    // The departing tile had hidden the others and will send no restore signal, so they are shown
    // from here.
    if (wasFull) {
        for (ZuVideoItemWidget *other : rest)
            other->show();
    }
    if (rest.size() == 1) {
        rest.first()->setFullScreenButtonVisible(false);
        rest.first()->setFixedSize(ZuUIHelper::widgetWidth16Ratio9(), ZuUIHelper::widgetHeight16Ratio9());
    }
}

void ZuMainGridLayout::updateUser(const Sdk::User &user)
{
    if (ZuVideoItemWidget *tile = tileOf(user.userId()))
        tile->setUser(user);
}

void ZuMainGridLayout::showFrame(const QString &userId, int width, int height, const QByteArray &frame)
{
    m_map.feed(userId, false, width, height, frame);
}

void ZuMainGridLayout::showSecondFrame(int width, int height, const QByteArray &frame)
{
    QString owner;
    {
        QMutexLocker lock(&m_secondLock);
        owner = m_secondUser;
    }
    // The id was copied out first, so m_secondLock is not held while the map's lock is taken.
    m_map.feed(owner, true, width, height, frame);
}

void ZuMainGridLayout::setSecondUser(const QString &userId)
{
    QMutexLocker lock(&m_secondLock);
    m_secondUser = userId;
}

void ZuMainGridLayout::setSecondActive(bool active)
{
    m_secondActive = active;
    QString owner;
    {
        QMutexLocker lock(&m_secondLock);
        owner = m_secondUser;
    }
    if (ZuVideoItemWidget *tile = tileOf(owner))
        tile->setSecondMode(active);
}

// A tile in full view is the only one shown.
void ZuMainGridLayout::onTileFullScreen(bool show)
{
    auto *source = qobject_cast<ZuVideoItemWidget *>(sender());
    for (ZuVideoItemWidget *tile : tiles()) {
        if (tile != source)
            tile->setVisible(!show);
    }
}

QVector<QWidget *> ZuMainGridLayout::takeWidgets()
{
    QVector<QWidget *> taken;
    const QList<ZuVideoItemWidget *> list = tiles();
    // Walks backwards because addWidgets takes from the end: tiles A, B, C leave as C, B, A and
    // are placed again as A, B, C.
    for (int i = list.size() - 1; i >= 0; --i) {
        ZuVideoItemWidget *tile = list.at(i);
        m_map.remove(tile->user().userId());
        // Leaving full view emits the signal that makes onTileFullScreen show the tiles still in
        // the flow.
        if (tile->isFullScreen())
            tile->setFullScreen(false);
        tile->show();
        taken.append(tile);
        m_flow->removeWidget(tile);
    }
    return taken;
}

void ZuMainGridLayout::addWidgets(QVector<QWidget *> widgets)
{
    while (!widgets.isEmpty()) {
        auto *tile = qobject_cast<ZuVideoItemWidget *>(widgets.takeLast());
        if (!tile)
            continue;
        tile->setBigShow(true);
        place(tile);
    }
}
