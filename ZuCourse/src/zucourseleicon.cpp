/*
 * Draws a dark text field with up to two icon labels laid over it and sorts mouse presses into
 * icon and field presses by position. The icon paths decide what is shown and placed: the setters
 * store them and refresh both labels, and setEditSize later gives geometry to those that have a
 * path.
 */
#include "zucourseleicon.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

void showIcon(QLabel *icon, const QString &path)
{
    if (path.isEmpty()) {
        icon->hide();
        return;
    }
    icon->setStyleSheet(QStringLiteral("QLabel{image:url(%1);border: 0px;}").arg(path));
    icon->show();
}

} // namespace

ZuCourseLEIcon::ZuCourseLEIcon(QWidget *parent, int type)
    : QLineEdit(parent)
    , m_rightIcon(new QLabel(this))
    , m_leftIcon(new QLabel(this))
    , m_type(type)
{
    setTextMargins(10, 0, 20, 0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Active, QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    setPalette(palette);
    setStyleSheet(QStringLiteral("QLineEdit{background:#19325C;border-radius:6px;font-size:14px;"
                                 "font-family:\"Microsoft YaHei\";font-weight:400;color:#FFFFFF;}"));
    m_rightIcon->hide();
    m_leftIcon->hide();
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_check.apply(this, text); });
}

ZuCourseLEIcon::~ZuCourseLEIcon() = default;

void ZuCourseLEIcon::setEditSize(int width, int height)
{
    setFixedSize(width, height);
    // At 200 by 32 the right icon lands at x 180, y 10 and the left one at x 5, y 10, each 14
    // pixels square.
    const int y = (height - 12) / 2;
    if (!m_rightIconPath.isEmpty())
        m_rightIcon->setGeometry(width - 20, y, 14, 14);
    if (!m_leftIconPath.isEmpty())
        m_leftIcon->setGeometry(5, y, 14, 14);
}

void ZuCourseLEIcon::setLeftIcon(const QString &path)
{
    // The left icon ends at x 19 (5 + 14), so a margin of 23 keeps the text 4 pixels clear of it.
    setTextMargins(23, 0, 20, 0);
    m_leftIconPath = path;
    updateIcons();
}

void ZuCourseLEIcon::setRightIcon(const QString &path)
{
    m_rightIconPath = path;
    updateIcons();
}

// Refreshes both icons from their paths, so an icon hidden through setLeftIconVisible or
// setRightIconVisible reappears when either path is set again.
void ZuCourseLEIcon::updateIcons()
{
    showIcon(m_rightIcon, m_rightIconPath);
    showIcon(m_leftIcon, m_leftIconPath);
}

void ZuCourseLEIcon::setLeftIconVisible(bool visible) { m_leftIcon->setVisible(visible); }

void ZuCourseLEIcon::setRightIconVisible(bool visible) { m_rightIcon->setVisible(visible); }

void ZuCourseLEIcon::setInputEnabled(bool enabled) { m_inputEnabled = enabled; }

void ZuCourseLEIcon::setDateCheck(bool on, const QString &format)
{
    m_check.on = on;
    m_check.format = format;
}

void ZuCourseLEIcon::keyPressEvent(QKeyEvent *event)
{
    // Blocks keys only; setText still works, so a date can be filled in while typing is off.
    if (!m_inputEnabled)
        return;
    QLineEdit::keyPressEvent(event);
}

void ZuCourseLEIcon::mouseMoveEvent(QMouseEvent *event)
{
    // The arrow cursor covers 5 pixels more on each side than the icon, 24 by 24 for a 14 pixel
    // icon.
    const QRect grown = m_rightIcon->geometry().adjusted(-5, -5, 5, 5);
    setCursor(grown.contains(event->pos()) ? Qt::ArrowCursor : Qt::IBeamCursor);
    QLineEdit::mouseMoveEvent(event);
}

void ZuCourseLEIcon::mousePressEvent(QMouseEvent *event)
{
    // The icon's geometry counts also while the icon is hidden.
    if (m_rightIcon->geometry().contains(event->pos()))
        emit signalIconClicked();
    else
        emit signalClicked();
    // The base class still gets the press, so the caret is placed after the signal's directly
    // connected slots have run.
    QLineEdit::mousePressEvent(event);
}
