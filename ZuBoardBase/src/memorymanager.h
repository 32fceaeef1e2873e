#pragma once

// The process-wide cache of SVG renderers by key (the MD5 of the file), so that board items showing
// the same file share one parsed document. The depth of an entry is the use count of its shared
// pointer: 1 while only the cache holds it. Renderers are deleted (deleteLater) once the last holder
// lets go. GUI thread only.

#include "zuboardbase_global.h"

#include <QMap>
#include <QString>

#include <memory>

class QSvgRenderer;

class ZUBOARDBASE_EXPORT MemoryManager
{
public:
    static MemoryManager *getInstance();

    // The live renderer under key, or a new one of the file at path stored under key.
    std::shared_ptr<QSvgRenderer> getSvgRender(const QString &key, const QString &path);
    int getSvgDepth(const QString &key) const; // 0 for an unknown key
    void deleteSvgRender(const QString &key); // holders keep their copy alive

private:
    MemoryManager() = default;
    QMap<QString, std::shared_ptr<QSvgRenderer>> m_renderers;
};
