/*
 * Keeps an image button in the middle of a checkable button and mirrors the checked state both
 * ways, so a click on either one switches both.
 */
#include "zumenubutton.h"

#include "zubuttonstyle_p.h"
#include "zuimagebutton.h"

#include <QVBoxLayout>

ZuMenuButton::ZuMenuButton(QWidget *parent)
    : QPushButton(parent)
{
    setCheckable(true);
    updateStyle();
    m_image = new ZuImageButton(QString(), this);
    m_image->setCheckable(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_image, 0, Qt::AlignCenter);
    // setChecked emits toggled only on a change, so the two never ping-pong.
    connect(this, &QPushButton::toggled, m_image, &QPushButton::setChecked);
    // A click on the picture checks it, then this button, whose own toggled sets the picture
    // again; that changes nothing and the chain ends.
    connect(m_image, &QPushButton::toggled, this, &QPushButton::setChecked);
}

ZuMenuButton::~ZuMenuButton() = default;

void ZuMenuButton::setBorderRadius(int topLeft, int topRight, int bottomLeft, int bottomRight)
{
    // Stored only; the corners change at the next updateStyle.
    m_topLeft = topLeft;
    m_topRight = topRight;
    m_bottomLeft = bottomLeft;
    m_bottomRight = bottomRight;
}

void ZuMenuButton::updateStyle()
{
    setStyleSheet(
        zuButtonStyleSheet(m_backgroundColor, m_checkedColor, m_topLeft, m_topRight, m_bottomLeft, m_bottomRight));
}

void ZuMenuButton::setMenuPath(const QString &path) { m_image->setImagePath(path, QStringLiteral("svg")); }
