#include "zuvideoglayout.h"

#include "videocontrol.h"
#include "zuvideoitemwidget.h"

#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zuuihelper.h"

#include <QBoxLayout>
#include <QSpacerItem>

namespace {
const QString kTopic = QStringLiteral("org/chengling/ZuRemote/videoLayout");
const char *const kValueZ = "valueZ";
constexpr int kSecondSlot = Content_Video;

int itemW() { return ZuUIHelper::videoItemWidth(); }
int itemH() { return ZuUIHelper::videoItemHeight(); }
int areaW() { return ZuUIHelper::widgetWidth16Ratio9(); }
int areaH() { return ZuUIHelper::widgetHeight16Ratio9(); }
} // namespace

ZuVideoGLayout::ZuVideoGLayout(bool isTeacher, QWidget *parent)
    : QGridLayout(parent)
    , m_teacher(isTeacher)
{
    initUI();
    initConnect();
}

// The tiles belong to the video widget, the second page to the content area.
ZuVideoGLayout::~ZuVideoGLayout() { m_tiles.clear(); }

void ZuVideoGLayout::initUI()
{
    setContentsMargins(0, 0, 0, 0);
    m_stripBox = new QBoxLayout(QBoxLayout::LeftToRight);
    m_stripBox->setContentsMargins(0, 0, 0, 0);
    m_stripBox->setSpacing(0);
    m_spacerA = new QSpacerItem(itemW(), itemH(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_spacerB = new QSpacerItem(itemW(), itemH(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_stripBox->addItem(m_spacerA);
    m_stripBox->addItem(m_spacerB);
    addLayout(m_stripBox, 0, 0, Qt::AlignTop);

    m_secondPage = new QWidget;
    m_secondTile = new ZuVideoItemWidget;
    m_secondTile->setIsMovableResize(false);
    m_secondTile->setUserInfoVisible(false);
    m_secondBox = new QBoxLayout(QBoxLayout::TopToBottom);
    m_secondBox->setContentsMargins(0, 0, 0, 0);
    m_secondBox->setSpacing(0);
    m_secondBox->addStretch();
    m_secondBox->addWidget(m_secondTile, 0, Qt::AlignCenter);
    updateSecondVideoSize(m_kind);
    m_secondPage->setLayout(m_secondBox);
    ZuRoomMainControl::getInstance()->addContentWidget(m_secondPage, Content_Video);
}

void ZuVideoGLayout::initConnect()
{
    VideoControl *control = VideoControl::getInstance();
    connect(control, &VideoControl::userAdd, this, &ZuVideoGLayout::onUserAdd);
    connect(control, &VideoControl::userRemove, this, &ZuVideoGLayout::removeVideo);
    connect(control, &VideoControl::userUpdate, this, &ZuVideoGLayout::onUserUpdate);
    connect(control, &VideoControl::dataChanged, this, &ZuVideoGLayout::onDataChanged);
    connect(control, &VideoControl::secondAdd, this, &ZuVideoGLayout::onSecondAdd);
    connect(control, &VideoControl::secondRemove, this, &ZuVideoGLayout::onSecondRemove);
    connect(control, &VideoControl::secondYuv, this, &ZuVideoGLayout::onSecondYuv);
}

ZuVideoItemWidget *ZuVideoGLayout::tileOf(const Sdk::User &user) const
{
    for (ZuVideoItemWidget *tile : m_tiles) {
        if (tile->user() == user)
            return tile;
    }
    return nullptr;
}

ZuVideoItemWidget *ZuVideoGLayout::tileOf(const QString &userId) const
{
    for (ZuVideoItemWidget *tile : m_tiles) {
        if (tile->user().userId() == userId)
            return tile;
    }
    return nullptr;
}

bool ZuVideoGLayout::isInStrip(QWidget *tile) const { return m_stripBox->indexOf(tile) >= 0; }

void ZuVideoGLayout::addVideo(const Sdk::User &user)
{
    if (m_stripBox->count() < 2)
        return;
    auto *tile = new ZuVideoItemWidget(ZuRoomMainControl::getInstance()->videoWidget());
    tile->setMovable(m_teacher);
    tile->setIsMovableResize(m_teacher);
    tile->setUser(user);
    tile->setProperty(kValueZ, -1);
    tile->setVisible(m_videoVisible);
    tile->setMovableRect(QRect(0, 0, areaW(), areaH()));
    connect(tile, &ZuMovableResizeWidget::sigFirstMove, this, &ZuVideoGLayout::onFirstMove);
    m_tiles.append(tile);
    m_stripBox->insertWidget(1, tile);
}

void ZuVideoGLayout::removeVideo(const Sdk::User &user)
{
    ZuVideoItemWidget *tile = tileOf(user);
    if (!tile)
        return;
    m_tiles.removeOne(tile);
    tile->release();
}

void ZuVideoGLayout::onUserAdd(const Sdk::User &user)
{
    if (ZuVideoItemWidget *tile = tileOf(user))
        tile->setUser(user);
    else
        addVideo(user);
}

void ZuVideoGLayout::onUserUpdate(const Sdk::User &user)
{
    if (ZuVideoItemWidget *tile = tileOf(user))
        tile->setUser(user);
}

void ZuVideoGLayout::onDataChanged(const QString &userId, int width, int height, const QByteArray &arr)
{
    if (ZuVideoItemWidget *tile = tileOf(userId))
        tile->setYuvData(width, height, arr);
}

void ZuVideoGLayout::onSecondAdd(const QString &userId, const QString &userName)
{
    ZuMainController::getInstance()->sendCtkMsg(kTopic,
        { { QStringLiteral("title"), QStringLiteral("secondAdd") }, { QStringLiteral("userId"), userId },
            { QStringLiteral("userName"), userName } });
    ZuRoomMainControl::getInstance()->setCurrentContentWidget(Content_Video);
}

void ZuVideoGLayout::onSecondRemove()
{
    ZuMainController::getInstance()->sendCtkMsg(
        kTopic, { { QStringLiteral("title"), QStringLiteral("secondRemove") } });
    ZuRoomMainControl::getInstance()->setCurrentContentWidget(Content_Main);
}

void ZuVideoGLayout::onSecondYuv(int width, int height, const QByteArray &arr)
{
    m_secondTile->setYuvData(width, height, arr);
}

// The first move of a drag takes a strip tile out of the strip; it stays where it is, floating.
void ZuVideoGLayout::onFirstMove()
{
    auto *tile = qobject_cast<ZuVideoItemWidget *>(sender());
    m_detachedByDrag = false;
    if (!tile || !isInStrip(tile))
        return;
    m_stripBox->removeWidget(tile);
    m_detachedByDrag = true;
}

// A tile put back takes the strip's visibility: the plug-in hides or shows the strip before it
// restores, so a floating tile put back into a collapsed strip would stay shown in it otherwise.
void ZuVideoGLayout::putBack(ZuVideoItemWidget *tile)
{
    tile->setFixedSize(itemW(), itemH());
    tile->setBigShow(false);
    m_stripBox->insertWidget(m_stripBox->count() - 1, tile);
    tile->setVisible(m_videoVisible && m_kind != 3);
}

void ZuVideoGLayout::sizeSpacers(int w, int h, QSizePolicy::Policy hPolicy, QSizePolicy::Policy vPolicy)
{
    m_spacerA->changeSize(w, h, hPolicy, vPolicy);
    m_spacerB->changeSize(w, h, hPolicy, vPolicy);
    m_stripBox->invalidate();
}

void ZuVideoGLayout::setLayoutType(int kind, bool restore)
{
    m_kind = kind;
    if (kind == 0) {
        m_stripBox->setDirection(QBoxLayout::LeftToRight);
        m_stripAlignment = Qt::AlignTop;
        setAlignment(m_stripBox, m_stripAlignment);
        sizeSpacers(itemW(), itemH(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    } else if (kind == 1 || kind == 2) {
        m_stripBox->setDirection(QBoxLayout::TopToBottom);
        m_stripAlignment = kind == 1 ? Qt::AlignRight : Qt::AlignLeft;
        setAlignment(m_stripBox, m_stripAlignment);
        sizeSpacers(itemW(), itemH(), QSizePolicy::Minimum, QSizePolicy::Expanding);
    } else if (kind == 3) {
        for (ZuVideoItemWidget *tile : qAsConst(m_tiles))
            tile->hide();
    }
    for (ZuVideoItemWidget *tile : qAsConst(m_tiles)) {
        tile->setButtonDirection(kind);
        if (restore && !isInStrip(tile))
            putBack(tile);
    }
    updateSecondVideoSize(m_kind);
}

void ZuVideoGLayout::setVideoVisible(bool visible)
{
    m_videoVisible = visible;
    const bool across = m_stripBox->direction() == QBoxLayout::LeftToRight;
    for (int i = 0; i < m_stripBox->count(); ++i) {
        if (QWidget *widget = m_stripBox->itemAt(i)->widget())
            widget->setVisible(visible);
    }
    if (visible && across)
        sizeSpacers(itemW(), itemH(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    else if (visible)
        sizeSpacers(itemW(), itemH(), QSizePolicy::Minimum, QSizePolicy::Expanding);
    else if (across)
        sizeSpacers(itemW(), 0, QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        sizeSpacers(0, itemH(), QSizePolicy::Fixed, QSizePolicy::Expanding);
    if (visible)
        updateSecondVideoSize(m_kind);
    else if (m_secondTile)
        m_secondTile->setFixedSize(areaW(), areaH());
}

void ZuVideoGLayout::updateSecondVideoSize(int kind)
{
    if (!m_secondBox || !m_secondTile)
        return;
    const int w = areaW();
    const int h = areaH();
    QSize box(w, h);
    if (kind == 0) {
        m_secondBox->setDirection(QBoxLayout::TopToBottom);
        box = QSize(w, h - itemH());
    } else if (kind == 1 || kind == 2) {
        m_secondBox->setDirection(kind == 1 ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
        box = QSize(w - itemW(), h);
    } else {
        m_secondTile->setFixedSize(w, h);
        return;
    }
    m_secondTile->setFixedSize(QSize(16, 9).scaled(box, Qt::KeepAspectRatio));
}
