/*
 * Passes the outer button's checked state on to two children, the icon and the marker, through the
 * toggled signal. There is no layout; resizeEvent() places both.
 */
#include "iconbutton.h"

#include <QLabel>

IconButton::IconButton(QWidget *parent)
    : QPushButton(parent)
    , m_icon(new QPushButton(this))
    , m_marker(new QLabel(this))
{
    m_icon->setCheckable(true);
    // Clicks on the icon go through to the outer button, which does the toggling.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_marker->setStyleSheet(QStringLiteral("border:none;image: url(:/ZuUIFramework/res/img/img_left.svg);"));
    setCheckable(true);
    // toggled is not emitted for the starting state, so the marker is set here.
    m_marker->setVisible(isChecked());
    connect(this, &QPushButton::toggled, this, [this](bool checked) {
        m_icon->setChecked(checked);
        m_marker->setVisible(checked);
    });
}

IconButton::~IconButton() = default;

QPushButton *IconButton::iconButton() const { return m_icon; }

void IconButton::setIconSize(const QSize &size) { m_iconSize = size; }

void IconButton::setIconSize(int w, int h) { m_iconSize = QSize(w, h); }

void IconButton::setTopMargin(int margin) { m_topMargin = margin; }

void IconButton::setBottomMargin(int margin) { m_bottomMargin = margin; }

void IconButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    m_marker->setFixedSize(16, height());
    m_marker->move(0, 0);
    // In a button 80 wide, an icon of 32 sits at x = 24. A changed top margin shows at the next
    // resize.
    m_icon->move((width() - m_icon->width()) / 2, m_topMargin);
    m_icon->show();
}
