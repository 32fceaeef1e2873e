/*
 * Lays an icon, a count badge and a VIP mark over a push button by hand, without a layout. The
 * margin setters only store values, which resizeEvent() applies at the next resize, while texts,
 * styles and visibility change at once. The icon's checked state follows the outer button, and
 * event() swaps its picture on hover when that is switched on.
 */
#include "lficonbutton.h"

#include <QEvent>
#include <QLabel>

LfIconButton::LfIconButton(QWidget *parent)
    : QPushButton(parent)
    , m_icon(new QPushButton(this))
    , m_badge(new QLabel(this))
    , m_vip(new QLabel(this))
{
    setObjectName(QStringLiteral("LfIconButton"));
    m_icon->setCheckable(true);
    // Lets the mouse through, so the outer button gets the clicks and toggles.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->hide();
    m_vip->setFixedSize(20, 20);
    m_vip->setStyleSheet(QStringLiteral("border-image: url(:/res/skin/light/public/btn_vip.png);"));
    m_vip->hide();
    // A side of 16 with the radius of 8 set below makes the badge a full circle.
    m_badge->setFixedSize(int(16 * m_scale), int(16 * m_scale));
    styleBadge(8);
    connect(this, &QPushButton::toggled, m_icon, &QPushButton::setChecked);
}

LfIconButton::~LfIconButton() = default;

void LfIconButton::styleBadge(int radius)
{
    m_badge->setStyleSheet(QStringLiteral("background: #D84B4B;border-radius: %1px;color:#FFFFFF;font-size:%2px;")
                               .arg(int(radius * m_scale))
                               .arg(int(11 * m_scale)));
}

QPushButton *LfIconButton::iconButton() const { return m_icon; }

void LfIconButton::setIconPixmap(const QString &normal, const QString &hover)
{
    m_normalIcon = normal;
    m_hoverIcon = hover;
    // arg() fills the lowest-numbered marker present, so a lone %2 takes the first argument.
    m_icon->setStyleSheet(QStringLiteral("border-image: url(%2);").arg(normal));
}

void LfIconButton::setIconHover(bool hover) { m_iconHover = hover; }

void LfIconButton::setIconObjectName(const QString &name) { m_icon->setObjectName(name); }

void LfIconButton::setIconPos(int x, int y)
{
    m_iconX = x;
    m_iconY = y;
}

void LfIconButton::setRedpoint(bool show)
{
    // Without a count the badge is a plain dot, so a number from an earlier call is cleared.
    m_badge->setText(QString());
    m_badge->setVisible(show);
}

void LfIconButton::setRedpoint(bool show, int count)
{
    // At scale 1 a count of 5 gives a badge 16 wide, 12 gives 20, and 150 shows as 99. Zero is
    // still shown when show is true.
    count = qBound(0, count, 99);
    m_badge->setFixedWidth(int((count < 10 ? 16 : 20) * m_scale));
    m_badge->setText(QString::number(count));
    m_badge->setVisible(show);
}

void LfIconButton::setRedpointMargin(int x, int y)
{
    m_badgeMarginX = x;
    m_badgeMarginY = y;
}

void LfIconButton::setRedpointSize(int w, int h)
{
    m_badge->setFixedSize(w, h);
    // Half the width as radius keeps a square badge round. A later call with a count sets the
    // width again.
    styleBadge(w / 2);
}

void LfIconButton::setVipBtnMargin(int margin) { m_vipMargin = margin; }

void LfIconButton::setVipBtnVisible(bool visible) { m_vip->setVisible(visible); }

bool LfIconButton::event(QEvent *e)
{
    if (m_iconHover) {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverMove)
            m_icon->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(m_hoverIcon));
        else if (e->type() == QEvent::HoverLeave)
            m_icon->setStyleSheet(QStringLiteral("border-image: url(%2);").arg(m_normalIcon));
    }
    // Hover events go on to the base class too, so the button's own hover handling is kept.
    return QPushButton::event(e);
}

void LfIconButton::resizeEvent(QResizeEvent *event)
{
    m_icon->move(m_iconX, (height() - m_icon->height()) / 2);
    m_icon->raise();
    m_icon->show();
    m_vip->move(m_vipMargin, (height() - m_vip->height()) / 2);
    m_vip->raise();
    // With the defaults the badge lands at x = 128 + 20 + 2 = 150 and y = 8, just right of the VIP
    // mark. It is raised last and so lies on top.
    m_badge->move(int(m_badgeMarginX * m_scale + m_vip->width() + 2 * m_scale), int(m_badgeMarginY * m_scale));
    m_badge->raise();
    QWidget::resizeEvent(event);
}
