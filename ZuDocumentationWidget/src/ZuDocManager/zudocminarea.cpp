/*
 * Stacks tiles in the layout of the generated form and takes them out again.
 */
#include "zudocminarea.h"

#include "ui_zudocminarea.h"

#include <QDebug>

ZuDocMinArea::ZuDocMinArea(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ZuDocMinArea>())
{
    ui->setupUi(this);
}

ZuDocMinArea::~ZuDocMinArea() = default;

void ZuDocMinArea::addMinItem(QWidget *item)
{
    ui->verticalLayout->addWidget(item);
    qDebug() << "widget ========>" << item->height();
}

// Leaves the tile's parent unchanged and does not delete it; that is up to the caller.
void ZuDocMinArea::removeMinItem(QWidget *item) { ui->verticalLayout->removeWidget(item); }
