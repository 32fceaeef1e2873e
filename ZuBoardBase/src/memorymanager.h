#pragma once

// The process-wide cache of the board library: decoded pictures and parsed SVG documents by a text key
// (the MD5 of the file), so that board items showing the same file share one copy. The depth of an SVG
// entry is the use count of its shared pointer: 1 while only the cache holds it, plus one per holder.
// Renderers have no parent and are deleted (deleteLater) once the last holder lets go. GUI thread only.

#include "zuboardbase_global.h"

#include <QMap>
#include <QPixmap>
#include <QString>

#include <memory>

class QSvgRenderer;

class ZUBOARDBASE_EXPORT MemoryManager
{
public:
    static MemoryManager *getInstance();

    // The cached picture under key, or, when there is none (or it was emptied), picture stored under key.
    QPixmap getPixmap(const QString &key, const QPixmap &picture);
    void deletePixmap(const QString &key); // empties the entry; the next getPixmap replaces it
    void clearPixmap();

    // The live renderer under key, or a new one of the file at path stored under key.
    std::shared_ptr<QSvgRenderer> getSvgRender(const QString &key, const QString &path);
    int getSvgDepth(const QString &key) const; // 0 for an unknown key
    void deleteSvgRender(const QString &key); // holders keep their copy alive

private:
    MemoryManager() = default;
    QMap<QString, QPixmap> m_pictures;
    QMap<QString, std::shared_ptr<QSvgRenderer>> m_renderers;
};
