#pragma once

// Routes the meeting model's signals to the layout in use for one room entry: the grid normally, the
// share strip while the local desktop is shared, and moves the tiles between the two. GUI thread,
// except the two frame handlers, which run on the model's frame thread and read the share mode
// (atomic) and the layouts' guarded tile maps.

#include <QObject>

#include <atomic>

class ZuMainGridLayout;
class ZuShareVLayout;

class MeetingRoute : public QObject
{
    Q_OBJECT
public:
    // The layouts belong to the room window; they outlive the route's connections.
    MeetingRoute(ZuMainGridLayout *grid, ZuShareVLayout *strip, QObject *parent = nullptr);
    ~MeetingRoute() override;

    void connectModel();
    void disconnectModel();
    // Tiles from the grid to the strip (true) or back, with the strip shown or hidden.
    void moveTiles(bool toStrip);
    bool isShareMode() const { return m_shareMode.load(); }

private:
    ZuMainGridLayout *m_grid;
    ZuShareVLayout *m_strip;
    std::atomic<bool> m_shareMode { false };
};
