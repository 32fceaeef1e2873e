#pragma once

// A meeting tile's frame conversion: I420 frames to RGB32 images with the meeting's own fixed-point
// formula (no black-level offset, so video black 16 becomes 19), on a thread of its own. setFrame
// stores the frame and returns at once: no caller waits for a running conversion, and a frame that
// arrives while one is still pending replaces it. convertFinished is emitted on the owner's thread
// (the GUI thread); image() then holds the newest image.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QThread>

#include "zulatestframe.h"

class ConvertThread;

// Lives on the conversion's thread.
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
    ConvertThread *m_owner;
};

class ConvertThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxSide = 8192;
    // Bytes the conversion reads of a width x height frame: the Y plane, U at w*h and V at w*h + w*h/4,
    // chroma rows of w/2 samples. -1 for a size outside 1..kMaxSide.
    static qint64 frameBytes(int width, int height);
    static bool acceptsFrame(int width, int height, int length);
    // The whole conversion of one frame; a null image for a size of 0 or less. The frame must hold
    // frameBytes(width, height) bytes.
    static QImage convertFrame(int width, int height, const QByteArray &frame);

    ConvertThread();
    ~ConvertThread() override; // stops and joins the thread

    // Any thread. False (nothing stored) for a frame that acceptsFrame refuses.
    bool setFrame(int width, int height, const QByteArray &frame);
    QImage image() const;

signals:
    void convert();
    void convertFinished();

private:
    friend class Worker;

    QThread m_thread;
    ZuLatestFrame m_frame;
};
