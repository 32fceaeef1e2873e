#pragma once

// The video layout service: another plug-in places a video widget of its own into the classroom's
// video area, or takes it away, by id. Each call becomes an event on "org/chengling/ZuRemote/videoLayout"
// ("addVideo" with "videoWidget" as a QWidget* variant and "videoId"; "removeVideo" with "videoId").

#include <QObject>
#include <QString>

class QWidget;

class ZuVideoLayoutService
{
public:
    virtual ~ZuVideoLayoutService() = default;
    virtual void addVideo(QWidget *widget, const QString &videoId) = 0;
    virtual void removeVideo(const QString &videoId) = 0;
};

#define ZuVideoLayoutService_iid "org.zu.service.board.ZuVideoLayoutService"
Q_DECLARE_INTERFACE(ZuVideoLayoutService, ZuVideoLayoutService_iid)
