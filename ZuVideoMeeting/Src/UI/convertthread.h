#pragma once

// A meeting tile's frame conversion: I420 frames to RGB32 images with the meeting's own fixed-point
// formula (no black-level offset, so video black 16 becomes 19), on the thread of a ZuFrameConverter.
// setFrame, image() and convertFinished are the converter's.

#include "zuframeconverter.h"

class ConvertThread : public ZuFrameConverter
{
    Q_OBJECT
public:
    static constexpr int kMaxSide = 8192;
    // Bytes the conversion reads of a width x height frame: the Y plane, U at w*h and V at w*h + w*h/4,
    // chroma rows of w/2 samples. -1 for a size outside 1..kMaxSide.
    static qint64 frameBytes(int width, int height);
    static bool acceptsFrame(int width, int height, int length);
    // The whole conversion of one frame; a null image for a frame acceptsFrame refuses.
    static QImage convertFrame(int width, int height, const QByteArray &frame);
    // The same into an RGB32 image of the frame's size.
    static void convertRows(int width, int height, const QByteArray &frame, QImage *image);

    ConvertThread();
    ~ConvertThread() override;
};

// Writes into the RGB32 images the converter recycles.
class Worker : public ZuFrameWorker
{
    Q_OBJECT
public:
    explicit Worker(ConvertThread *owner);

protected:
    bool convertInto(int width, int height, const QByteArray &frame, QImage *image) override;
};
