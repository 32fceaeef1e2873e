/*
 * Passes the model's signals to the layout that holds the tiles: the strip while m_shareMode is
 * set, otherwise the grid. connectModel makes the connections, and moveTiles carries the widgets
 * from one layout to the other with the model disconnected meanwhile. The two frame connections
 * are direct, so their lambdas run on the thread that emits the frame.
 */
#include "meetingroute.h"

#include "meetingcontrol.h"
#include "zumaingridlayout.h"
#include "zusharevlayout.h"

#include "zumaincontroller.h"

#include <QDebug>

namespace {

const QString kMeetingTopic = QStringLiteral("org/chengling/ZuRemote/VideoMeeting");

} // namespace

MeetingRoute::MeetingRoute(ZuMainGridLayout *grid, ZuShareVLayout *strip, QObject *parent)
    : QObject(parent)
    , m_grid(grid)
    , m_strip(strip)
{
}

MeetingRoute::~MeetingRoute() = default;

// Removes every connection from the model to this object. It works because each connect in
// connectModel names this object as its context; one made without it would survive and run twice
// after the next connectModel.
void MeetingRoute::disconnectModel() { MeetingControl::getInstance()->disconnect(this); }

void MeetingRoute::connectModel()
{
    MeetingControl *model = MeetingControl::getInstance();
    // The frame lambdas use these copies, so on the delivering thread they do not read m_grid or
    // m_strip.
    ZuMainGridLayout *grid = m_grid;
    ZuShareVLayout *strip = m_strip;
    connect(model, &MeetingControl::userAdd, this, [this](const Sdk::User &user) {
        qDebug() << "userAdd" << m_shareMode.load();
        if (m_shareMode)
            m_strip->addUser(user);
        else
            m_grid->addUser(user);
    });
    connect(model, &MeetingControl::userRemove, this, [this](const Sdk::User &user) {
        if (m_shareMode)
            m_strip->removeUser(user);
        else
            m_grid->removeUser(user);
    });
    connect(model, &MeetingControl::userUpdate, this, [this](const Sdk::User &user) {
        if (m_shareMode)
            m_strip->updateUser(user);
        else
            m_grid->updateUser(user);
    });
    connect(
        model, &MeetingControl::dataChanged, this,
        [this, grid, strip](const QString &userId, int width, int height, const QByteArray &frame) {
            if (m_shareMode)
                strip->showFrame(userId, width, height, frame);
            else
                grid->showFrame(userId, width, height, frame);
        },
        Qt::DirectConnection);
    connect(model, &MeetingControl::secondAdd, this, [grid](const QString &userId, const QString &userName) {
        qDebug() << "MeetingControl::secondAdd";
        grid->setSecondUser(userId);
        grid->setSecondActive(true);
        ZuMainController::getInstance()->sendCtkMsg(kMeetingTopic,
            { { QStringLiteral("title"), QStringLiteral("secondAdd") }, { QStringLiteral("userId"), userId },
                { QStringLiteral("userName"), userName } });
    });
    connect(model, &MeetingControl::secondRemove, this, [grid] {
        qDebug() << "MeetingControl::secondRemove";
        grid->setSecondActive(false);
        ZuMainController::getInstance()->sendCtkMsg(
            kMeetingTopic, { { QStringLiteral("title"), QStringLiteral("secondRemove") } });
    });
    // Second-stream frames go to the grid in either mode: in the strip they find no tile.
    connect(
        model, &MeetingControl::secondYuv, this,
        [grid](int width, int height, const QByteArray &frame) { grid->showSecondFrame(width, height, frame); },
        Qt::DirectConnection);
}

void MeetingRoute::moveTiles(bool toStrip)
{
    // Comes first so that no user or frame is routed while the widgets are in neither layout; what
    // the model emits in between is dropped, not queued.
    disconnectModel();
    if (toStrip)
        m_strip->addWidgets(m_grid->takeWidgets());
    else
        m_grid->addWidgets(m_strip->takeWidgets());
    connectModel();
    m_strip->setStripVisible(toStrip);
    m_shareMode = toStrip;
}
