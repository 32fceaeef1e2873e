#pragma once
// The items of one kind on a page, in the page's stacking order.

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>

namespace testsupport {

template<typename T>
QList<T *> itemsOf(QGraphicsScene *page)
{
    QList<T *> found;
    for (QGraphicsItem *item : page->items())
        if (auto *typed = dynamic_cast<T *>(item))
            found.append(typed);
    return found;
}

} // namespace testsupport
