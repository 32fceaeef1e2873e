/*
 * Looks pictures and SVG renderers up in two maps and fills an entry on a miss. A null picture or
 * pointer counts as a miss, which lets an emptied entry be filled again.
 */
#include "memorymanager.h"

#include <QSvgRenderer>

MemoryManager *MemoryManager::getInstance()
{
    static MemoryManager instance;
    return &instance;
}

QPixmap MemoryManager::getPixmap(const QString &key, const QPixmap &picture)
{
    const auto found = m_pictures.constFind(key);
    if (found != m_pictures.cend() && !found.value().isNull())
        return found.value();
    m_pictures.insert(key, picture);
    return picture;
}

void MemoryManager::deletePixmap(const QString &key)
{
    const auto found = m_pictures.find(key);
    if (found != m_pictures.end())
        found.value() = QPixmap();
}

void MemoryManager::clearPixmap() { m_pictures.clear(); }

std::shared_ptr<QSvgRenderer> MemoryManager::getSvgRender(const QString &key, const QString &path)
{
    const auto found = m_renderers.constFind(key);
    if (found != m_renderers.cend() && found.value())
        return found.value();
    // The deleter leaves destruction to the event loop, so letting go of the last pointer while
    // the renderer is still in a call does not destroy it there.
    std::shared_ptr<QSvgRenderer> renderer(new QSvgRenderer(path), [](QSvgRenderer *r) { r->deleteLater(); });
    m_renderers.insert(key, renderer);
    return renderer;
}

int MemoryManager::getSvgDepth(const QString &key) const
{
    const auto found = m_renderers.constFind(key);
    return found == m_renderers.cend() ? 0 : int(found.value().use_count());
}

void MemoryManager::deleteSvgRender(const QString &key) { m_renderers.remove(key); }
