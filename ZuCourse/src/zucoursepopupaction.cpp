/*
 * Builds a styled list that starts hidden and closes itself by two routes: a timer started by
 * showPopup, and the leave event. The enter and leave events keep m_hover, which the timer reads
 * only when it fires.
 */
#include "zucoursepopupaction.h"

#include <QGraphicsDropShadowEffect>
#include <QTimer>

ZuCoursePopupAction::ZuCoursePopupAction(QWidget *parent)
    : QListWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setFixedSize(116, 115);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0xCC, 0xCC, 0xCC));
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);
    setStyleSheet(QStringLiteral(
        "QListWidget{background:#1D3E77;border-radius:3px;margin:5px;padding:0px;font-size:14px;border:none;}"
        "QListWidget::item{color:#FFFFFF;height:35px;border:none;}"
        "QListWidget::item:hover{color:#FFFFFF;background:#2C7DFB;}"
        "QListWidget::item:selected{color:#FFFFFF;background:#2C7DFB;}"
        "QListWidget::item::selected:active{color:#FFFFFF;background:#DE6F6F;}"));
    hide();
}

ZuCoursePopupAction::~ZuCoursePopupAction() = default;

void ZuCoursePopupAction::showPopup()
{
    show();
    // With this as context, the timer is dropped if the list is destroyed within the two seconds.
    QTimer::singleShot(2000, this, [this] {
        if (!m_hover)
            close();
    });
}

void ZuCoursePopupAction::moveBelow(const QRect &anchor)
{
    // Centres the list under the anchor: for an anchor at x 100 with width 20, the 116 px list
    // starts at 100 + 10 - 58 = 52.
    move(anchor.x() + anchor.width() / 2 - width() / 2, anchor.y() + anchor.height() + 5);
}

void ZuCoursePopupAction::enterEvent(QEvent *event)
{
    m_hover = true;
    QListWidget::enterEvent(event);
}

void ZuCoursePopupAction::leaveEvent(QEvent *event)
{
    m_hover = false;
    close();
    QListWidget::leaveEvent(event);
}
