/*
 * Lets the user pick one of four image buttons held in an exclusive group. A pick goes from the
 * group's toggle signal to the slot and out as a type number. A layout set from outside checks its
 * button with the group muted, so it is not reported as a pick.
 */
#include "zulayoutpopwidget.h"

#include "zuflowlayout.h"
#include "zuimagebutton.h"

#include <QButtonGroup>

ZuLayoutPopWidget::ZuLayoutPopWidget(QWidget *parent)
    : ZuPopupWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(300, 204);
    setStyleSheet(QStringLiteral(".ZuLayoutPopWidget{background-color:#2E3249;border-radius:8px;}"));
    auto *layout = new ZuFlowLayout(this, 30, 18, 22);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        auto *button = new ZuImageButton(QStringLiteral(":/images/record_layout%1").arg(i + 1), this);
        button->setCheckable(true);
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    m_group->button(3)->setChecked(true);
    connect(m_group, &QButtonGroup::idToggled, this, &ZuLayoutPopWidget::onButtonToggled);
}

ZuLayoutPopWidget::~ZuLayoutPopWidget() = default;

void ZuLayoutPopWidget::onButtonToggled(int id, bool checked)
{
    // One change toggles two buttons: the old one off, the new one on. Reporting just the checked
    // one gives a single signal, e.g. id 1 sends type 2.
    if (checked)
        emit sigLayoutCheck(id + 1);
}

void ZuLayoutPopWidget::setLayoutCheck(int n)
{
    QAbstractButton *button = m_group->button(n - 1);
    if (!button)
        return;
    // The group unchecks the others; the old one's toggle passes through the group's own signal, so
    // the group is muted too.
    const bool blocked = m_group->blockSignals(true);
    button->setChecked(true);
    m_group->blockSignals(blocked);
}
