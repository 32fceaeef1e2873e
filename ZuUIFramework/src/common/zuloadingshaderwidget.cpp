/*
 * Builds its whole content in the constructor: a dark child covering the widget and, centred in
 * it, a fixed-size label whose picture comes from its style sheet.
 */
#include "zuloadingshaderwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ZuLoadingShaderWidget::ZuLoadingShaderWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZuLoadingShaderWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("backwidget"));
    // The id selector keeps the colour on this widget; a sheet without a selector would apply to
    // the label inside as well.
    back->setStyleSheet(QStringLiteral("#backwidget{\nbackground-color: rgba(35, 35, 35, 1);\n}"));
    outer->addWidget(back);

    auto *column = new QVBoxLayout(back);
    // This spacer and its twin below the row share the spare height equally, as the two in the row
    // share the spare width, which keeps the label in the middle.
    column->addItem(new QSpacerItem(20, 121, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *label = new QLabel(back);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QStringLiteral("image: url(:/common/res/img/jinzhi.svg);\nborder:0px;"));
    label->setFixedSize(272, 315);
    row->addWidget(label);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
    column->addItem(new QSpacerItem(20, 121, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

ZuLoadingShaderWidget::~ZuLoadingShaderWidget() = default;
