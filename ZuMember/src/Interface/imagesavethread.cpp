/*
 * Takes picture decoding and writing off the owner's thread: operate is queued to a worker living
 * on m_thread, whose outcome returns as handleResults.
 */
#include "imagesavethread.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

void ImageSaveWorker::doWork(const QByteArray &bytes, const QString &path)
{
    QImage image;
    bool saved = image.loadFromData(bytes) && QDir().mkpath(QFileInfo(path).absolutePath());
    if (saved) {
        QSaveFile file(path);
        saved = file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
    }
    emit resultReady(saved, path);
}

ImageSaveThread::ImageSaveThread(QObject *parent)
    : QObject(parent)
{
    auto *worker = new ImageSaveWorker;
    worker->moveToThread(&m_thread);
    // The worker has no parent, since an object with one cannot change threads; the thread's end
    // deletes it.
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &ImageSaveThread::operate, worker, &ImageSaveWorker::doWork);
    connect(worker, &ImageSaveWorker::resultReady, this, &ImageSaveThread::handleResults, Qt::QueuedConnection);
    m_thread.start(QThread::InheritPriority);
}

ImageSaveThread::~ImageSaveThread()
{
    // A running QThread must not be destroyed, so this blocks until the save in hand has ended.
    m_thread.quit();
    m_thread.wait();
}
