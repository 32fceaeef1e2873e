#pragma once

// The meeting's normal view: a centred flow of one full-size tile or up to four quarter-size tiles in
// the room window's main area. GUI thread, except showFrame and showSecondFrame, which run on the
// thread that delivers frames and find their tile through the guarded tile map.

#include "meetingtilemap.h"

#include "sdkuser.h"

#include <QGridLayout>
#include <QVector>

class ZuFlowLayout;
class ZuVideoItemWidget;

class ZuMainGridLayout : public QGridLayout
{
    Q_OBJECT
public:
    ZuMainGridLayout();
    ~ZuMainGridLayout() override;

    void addUser(const Sdk::User &user);
    void removeUser(const Sdk::User &user);
    void updateUser(const Sdk::User &user);
    void showFrame(const QString &userId, int width, int height, const QByteArray &frame);
    void showSecondFrame(int width, int height, const QByteArray &frame);
    void setSecondUser(const QString &userId);
    void setSecondActive(bool active);
    QVector<QWidget *> takeWidgets();
    void addWidgets(QVector<QWidget *> widgets);

    QList<ZuVideoItemWidget *> tiles() const;

private:
    void place(ZuVideoItemWidget *tile);
    void onTileFullScreen(bool show);
    ZuVideoItemWidget *tileOf(const QString &userId) const;

    ZuFlowLayout *m_flow = nullptr;
    bool m_secondActive = false;
    QString m_secondUser; // under m_secondLock: the frame path reads it
    mutable QMutex m_secondLock;
    MeetingTileMap m_map;
};
