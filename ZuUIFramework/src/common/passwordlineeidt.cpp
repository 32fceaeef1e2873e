/*
 * Overlays a checkable button on a line edit and maps its checked state to the echo mode, hiding
 * the text at first.
 */
#include "passwordlineeidt.h"

#include <QPushButton>

PasswordLineEidt::PasswordLineEidt(QWidget *parent)
    : QLineEdit(parent)
{
    m_eye = new QPushButton(this);
    m_eye->setObjectName(QStringLiteral("PwdLineEditEye"));
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setCheckable(true);
    m_eye->setChecked(false);
    setEchoMode(QLineEdit::Password);
    connect(m_eye, &QPushButton::clicked, this, &PasswordLineEidt::onDealClicked);
}

PasswordLineEidt::~PasswordLineEidt() = default;

void PasswordLineEidt::setMarginX(int margin) { m_marginX = margin; }

void PasswordLineEidt::onDealClicked(bool checked) { setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password); }

void PasswordLineEidt::resizeEvent(QResizeEvent *event)
{
    // Right-aligned and vertically centred: width 200, margin 12 and an eye 20 wide give x = 168.
    // A new margin shows at the next resize.
    m_eye->move(width() - m_marginX - m_eye->width(), (height() - m_eye->height()) / 2);
    m_eye->show();
    QWidget::resizeEvent(event);
}
