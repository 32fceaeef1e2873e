/*
 * Lays out the top band and runs its collapse arrow. Background and separator sit in an inner box
 * without spacing and are shown and hidden together, so the arrow below moves up when they
 * collapse. A click flips the band and reports it; setBGWidgetVisible and setActive change it
 * without a signal. The arrow shows only while both m_teacher and m_active hold.
 */
#include "zumainvlayout.h"

#include "zuimagebutton.h"
#include "zuroommaincontrol.h"
#include "zuuihelper.h"

#include <QLabel>

namespace {
const QString kSvg = QStringLiteral("svg");
const QString kUp = QStringLiteral(":/images/up");
const QString kDown = QStringLiteral(":/images/down");
} // namespace

ZuMainVLayout::ZuMainVLayout(QWidget *parent)
    : QVBoxLayout(parent)
{
    initUI();
    connect(m_arrow, &QPushButton::clicked, this, &ZuMainVLayout::onArrowClicked);
}

ZuMainVLayout::~ZuMainVLayout() = default;

void ZuMainVLayout::initUI()
{
    QWidget *video = ZuRoomMainControl::getInstance()->videoWidget();
    setContentsMargins(0, 0, 0, 0);
    setSpacing(9);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    m_background = new QWidget(video);
    m_background->setObjectName(QStringLiteral("WidgetBG"));
    m_background->setAttribute(Qt::WA_StyledBackground);
    m_background->setFixedHeight(ZuUIHelper::videoItemHeight());
    m_background->setStyleSheet(QStringLiteral("QWidget#WidgetBG{background: #662B5669;}"));
    m_separator = new QLabel(video);
    m_separator->setStyleSheet(QStringLiteral("background: #385C6C"));
    m_separator->setFixedHeight(1);
    // The inner box keeps the separator tight against the background; the outer spacing of 9
    // applies only between this pair and the arrow.
    inner->addWidget(m_background);
    inner->addWidget(m_separator);
    m_arrow = new ZuImageButton(QString(), video);
    m_arrow->setImagePath(kUp, kSvg);
    addLayout(inner);
    addWidget(m_arrow, 0, Qt::AlignHCenter);
    addStretch();
    updateArrowVisible();
}

QSize ZuMainVLayout::bgWidgetSize() const
{
    // The heights are added by hand because the separator is a widget of its own: a background 90
    // high gives 91. The sizes are those of the last layout pass and are not reset when the band
    // is hidden.
    const QSize size = m_background->size();
    return QSize(size.width(), size.height() + m_separator->height());
}

void ZuMainVLayout::setBGWidgetVisible(bool visible)
{
    m_background->setVisible(visible);
    m_separator->setVisible(visible);
    m_arrow->setImagePath(visible ? kUp : kDown, kSvg);
}

void ZuMainVLayout::setIsTeacher(bool teacher)
{
    m_teacher = teacher;
    updateArrowVisible();
}

void ZuMainVLayout::setActive(bool active)
{
    m_active = active;
    m_background->setVisible(active);
    m_separator->setVisible(active);
    updateArrowVisible();
    // The band has just been shown in full or hidden with its arrow, so an image left from an
    // earlier collapse must not survive.
    m_arrow->setImagePath(kUp, kSvg);
}

void ZuMainVLayout::onArrowClicked()
{
    // Asks for the explicit hidden flag, which does not depend on whether the window is on screen.
    const bool visible = m_background->isHidden();
    setBGWidgetVisible(visible);
    emit sigBGWidgetIsVisible(visible);
}

void ZuMainVLayout::updateArrowVisible() { m_arrow->setVisible(m_teacher && m_active); }
