#pragma once

// A tile's frame converter: I420 (YUV420P) frames to RGB32 images at the frame's own size, with
// libswscale, on a thread of its own. setFrame stores the frame and returns at once: no caller waits
// for a running conversion, and a frame that arrives while one is still pending replaces it, so the
// newest frame is the one converted. convertFinished is emitted on the converter's owner thread (the
// GUI thread); image() then holds the newest image.

#include "zuframeconverter.h"

struct SwsContext;
class ConvertThread;

class Worker : public ZuFrameWorker
{
    Q_OBJECT
public:
    explicit Worker(ConvertThread *owner);
    ~Worker() override;

protected:
    QImage newImage(int width, int height) const override;
    bool convertInto(int width, int height, const QByteArray &frame, QImage *image) override;

private:
    SwsContext *m_scaler = nullptr;
};

class ConvertThread : public ZuFrameConverter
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
};
