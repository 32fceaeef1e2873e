#include "zudocumentframe.h"

#include <QDebug>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace ZuDocumentFrame {

QJsonObject positionObject(const QWidget *window, const QString &boardId)
{
    const QWidget *content = window->parentWidget();
    return QJsonObject { { QStringLiteral("boardId"), boardId }, { QStringLiteral("x"), window->x() },
        { QStringLiteral("y"), window->y() }, { QStringLiteral("pWidth"), content ? content->width() : 0 },
        { QStringLiteral("pHeight"), content ? content->height() : 0 } };
}

QJsonObject sizeObject(const QWidget *window, const QSize &viewSize, const QString &boardId)
{
    const QWidget *content = window->parentWidget();
    return QJsonObject { { QStringLiteral("width"), viewSize.width() }, { QStringLiteral("height"), viewSize.height() },
        { QStringLiteral("pWidth"), content ? content->width() : 0 },
        { QStringLiteral("pHeight"), content ? content->height() : 0 }, { QStringLiteral("boardId"), boardId } };
}

bool scaledPosition(const QWidget *window, int x, int y, int pWidth, QPoint *result)
{
    const QWidget *content = window->parentWidget();
    if (pWidth <= 0 || !content)
        return false;
    const double r = double(content->width()) / pWidth;
    *result = QPoint(int(x * r), int(y * r));
    return true;
}

bool boardMovePosition(const QWidget *window, const QJsonObject &data, QPoint *result)
{
    const double w = data.value(QStringLiteral("width")).toDouble();
    const QWidget *content = window->parentWidget();
    if (w <= 0 || !content)
        return false;
    const double r = content->width() / w;
    *result = QPoint(
        int(data.value(QStringLiteral("x")).toDouble() * r), int(data.value(QStringLiteral("y")).toDouble() * r));
    return true;
}

bool scaledWindowSize(const QWidget *window, int width, int height, int pWidth, int bottomHeight, QSize *result)
{
    const QWidget *content = window->parentWidget();
    if (pWidth <= 0 || !content)
        return false;
    const double r = double(content->width()) / pWidth;
    *result = QSize(int(width * r) + 10, bottomHeight + int(height * r));
    return true;
}

QPoint clampedIntoParent(const QWidget *window)
{
    const QWidget *parent = window->parentWidget();
    if (!parent)
        return window->pos();
    int x = std::max(0, window->x());
    if (x > parent->width() - window->width())
        x = parent->width() - window->width();
    int y = std::max(0, window->y());
    if (y > parent->height() - window->height())
        y = parent->height() - window->height();
    return QPoint(x, y);
}

bool Placement::setPosition(const QWidget *window, int x, int y, int pWidth, const char *who)
{
    if (!scaledPosition(window, x, y, pWidth, &normalPos)) {
        qWarning() << who << ": position with content width" << pWidth << "ignored";
        return false;
    }
    return true;
}

bool Placement::setScaleInfo(int width, int height, int pWidth, int pHeight, bool keep, const char *who)
{
    if (pWidth <= 0) {
        qWarning() << who << ": size with content width" << pWidth << "ignored";
        return false;
    }
    if (keep) {
        m_kept[0] = width;
        m_kept[1] = height;
        m_kept[2] = pWidth;
        m_kept[3] = pHeight;
    }
    return true;
}

void Placement::applyScale(QWidget *window, int width, int height, int pWidth, int bottomHeight)
{
    QSize target;
    if (!scaledWindowSize(window, width, height, pWidth, bottomHeight, &target))
        return;
    window->setMinimumSize(window->minimumSize().boundedTo(target));
    window->resize(target);
}

void Placement::restore(QWidget *window, int bottomHeight)
{
    if (m_kept[0] != 0) {
        applyScale(window, m_kept[0], m_kept[1], m_kept[2], bottomHeight);
        std::fill(std::begin(m_kept), std::end(m_kept), 0);
    } else {
        window->resize(normalSize);
    }
    window->move(normalPos);
}

} // namespace ZuDocumentFrame
