#include "memorymanager.h"

#include <QSvgRenderer>

MemoryManager *MemoryManager::getInstance()
{
    static MemoryManager instance;
    return &instance;
}

std::shared_ptr<QSvgRenderer> MemoryManager::getSvgRender(const QString &key, const QString &path)
{
    const auto found = m_renderers.constFind(key);
    if (found != m_renderers.cend() && found.value())
        return found.value();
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
