/*
 * Shows the tiles in a centred row and lets a button fold that row away. append puts a tile in
 * both the row and the tile map, and removeUser and takeWidgets take it out of both, so GUI code
 * walks the row while frames look only in the map. setStripVisible shows or hides the strip as a
 * whole, whereas a click on the button folds just the row and its separator and reports the result
 * through sigBGWidgetIsVisible.
 */
#include "zusharevlayout.h"

#include "zuvideoitemwidget.h"

#include "zuimagebutton.h"
#include "zuuihelper.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>

ZuShareVLayout::ZuShareVLayout() { initUI(); }

ZuShareVLayout::~ZuShareVLayout() = default;

void ZuShareVLayout::initUI()
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(9);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    m_background = new QWidget;
    m_background->setObjectName(QStringLiteral("WidgetBG"));
    m_background->setAttribute(Qt::WA_StyledBackground);
    m_background->setFixedHeight(ZuUIHelper::videoItemHeight());
    m_background->setStyleSheet(QStringLiteral("QWidget#WidgetBG{background: #662B5669;}"));
    auto *row = new QHBoxLayout(m_background);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    // Tiles get a box of their own between the two stretches, so tiles() need not step over the
    // spacers. Their parent becomes m_background, and hiding that hides them all.
    m_tileBox = new QHBoxLayout;
    m_tileBox->setContentsMargins(0, 0, 0, 0);
    m_tileBox->setSpacing(0);
    row->addLayout(m_tileBox);
    row->addStretch();
    m_separator = new QLabel;
    m_separator->setStyleSheet(QStringLiteral("background: #385C6C"));
    m_separator->setFixedHeight(1);
    inner->addWidget(m_background);
    inner->addWidget(m_separator);
    addLayout(inner);
    m_collapseButton = new ZuImageButton(QStringLiteral(":/images/up"));
    m_collapseButton->setObjectName(QStringLiteral("ButtonCollapse"));
    addWidget(m_collapseButton, 0, Qt::AlignHCenter);
    // Takes up the spare height below, keeping the strip at the top.
    addStretch();
    qDebug() << "ZuShareVLayout::initUI" << ZuUIHelper::videoItemHeight();
    connect(m_collapseButton, &QPushButton::clicked, this, &ZuShareVLayout::onCollapseClicked);
}

void ZuShareVLayout::setStripVisible(bool visible)
{
    m_background->setVisible(visible);
    m_separator->setVisible(visible);
    m_collapseButton->setVisible(m_collapseAllowed && visible);
    // A strip folded earlier comes back unfolded, so the arrow has to be reset as well. No signal
    // is sent from here.
    m_collapseButton->setImagePath(QStringLiteral(":/images/up"), QStringLiteral("svg"));
}

void ZuShareVLayout::onCollapseClicked()
{
    // The row's own visibility serves as the folded state; the button stays shown, as it is the
    // way back.
    const bool show = !m_background->isVisible();
    m_background->setVisible(show);
    m_separator->setVisible(show);
    m_collapseButton->setImagePath(show ? QStringLiteral(":/images/up") : QStringLiteral(":/images/down"),
        QStringLiteral("svg"));
    emit sigBGWidgetIsVisible(show);
}

QList<ZuVideoItemWidget *> ZuShareVLayout::tiles() const
{
    QList<ZuVideoItemWidget *> list;
    for (int i = 0; i < m_tileBox->count(); ++i) {
        if (auto *tile = qobject_cast<ZuVideoItemWidget *>(m_tileBox->itemAt(i)->widget()))
            list << tile;
    }
    return list;
}

ZuVideoItemWidget *ZuShareVLayout::tileOf(const QString &userId) const
{
    for (ZuVideoItemWidget *tile : tiles()) {
        if (tile->user().userId() == userId)
            return tile;
    }
    return nullptr;
}

void ZuShareVLayout::append(ZuVideoItemWidget *tile)
{
    tile->setFullScreenButtonVisible(false);
    tile->setFixedSize(ZuUIHelper::videoItemWidth(), ZuUIHelper::videoItemHeight());
    m_tileBox->addWidget(tile);
    // The map key is the tile's user id, so setUser must come before append. Mapping last means
    // frames arrive only when the tile is sized and in the row.
    m_map.insert(tile->user().userId(), tile);
}

// A tile made here keeps the big look a tile starts with; only tiles moved in get the small one.
void ZuShareVLayout::addUser(const Sdk::User &user)
{
    auto *tile = new ZuVideoItemWidget;
    tile->setUser(user);
    append(tile);
}

void ZuShareVLayout::addWidgets(QVector<QWidget *> widgets)
{
    while (!widgets.isEmpty()) {
        auto *tile = qobject_cast<ZuVideoItemWidget *>(widgets.takeLast());
        if (!tile)
            continue;
        tile->setBigShow(false);
        append(tile);
    }
}

QVector<QWidget *> ZuShareVLayout::takeWidgets()
{
    QVector<QWidget *> taken;
    const QList<ZuVideoItemWidget *> list = tiles();
    // Backwards, to match a receiver that takes from the end: a row A, B is returned as B, A, and
    // the grid places A first again.
    for (int i = list.size() - 1; i >= 0; --i) {
        m_map.remove(list.at(i)->user().userId());
        m_tileBox->removeWidget(list.at(i));
        taken.append(list.at(i));
    }
    return taken;
}

void ZuShareVLayout::removeUser(const Sdk::User &user)
{
    ZuVideoItemWidget *tile = tileOf(user.userId());
    if (!tile)
        return;
    // Unmapping waits for a frame being fed to finish; only then is the tile taken out and
    // released.
    m_map.remove(user.userId());
    m_tileBox->removeWidget(tile);
    tile->release();
}

void ZuShareVLayout::updateUser(const Sdk::User &user)
{
    if (ZuVideoItemWidget *tile = tileOf(user.userId()))
        tile->setUser(user);
}

void ZuShareVLayout::showFrame(const QString &userId, int width, int height, const QByteArray &frame)
{
    m_map.feed(userId, false, width, height, frame);
}
