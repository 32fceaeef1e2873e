/*
 * Pairs user ids with tiles under one lock, which feed keeps until the tile has taken the frame,
 * so once remove returns no frame is still being handed to that tile through the map.
 */
#include "meetingtilemap.h"

#include "zuvideoitemwidget.h"

#include <QMutexLocker>

void MeetingTileMap::insert(const QString &userId, ZuVideoItemWidget *tile)
{
    QMutexLocker lock(&m_lock);
    m_tiles.insert(userId, tile);
}

void MeetingTileMap::remove(const QString &userId)
{
    QMutexLocker lock(&m_lock);
    m_tiles.remove(userId);
}

bool MeetingTileMap::feed(
    const QString &userId, bool secondStream, int width, int height, const QByteArray &frame) const
{
    QMutexLocker lock(&m_lock);
    ZuVideoItemWidget *tile = m_tiles.value(userId);
    if (!tile)
        return false;
    if (secondStream)
        tile->setSecondYuvData(width, height, frame);
    else
        tile->setYuvData(width, height, frame);
    return true;
}
