#pragma once
// The frame delegate of a picture item: a committed edit that changed the picture's size reads the
// file again at the new size, so the picture is never shown stretched from its old decoding.

#include <zugraphicsitemdelegate.h>

#include <QSizeF>

class ZuPixmapDelegate : public ZuGraphicsItemDelegate
{
    Q_OBJECT
public:
    using ZuGraphicsItemDelegate::ZuGraphicsItemDelegate;
    ~ZuPixmapDelegate() override;

    void startUndoStep() override;
    void commitUndoStep(const int &first, const int &second) override;

private:
    QSizeF m_startSize; // whole numbers; empty for an item that is no picture
};
