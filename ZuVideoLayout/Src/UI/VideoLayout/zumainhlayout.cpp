/*
 * Lays out the side band and runs its collapse arrow. A click flips the band and reports the new
 * state, while setBGWidgetVisible makes the same change silently, so a state that comes from
 * outside is not echoed back. The arrow shows only while both m_teacher and m_active hold, and
 * each setter of the two re-evaluates that.
 */
#include "zumainhlayout.h"

#include "zuimagebutton.h"
#include "zuroommaincontrol.h"
#include "zuuihelper.h"

namespace {
const QString kSvg = QStringLiteral("svg");
const QString kLeft = QStringLiteral(":/images/left");
const QString kRight = QStringLiteral(":/images/right");
} // namespace

ZuMainHLayout::ZuMainHLayout(QWidget *parent)
    : QHBoxLayout(parent)
{
    QWidget *video = ZuRoomMainControl::getInstance()->videoWidget();
    setContentsMargins(0, 0, 0, 0);
    setSpacing(9);
    m_arrow = new ZuImageButton(QString(), video);
    m_arrow->setImagePath(kRight, kSvg);
    m_background = new QWidget(video);
    m_background->setObjectName(QStringLiteral("WidgetBG"));
    m_background->setAttribute(Qt::WA_StyledBackground);
    m_background->setFixedWidth(ZuUIHelper::videoItemWidth());
    m_background->setStyleSheet(QStringLiteral("QWidget#WidgetBG{background: #662B5669;}"));
    // The stretch comes first and takes the spare width, which pushes arrow and background to the
    // far end; reversing the direction mirrors all three.
    addStretch();
    addWidget(m_arrow);
    addWidget(m_background);
    updateArrowVisible();
    connect(m_arrow, &QPushButton::clicked, this, &ZuMainHLayout::onArrowClicked);
}

ZuMainHLayout::~ZuMainHLayout() = default;

QSize ZuMainHLayout::bgWidgetSize() const { return m_background->size(); }

void ZuMainHLayout::setBGWidgetVisible(bool visible)
{
    m_background->setVisible(visible);
    setArrowFor(visible);
}

void ZuMainHLayout::setIsTeacher(bool teacher)
{
    m_teacher = teacher;
    updateArrowVisible();
}

void ZuMainHLayout::setActive(bool active)
{
    m_active = active;
    m_background->setVisible(active);
    updateArrowVisible();
}

void ZuMainHLayout::setLayoutDirection(int side)
{
    // These are the images for a shown band. 0 and 1 are also the values of LeftToRight and
    // RightToLeft, hence the plain cast below.
    if (side == 0)
        m_arrow->setImagePath(kRight, kSvg);
    else if (side == 1)
        m_arrow->setImagePath(kLeft, kSvg);
    setDirection(QBoxLayout::Direction(side));
}

void ZuMainHLayout::onArrowClicked()
{
    // isHidden tells whether the band itself was hidden, even while the window around it is not on
    // screen; isVisible would be false there.
    const bool visible = m_background->isHidden();
    setBGWidgetVisible(visible);
    emit sigBGWidgetIsVisible(visible);
}

// A shown band points its arrow outwards (towards its edge), a collapsed one inwards.
void ZuMainHLayout::setArrowFor(bool visible)
{
    // Equal flags give the right arrow: band at the right and shown, or at the left and collapsed.
    // The two mixed cases give the left arrow.
    const bool atRight = direction() == QBoxLayout::LeftToRight;
    m_arrow->setImagePath(atRight == visible ? kRight : kLeft, kSvg);
}

void ZuMainHLayout::updateArrowVisible() { m_arrow->setVisible(m_teacher && m_active); }
