#pragma once

// The meeting plug-in's service object. Each room entry (initContext) builds the grid, the share strip
// and the three page controls and hands them to the room window, which owns them from then on; the
// model's signals are routed to the layout in use. GUI thread, except the two frame handlers (direct
// from the model's frame thread, reading the share mode) and handleEvent (the event admin's thread),
// which only queues its work.

#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"

#include <QObject>

#include <atomic>

class QLabel;
class QPushButton;
class MeetingRoute;
class ZuMainGridLayout;
class ZuShareVLayout;
class ZuToolAction;
class ctkPluginContext;

class ZuVideoMeetingImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    explicit ZuVideoMeetingImpl(ctkPluginContext *context, QObject *parent = nullptr);
    ~ZuVideoMeetingImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

public slots:
    void remoteData(int type, const QString &id, const QString &data);
    void onPageLast();
    void onPageNext();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initUI();
    void initConnect();
    void moveTiles(bool toStrip);
    void onPageChanged(int cur, int max);
    void onPageEnabled(bool enabled);
    void startPaging(bool next);

    ctkPluginContext *m_context = nullptr;
    ZuMainGridLayout *m_grid = nullptr;
    ZuShareVLayout *m_strip = nullptr;
    MeetingRoute *m_route = nullptr;
    bool m_master = true;
    std::atomic<bool> m_shareMode { false };
    ZuToolAction *m_previous = nullptr;
    ZuToolAction *m_next = nullptr;
    QPushButton *m_pageButton = nullptr;
    QLabel *m_pageLabel = nullptr;
    int m_lastPage = 1;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_pressed = false;
    int m_currentPage = 1;
    std::atomic<bool> m_active { false };
    bool m_busy = false;
};
