/*
 * Stacks the picture button over its centred caption and passes image and text on to them. Both
 * are children of this widget and go with it. Checks are not handled here: the owner reaches the
 * button through button().
 */
#include "zulayoutitemwidget.h"

#include "zuborderbutton.h"

#include <QLabel>
#include <QVBoxLayout>

ZuLayoutItemWidget::ZuLayoutItemWidget(QWidget *parent)
    : QWidget(parent)
{
    m_button = new ZuBorderButton(this);
    m_caption = new QLabel(this);
    m_caption->setStyleSheet(QStringLiteral("font-size: 16px;color: #FFFFFF;"));
    m_caption->setAlignment(Qt::AlignCenter);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    box->addWidget(m_button);
    box->addWidget(m_caption);
}

ZuLayoutItemWidget::~ZuLayoutItemWidget() = default;

void ZuLayoutItemWidget::setImagePath(const QString &path)
{
    m_button->setImagePath(path);
    m_button->updateStyle();
}

void ZuLayoutItemWidget::setText(const QString &text) { m_caption->setText(text); }
