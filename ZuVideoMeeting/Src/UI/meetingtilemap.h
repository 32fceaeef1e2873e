#pragma once

// The tiles of one meeting layout by user id, for the frame path. The GUI thread inserts and removes;
// the thread that delivers frames feeds a tile while holding the lock, so a tile that is being removed
// is either fed whole before removal or not found at all.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

class ZuVideoItemWidget;

class MeetingTileMap
{
public:
    void insert(const QString &userId, ZuVideoItemWidget *tile);
    void remove(const QString &userId);
    // False when no tile of that user is mapped (the frame is dropped).
    bool feed(const QString &userId, bool secondStream, int width, int height, const QByteArray &frame) const;

private:
    mutable QMutex m_lock;
    QHash<QString, ZuVideoItemWidget *> m_tiles;
};
