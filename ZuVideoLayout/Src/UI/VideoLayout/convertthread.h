#pragma once

// A tile's frame converter: I420 (YUV420P) frames to RGB32 images at the frame's own size, with
// libswscale, on a thread of its own. setFrame stores the frame and returns at once: no caller waits
// for a running conversion, and a frame that arrives while one is still pending replaces it, so the
// newest frame is the one converted. convertFinished is emitted on the converter's owner thread (the
// GUI thread); image() then holds the newest image.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QThread>

#include "zulatestframe.h"

struct SwsContext;
class ConvertThread;

// Lives on the converter thread.
class Worker : public QObject
{
    Q_OBJECT
public:
    explicit Worker(ConvertThread *owner);
    ~Worker() override;

public slots:
    void doConvert();

signals:
    void convertFinished();

private:
    QImage takeFreeImage(int width, int height);

    ConvertThread *m_owner;
    SwsContext *m_scaler = nullptr;
    // Images handed out lately; one no longer shown or pending is written again, since fresh memory
    // costs a page fault per 4 KiB on every frame.
    QList<QImage> m_recent;
};

class ConvertThread : public QObject
{
    Q_OBJECT
public:
    // Bytes of an I420 frame as the converter reads it: the luma plane, then two chroma planes of
    // ceil(w/2) x ceil(h/2). -1 for a size outside 1..kMaxSide.
    static constexpr int kMaxSide = 8192;
    // Bytes swscale may read past a source row's end.
    static constexpr int kSourcePadding = 64;
    static qint64 frameBytes(int width, int height);
    // Whether a frame of this size and length is whole and may reach the converter.
    static bool acceptsFrame(int width, int height, int length);
    // An image of that size (Format_ARGB32) whose rows are padded for swscale; null when out of memory.
    static QImage newImage(int width, int height);
    // sws_scale of one whole frame into image, an image of newImage of the frame's size that nobody
    // else shares. False when refused.
    static bool convertFrame(SwsContext **scaler, int width, int height, const QByteArray &data, QImage *image);

    ConvertThread();
    ~ConvertThread() override; // stops and joins the thread

    // Any thread. False (and nothing stored) for a frame that acceptsFrame refuses.
    bool setFrame(int width, int height, const QByteArray &data);
    QImage image() const;

signals:
    void convert();
    void convertFinished();

private:
    friend class Worker;

    QThread m_thread;
    ZuLatestFrame m_frame;
};
