/*
 * Draws each button type as a style sheet and swaps types while the mouse is down. m_buttonType is
 * the single state: setButtonType stores it and applyLook turns it into a sheet, from textLook for
 * lettered buttons or imageLook for pictures. The mouse handlers do not call QPushButton's own, so
 * the base class never sees a press, and signalClicked takes the place of clicked.
 */
#include "zucoursebutton.h"

#include <QDebug>

namespace {

QString textLook(int px, const QString &text, const QString &background, const QString &border, int radius)
{
    // Each arg() call fills the lowest markers still open, so the calls must keep this order:
    // size, then the three strings, then the radius.
    return QStringLiteral("QPushButton{font-family:\"Microsoft YaHei\";font-weight:400;font-size:%1px;color:%2;"
                          "background:%3;border:%4;border-radius:%5px;}")
        .arg(px)
        .arg(text, background, border)
        .arg(radius);
}

QString imageLook(const QString &image, const QString &hover = QString())
{
    QString look = QStringLiteral("QPushButton{image:url(%1);border:none;background:transparent;}").arg(image);
    // Without a hover picture no second rule is added, and the button looks the same under the
    // pointer.
    if (!hover.isEmpty())
        look += QStringLiteral("QPushButton:hover{image:url(%1);}").arg(hover);
    return look;
}

} // namespace

ZuCourseButton::ZuCourseButton(QWidget *parent, ZuCourseButtonType type)
    : QPushButton(parent)
    , m_buttonType(type)
{
    qDebug() << "///m_buttonType" << int(type);
    setFixedSize(100, 27);
    applyLook();
}

ZuCourseButton::~ZuCourseButton() = default;

void ZuCourseButton::setButtonType(ZuCourseButtonType type)
{
    m_buttonType = type;
    applyLook();
}

void ZuCourseButton::applyLook()
{
    // arg() returns a new string and leaves this one as it is, so one template serves every border
    // colour.
    const QString solid = QStringLiteral("1px solid %1");
    switch (m_buttonType) {
    case CloseImage:
        setStyleSheet(imageLook(QStringLiteral(":/images/Resources/ZuCourse/IconClose.svg"),
            QStringLiteral(":/images/Resources/ZuCourse/IconCloseHover.svg")));
        break;
    case Blue:
        setStyleSheet(textLook(14, "#FFFFFF", "#2B90E9", solid.arg("#2B90E9"), 3));
        break;
    case Grey:
        setStyleSheet(textLook(14, "#4F6D95", "#2B415F", solid.arg("#2B415F"), 3));
        break;
    case GreyWhite:
        setStyleSheet(textLook(14, "#FFFFFF", "#2B415F", solid.arg("#2B415F"), 3));
        break;
    case CloseIcon:
        setStyleSheet(imageLook(QStringLiteral(":/ZuCourse/res/img/Close4.svg")));
        break;
    case CloseIconPressed:
        setStyleSheet(imageLook(QStringLiteral(":/ZuCourse/res/img/CloseRed.svg")));
        break;
    case OutlinePressed:
        setEnabled(true);
        setStyleSheet(textLook(14, "#FFFFFF", "#2C7DFB", solid.arg("#2C7DFB"), 3));
        break;
    case Disabled:
        setEnabled(false);
        setStyleSheet(textLook(14, "#75777D", "transparent", solid.arg("#75777D"), 3));
        break;
    case Outline:
        // Needed when the button comes from Disabled or DisabledLight, which switched it off.
        setEnabled(true);
        setStyleSheet(textLook(14, "#2C7DFB", "transparent", solid.arg("#2C7DFB"), 4));
        break;
    case DisabledLight:
        setEnabled(false);
        setStyleSheet(textLook(14, "#CCCCCC", "#FFFFFF", solid.arg("#CCCCCC"), 3));
        break;
    case Small:
        setEnabled(true);
        setStyleSheet(textLook(12, "#FFFFFF", "#19325C", solid.arg("#FFFFFF"), 6));
        break;
    case SmallPressed:
        setEnabled(true);
        setStyleSheet(textLook(12, "#FFFFFF", "#2C7DFB", QStringLiteral("none"), 6));
        break;
    // The style sheet and enabled state of the type before stay in place.
    case Unused:
        break;
    }
}

void ZuCourseButton::mousePressEvent(QMouseEvent *)
{
    qDebug() << "///mousePressEvent";
    // Types without a pressed look stay as they are, yet their release still emits signalClicked.
    switch (m_buttonType) {
    case Small: setButtonType(SmallPressed); break;
    case Outline: setButtonType(OutlinePressed); break;
    case CloseIcon: setButtonType(CloseIconPressed); break;
    default: break;
    }
}

void ZuCourseButton::mouseReleaseEvent(QMouseEvent *)
{
    qDebug() << "///mouseReleaseEvent";
    // Goes by the type held now, not by the one at the press: if the type was set to Blue in
    // between, it stays Blue.
    switch (m_buttonType) {
    case SmallPressed: setButtonType(Small); break;
    case OutlinePressed: setButtonType(Outline); break;
    case CloseIconPressed: setButtonType(CloseIcon); break;
    default: break;
    }
    // Comes last on purpose: going back to Outline enables the button, so an earlier emit would
    // let that undo a slot's setEnabled(false), such as the one in ZuCourseAdd::send.
    emit signalClicked();
}
