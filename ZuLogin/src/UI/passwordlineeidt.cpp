/*
 * Lays a checkable button over a line edit, ties the echo mode to the button's checked state and
 * places it again on each resize.
 */
#include "passwordlineeidt.h"

#include <QPushButton>

PasswordLineEidt::PasswordLineEidt(QWidget *parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    m_eye = new QPushButton(this);
    m_eye->setObjectName(QStringLiteral("PwdLineEditEye"));
    m_eye->setCheckable(true);
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->hide();
    connect(m_eye, &QPushButton::clicked, this, &PasswordLineEidt::onDealClicked);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_eye->setVisible(!text.isEmpty()); });
}

PasswordLineEidt::~PasswordLineEidt() = default;

void PasswordLineEidt::onDealClicked(bool checked) { setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password); }

void PasswordLineEidt::resizeEvent(QResizeEvent *event)
{
    // Centred vertically, 12 pixels off the right edge: in a field 200 wide a 20-pixel button
    // lands at x = 168.
    m_eye->move(width() - marginX - m_eye->width(), (height() - m_eye->height()) / 2);
    QLineEdit::resizeEvent(event);
}
