/*
 * Configures a list view for static, read-only items that flow left to right and wrap.
 */
#include "zupdflistview.h"

ZuPdfListView::ZuPdfListView(QWidget *parent)
    : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true); // items as wide as the list make it one column
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    // An item can be as tall as a whole page, so scrolling item by item would jump past most of
    // its content.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMovement(QListView::Static);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

ZuPdfListView::~ZuPdfListView() = default;

void ZuPdfListView::verticalScrollbarValueChanged(int value) { QListView::verticalScrollbarValueChanged(value); }
