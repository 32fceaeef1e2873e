/*
 * Builds the dark text fields of the dialogs, two of them with an icon at the right end. Those two
 * share the helpers below: styleIconField creates the icon as a hidden child label without area,
 * sizeWithIcon places it, and setPointer picks the pointer shape. The label's geometry decides in
 * the press handlers which signal goes out. The icon path has to be set before setEditSize, or the
 * label keeps its empty rectangle.
 */
#include "zuinputfields.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

const QString kIconStyle = QStringLiteral("QLabel{image:url(%1);border: 0px;}");

void setPlaceholderColour(QLineEdit *edit)
{
    QPalette palette = edit->palette();
    palette.setBrush(QPalette::Active, QPalette::PlaceholderText, QBrush(QColor(0x99, 0x99, 0x99), Qt::SolidPattern));
    edit->setPalette(palette);
}

// The look of the two fields with an icon; the right text margin keeps the text clear of it.
QLabel *styleIconField(QLineEdit *edit)
{
    edit->setTextMargins(10, 0, 20, 0);
    setPlaceholderColour(edit);
    edit->setStyleSheet(QStringLiteral("QLineEdit{background: #19325C;border-radius: 5px;font-size: 14px;"
                                       "font-family:\"Microsoft YaHei\";font-weight: 400;color: #FFFFFF;}"));
    // Without tracking, moves arrive only while a button is held, and setPointer could not follow
    // the hovering mouse.
    edit->setMouseTracking(true);
    auto *icon = new QLabel(edit);
    icon->setGeometry(0, 0, 0, 0); // nothing to hit until setEditSize places it
    icon->hide();
    return icon;
}

void sizeWithIcon(QLineEdit *edit, QLabel *icon, const QString &path, int width, int height)
{
    edit->setFixedSize(width, height);
    // For a field of 322 x 33 the icon goes to x = 302 and y = 21 / 2 = 10. It begins where the
    // right text margin of 20 begins.
    if (!path.isEmpty())
        icon->setGeometry(width - 20, (height - 12) / 2, 14, 14);
}

void setPointer(QLineEdit *edit, const QLabel *icon, const QPoint &pos)
{
    const QRect near = icon->geometry().adjusted(-5, -5, 5, 5);
    edit->setCursor(near.contains(pos) ? Qt::ArrowCursor : Qt::IBeamCursor);
}

} // namespace

ZuCourseLineEdit::ZuCourseLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The style sheet below selects by this name, so the two must change together.
    setObjectName(QStringLiteral("leTitle"));
    setFixedSize(415, 33);
    setEnabled(true);
    setStyleSheet(QStringLiteral("QLineEdit#leTitle{font-size: 14px;font-family:\"Microsoft YaHei\";color: #FFFFFF;"
                                 "background: #19325C;border: 0px;border-radius: 6px;}"));
    setTextMargins(10, 0, 0, 0);
    setPlaceholderColour(this);
    setEchoMode(QLineEdit::Normal);
}

ZuCourseLineEdit::~ZuCourseLineEdit() = default;

ZuCourseLineEditPassword::ZuCourseLineEditPassword(QWidget *parent)
    : QLineEdit(parent)
    , m_icon(styleIconField(this))
{
    // Matches the initial m_hidden. The icon stays hidden until setIconVisible(true), unlike in
    // ZuCourseLEIcon, where setting a path shows it.
    setEchoMode(QLineEdit::Password);
}

ZuCourseLineEditPassword::~ZuCourseLineEditPassword() = default;

void ZuCourseLineEditPassword::setShowIcon(const QString &path)
{
    m_showIconPath = path;
    updateIcon();
}

void ZuCourseLineEditPassword::setHideIcon(const QString &path)
{
    m_hideIconPath = path;
    updateIcon();
}

void ZuCourseLineEditPassword::setEditSize(int width, int height)
{
    // Only the show icon's path is tested; setting the hide icon alone does not get the label
    // placed.
    sizeWithIcon(this, m_icon, m_showIconPath, width, height);
}

void ZuCourseLineEditPassword::setIconVisible(bool visible) { m_icon->setVisible(visible); }

void ZuCourseLineEditPassword::updateIcon()
{
    setEchoMode(m_hidden ? QLineEdit::Password : QLineEdit::Normal);
    // The hide icon belongs to the masked text and the show icon to the readable text.
    m_icon->setStyleSheet(kIconStyle.arg(m_hidden ? m_hideIconPath : m_showIconPath));
}

void ZuCourseLineEditPassword::mousePressEvent(QMouseEvent *event)
{
    // A QLabel lets the press through to its parent, so presses on the icon arrive here in the
    // field's coordinates.
    if (m_icon->geometry().contains(event->pos())) {
        emit signalIconClicked();
        m_hidden = !m_hidden;
        updateIcon();
    } else {
        setCursorPosition(text().length());
        emit signalClicked();
    }
}

void ZuCourseLineEditPassword::mouseMoveEvent(QMouseEvent *event) { setPointer(this, m_icon, event->pos()); }

void ZuCourseLineEditPassword::focusInEvent(QFocusEvent *event)
{
    // Sent before QLineEdit handles the focus change, so a slot runs ahead of the base class;
    // focusOutEvent keeps the same order.
    emit signalFocusIn();
    QLineEdit::focusInEvent(event);
}

void ZuCourseLineEditPassword::focusOutEvent(QFocusEvent *event)
{
    emit signalFocusOut();
    QLineEdit::focusOutEvent(event);
}

ZuCourseLEIcon::ZuCourseLEIcon(QWidget *parent)
    : QLineEdit(parent)
    , m_icon(styleIconField(this))
{
}

ZuCourseLEIcon::~ZuCourseLEIcon() = default;

void ZuCourseLEIcon::setIcon(const QString &path)
{
    m_iconPath = path;
    if (path.isEmpty()) {
        // The label keeps its place and size, so a later path shows the icon there again without
        // another setEditSize.
        m_icon->hide();
        return;
    }
    m_icon->setStyleSheet(kIconStyle.arg(path));
    m_icon->show();
}

void ZuCourseLEIcon::setEditSize(int width, int height) { sizeWithIcon(this, m_icon, m_iconPath, width, height); }

void ZuCourseLEIcon::mousePressEvent(QMouseEvent *event)
{
    if (m_icon->geometry().contains(event->pos()))
        emit signalIconClicked();
    else
        emit signalClicked();
}

void ZuCourseLEIcon::mouseMoveEvent(QMouseEvent *event) { setPointer(this, m_icon, event->pos()); }
