/*
 * Builds a rounded panel with an icon over a line of text, both held in the middle whatever size
 * the panel gets. The constructor does all the work; the text alone is set through a function
 * handed to ZuRetranslate.
 */
#include "zucourselistempty.h"

#include "zuretranslate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The row has no parent yet: the caller must add it to a layout, which then owns it. Equal
// stretches on both sides keep the widget in the middle.
QHBoxLayout *centred(QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}

} // namespace

ZuCourseListEmpty::ZuCourseListEmpty(QWidget *parent)
    : QWidget(parent)
    , m_container(new QWidget(this))
{
    setObjectName(QStringLiteral("ZuCourseListEmpty"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_container);
    // The style sheet below selects by this object name, so its background and radius stay off the
    // labels inside. Renaming one without the other loses the panel's look.
    m_container->setObjectName(QStringLiteral("widgetDetailContainer"));
    m_container->setAttribute(Qt::WA_StyledBackground);
    m_container->setStyleSheet(
        QStringLiteral("QWidget#widgetDetailContainer{background:#19325C;border-radius:8px;}"));

    auto *icon = new QLabel(m_container);
    icon->setObjectName(QStringLiteral("labIconEmpty"));
    icon->setFixedSize(116, 76);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("QLabel{image:url(:/ZuCourse/res/img/CourseEmpty.svg);border:none;}"));
    auto *text = new QLabel(m_container);
    ZuRetranslate::bind(text, [text] { text->setText(tr("No course information at present")); });
    text->setObjectName(QStringLiteral("labIconEmptyText"));
    text->setFixedSize(120, 30);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral(
        "QLabel{font-family:\"Microsoft YaHei\";font-size:13px;font-weight:400;color:#FFFFFF;background:transparent;}"));

    auto *column = new QVBoxLayout(m_container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(0);
    column->addLayout(centred(icon));
    column->addLayout(centred(text));
    column->addStretch(0);
}

ZuCourseListEmpty::~ZuCourseListEmpty() = default;
