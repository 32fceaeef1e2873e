#pragma once

// The tiles of the classroom layout: the shown users' tiles in a strip along one edge of the room
// window's video area (kind 0 top, 1 right, 2 left, 3 none), and the content page of a member's second
// video stream. Tiles are children of the room window's video widget, not of this layout; they stand
// in the strip box between two spacers, the newest first, or float over the board. Driven by
// VideoControl's signals (frames arrive queued from the frame thread) and by the plug-in entry's layout
// switching. GUI thread only.

#include "sdkuser.h"

#include <QGridLayout>
#include <QList>

class QBoxLayout;
class QSpacerItem;
class ZuVideoItemWidget;

class ZuVideoGLayout : public QGridLayout
{
    Q_OBJECT
public:
    ZuVideoGLayout(bool isTeacher, QWidget *parent = nullptr);
    ~ZuVideoGLayout() override;

    void addVideo(const Sdk::User &user);
    void removeVideo(const Sdk::User &user);
    // Restore puts every floating tile back at the end of the strip.
    void setLayoutType(int kind, bool restore);
    // Shows or hides the strip's tiles; a hidden strip keeps its length and collapses across.
    void setVideoVisible(bool visible);
    void updateSecondVideoSize(int kind);

    // For the plug-in entry and its tests.
    int layoutType() const { return m_kind; }
    QList<ZuVideoItemWidget *> tiles() const { return m_tiles; }
    bool isInStrip(QWidget *tile) const;
    qint64 topNumber() const { return m_topNumber; }
    QWidget *secondPage() const { return m_secondPage; }
    ZuVideoItemWidget *secondTile() const { return m_secondTile; }

private:
    void initUI();
    void initConnect();
    ZuVideoItemWidget *tileOf(const Sdk::User &user) const;
    ZuVideoItemWidget *tileOf(const QString &userId) const;
    void onUserAdd(const Sdk::User &user);
    void onUserUpdate(const Sdk::User &user);
    void onDataChanged(const QString &userId, int width, int height, const QByteArray &arr);
    void onSecondAdd(const QString &userId, const QString &userName);
    void onSecondRemove();
    void onSecondYuv(int width, int height, const QByteArray &arr);
    void onFirstMove();
    void onMouseRelease();
    void onVideoChanged(
        const QString &id, int action, int parentWidth, int parentHeight, int x, int y, int width, int height, int z);
    void placeReleased(ZuVideoItemWidget *tile);
    bool dropIntoStrip(ZuVideoItemWidget *tile, bool *stripUsable);
    QRect bandRect() const;
    void pushOffBand(ZuVideoItemWidget *tile);
    void enlarge(ZuVideoItemWidget *tile, const QRect &geometry);
    void detach(ZuVideoItemWidget *tile);
    void select(ZuVideoItemWidget *tile);
    void raiseNumber(ZuVideoItemWidget *tile);
    void report(int action, ZuVideoItemWidget *tile, const QRect &geometry, qint64 z);
    void putBack(ZuVideoItemWidget *tile);
    void sizeSpacers(int w, int h, QSizePolicy::Policy hPolicy, QSizePolicy::Policy vPolicy);

    QBoxLayout *m_stripBox = nullptr;
    QList<ZuVideoItemWidget *> m_tiles;
    Qt::Alignment m_stripAlignment = Qt::AlignTop;
    bool m_detachedByDrag = false;
    QSpacerItem *m_spacerA = nullptr;
    QSpacerItem *m_spacerB = nullptr;
    ZuVideoItemWidget *m_secondTile = nullptr;
    QWidget *m_secondPage = nullptr;
    QBoxLayout *m_secondBox = nullptr;
    int m_kind = 0;
    bool m_teacher = false;
    qint64 m_topNumber = 0;
    bool m_videoVisible = true;
};
