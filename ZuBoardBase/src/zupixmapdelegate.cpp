/*
 * Measures the picture when an edit starts and again when it is committed, and has the file read
 * anew if either side differs. startUndoStep must run first, because commitUndoStep compares with
 * the size it stored.
 */
#include "zupixmapdelegate.h"

#include "zugraphicspixmapitem.h"

ZuPixmapDelegate::~ZuPixmapDelegate() = default;

void ZuPixmapDelegate::startUndoStep()
{
    // Cleared first, so no size from an earlier step remains.
    m_startSize = QSizeF();
    if (auto *picture = dynamic_cast<ZuGraphicsPixmapItem *>(delegated())) {
        const QSizeF size = picture->boundingRect().size();
        m_startSize = QSizeF(int(size.width()), int(size.height()));
    }
    ZuGraphicsItemDelegate::startUndoStep();
}

void ZuPixmapDelegate::commitUndoStep(const int &first, const int &second)
{
    if (auto *picture = dynamic_cast<ZuGraphicsPixmapItem *>(delegated())) {
        const QSizeF size = picture->boundingRect().size();
        if (!qFuzzyCompare(size.width(), m_startSize.width()) || !qFuzzyCompare(size.height(), m_startSize.height()))
            picture->updatePixmap(int(size.width()), int(size.height()));
    }
    ZuGraphicsItemDelegate::commitUndoStep(first, second);
}
