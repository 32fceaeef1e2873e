/*
 * Draws a dark text field with an arrow button inside its right edge and keeps the open or closed
 * state that the arrow's image shows. Arrow clicks and presses on the field both run through
 * toggle, which flips m_open, changes the image and then reports the new state.
 */
#include "zucourselecombobox.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

ZuCourseLEComboBox::ZuCourseLEComboBox(QWidget *parent, int type)
    : QLineEdit(parent)
    , m_arrow(new QPushButton(this))
    , m_type(type)
{
    setTextMargins(10, 0, 0, 0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Active, QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    setPalette(palette);
    setStyleSheet(QStringLiteral("QLineEdit{background:#0D1E3B;border-radius:6px;font-size:14px;"
                                 "font-family:\"Microsoft YaHei\";font-weight:400;border:1px solid #1D3E77;"
                                 "color:#FFFFFF;}"));
    connect(m_arrow, &QPushButton::clicked, this, &ZuCourseLEComboBox::toggle);
    // textChanged also fires for setText, so text written by the dialog goes through the date
    // check just as typed text does.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        qDebug() << "///textChanged" << text;
        m_check.apply(this, text);
    });
}

ZuCourseLEComboBox::~ZuCourseLEComboBox() = default;

void ZuCourseLEComboBox::setEditSize(int width, int height)
{
    setFixedSize(width, height);
    // The arrow lies inside the field near its right edge: at 200 by 32 it starts at x 180, y 10
    // and leaves 6 pixels to the right.
    m_arrow->setGeometry(width - 20, (height - 12) / 2, 14, 14);
}

void ZuCourseLEComboBox::setOpenIcon(const QString &path)
{
    m_openImage = path;
    updateArrow();
}

void ZuCourseLEComboBox::setCloseIcon(const QString &path)
{
    m_closedImage = path;
    updateArrow();
}

void ZuCourseLEComboBox::updateArrow()
{
    m_arrow->setStyleSheet(
        QStringLiteral("QPushButton{image:url(%1);border: 0px;}").arg(m_open ? m_openImage : m_closedImage));
}

void ZuCourseLEComboBox::closeList()
{
    m_open = false;
    updateArrow();
}

void ZuCourseLEComboBox::setInputEnabled(bool enabled) { m_inputEnabled = enabled; }

void ZuCourseLEComboBox::setDateCheck(bool on, const QString &format)
{
    m_check.on = on;
    m_check.format = format;
}

void ZuCourseLEComboBox::toggle()
{
    m_open = !m_open;
    updateArrow();
    emit signalTriggered(m_open);
}

void ZuCourseLEComboBox::keyPressEvent(QKeyEvent *event)
{
    // Swallows keys only; setText still changes the field, so a picker can fill it while typing is
    // off.
    if (!m_inputEnabled)
        return;
    QLineEdit::keyPressEvent(event);
}

void ZuCourseLEComboBox::mousePressEvent(QMouseEvent *)
{
    // A press on the field always ends with the picker open, whatever it was; the press places no caret.
    emit signalClicked();
    // Emitting the arrow's clicked signal runs toggle at once. With the flag cleared first, toggle
    // flips it to true, so signalTriggered(true) goes out even if the picker was already open.
    m_open = false;
    emit m_arrow->clicked(false);
}
