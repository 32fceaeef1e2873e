/*
 * Turns packets into frames and frames into tightly packed picture or sample buffers. The pixel
 * format chooses the path: planar 4:2:0 is copied directly, anything else is converted by
 * libswscale into scratch planes and copied out from there. Both paths write into one member
 * buffer and hand out a QByteArray that shares it. Scaler and scratch planes are kept between
 * frames and renewed when their parameters change.
 */
#include "rtsppicture.h"

#include <atomic>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

bool decodeVideoPacket(AVCodecContext *codec, AVPacket *packet, AVFrame *frame)
{
    const int sent = avcodec_send_packet(codec, packet);
    // The decoder keeps its own reference or copy of the data, so the packet can be released
    // whatever the result.
    av_packet_unref(packet);
    if (sent < 0)
        return false;
    // A decoder that needs more packets before its next frame also ends here, so false does not
    // always mean an error.
    if (avcodec_receive_frame(codec, frame) < 0) {
        av_frame_unref(frame);
        return false;
    }
    return true;
}

RtspPictureBuilder::~RtspPictureBuilder()
{
    sws_freeContext(m_scaler);
    // All planes lie in one allocation, which is freed through the first pointer.
    av_freep(&m_scratch[0]);
}

bool RtspPictureBuilder::build(const AVFrame *frame, QByteArray *buffer, int *width, int *height)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || !frame->data[0])
        return false;
    const auto format = AVPixelFormat(frame->format);
    // Both formats have the same plane layout and differ only in value range, so one copy routine
    // serves them.
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P)
        return copyPlanar(frame, buffer, width, height);
    return convert(frame, buffer, width, height);
}

bool RtspPictureBuilder::copyPlanar(const AVFrame *frame, QByteArray *buffer, int *width, int *height)
{
    const int w = frame->width;
    const int h = frame->height;
    const int stride = frame->linesize[0]; // the picture is as wide as the first line size
    // This also turns away negative line sizes, which FFmpeg uses for bottom-up pictures.
    if (stride < w || frame->linesize[1] < w / 2 || frame->linesize[2] < w / 2 || !frame->data[1]
        || !frame->data[2])
        return false;
    const qint64 lumaBytes = qint64(stride) * h;
    const qint64 chromaBytes = lumaBytes / 4;
    QByteArray &out = reusableBuffer(int(lumaBytes + 2 * chromaBytes));
    auto *luma = reinterpret_cast<uint8_t *>(out.data());
    uint8_t *chroma[2] = { luma + lumaBytes, luma + lumaBytes + chromaBytes };
    // Example: a 1920 x 1080 frame with line size 1952 gives 2108160 luma bytes, 527040 bytes per
    // chroma plane, and bars of 16 luma and 8 chroma samples on each side.
    const int lumaBar = (stride - w) / 2;
    const int chromaBar = lumaBar / 2;
    // The buffer may be uninitialised or hold an older picture, so areas the row copies do not
    // reach are blackened first: luma 0 with chroma 0x80. An odd height leaves such a rest at the
    // end of the chroma planes.
    if (stride != w || (h % 2) != 0) {
        std::memset(luma, 0, size_t(lumaBytes));
        std::memset(chroma[0], 0x80, size_t(2 * chromaBytes));
    }
    for (int row = 0; row < h; ++row)
        std::memcpy(luma + qint64(row) * stride + lumaBar, frame->data[0] + qint64(row) * frame->linesize[0], size_t(w));
    const int chromaStride = stride / 2;
    for (int plane = 0; plane < 2; ++plane) {
        const uint8_t *source = frame->data[plane + 1];
        const int sourceStride = frame->linesize[plane + 1];
        for (int row = 0; row < h / 2; ++row)
            std::memcpy(chroma[plane] + qint64(row) * chromaStride + chromaBar, source + qint64(row) * sourceStride,
                        size_t(w / 2));
    }
    *buffer = out;
    *width = stride;
    *height = h;
    return true;
}

bool RtspPictureBuilder::convert(const AVFrame *frame, QByteArray *buffer, int *width, int *height)
{
    const auto format = AVPixelFormat(frame->format);
    if (!sws_isSupportedInput(format))
        return false;
    // Clearing the lowest bit turns 1921 x 1081 into 1920 x 1080; a side of 1 becomes 0 and is
    // refused.
    const int w = frame->width & ~1;
    const int h = frame->height & ~1;
    if (w <= 0 || h <= 0)
        return false;
    // Returns the same scaler while the parameters match, otherwise frees it and makes a new one,
    // so the result must replace the member.
    m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, format, w, h, AV_PIX_FMT_YUV420P,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler || !ensureScratch(w, h))
        return false;
    // The scaler's vector code stores whole aligned blocks: it writes into aligned scratch planes, never
    // straight into the tightly packed picture.
    if (sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, m_scratch, m_scratchLines) <= 0)
        return false;
    const qint64 lumaBytes = qint64(w) * h;
    const qint64 chromaBytes = lumaBytes / 4;
    QByteArray &out = reusableBuffer(int(lumaBytes + 2 * chromaBytes));
    auto *target = reinterpret_cast<uint8_t *>(out.data());
    // Scratch lines are padded to multiples of 64 bytes (a 1080 px luma row takes 1088), so rows
    // are copied one by one to drop the padding.
    for (int row = 0; row < h; ++row)
        std::memcpy(target + qint64(row) * w, m_scratch[0] + qint64(row) * m_scratchLines[0], size_t(w));
    for (int plane = 1; plane <= 2; ++plane) {
        uint8_t *chroma = target + lumaBytes + (plane - 1) * chromaBytes;
        for (int row = 0; row < h / 2; ++row)
            std::memcpy(chroma + qint64(row) * (w / 2), m_scratch[plane] + qint64(row) * m_scratchLines[plane],
                        size_t(w / 2));
    }
    *buffer = out;
    *width = w;
    *height = h;
    return true;
}

QByteArray &RtspPictureBuilder::reusableBuffer(int size)
{
    // Once every receiver has let go of the last picture, its memory takes the next one: a fresh
    // multi-megabyte buffer per frame costs page faults. A picture still held elsewhere is never touched.
    if (m_buffer.size() != size || !m_buffer.isDetached())
        m_buffer = QByteArray(size, Qt::Uninitialized);
    else
        std::atomic_thread_fence(std::memory_order_acquire); // after the last holder's release of its reference
    return m_buffer;
}

bool RtspPictureBuilder::ensureScratch(int width, int height)
{
    if (m_scratch[0] && m_scratchWidth == width && m_scratchHeight == height)
        return true;
    av_freep(&m_scratch[0]);
    // Cleared before allocating, so that a failure leaves no size that looks valid to the next
    // call.
    m_scratchWidth = m_scratchHeight = 0;
    if (av_image_alloc(m_scratch, m_scratchLines, width, height, AV_PIX_FMT_YUV420P, 64) < 0)
        return false;
    m_scratchWidth = width;
    m_scratchHeight = height;
    return true;
}

QByteArray rtspAudioBuffer(const AVFrame *frame, int sampleFormat)
{
    const auto format = AVSampleFormat(sampleFormat);
    const int bytesPerSample = av_get_bytes_per_sample(format);
    const int channels = frame ? frame->ch_layout.nb_channels : 0;
    const int samples = frame ? frame->nb_samples : 0;
    // A null frame has given zero channels and samples above, so the test stops before it reads
    // the frame.
    if (bytesPerSample <= 0 || channels <= 0 || samples <= 0 || !frame->extended_data)
        return {};
    // For example, 1024 samples in 2 channels of 4 bytes make 8192 bytes.
    const qint64 size = qint64(samples) * channels * bytesPerSample;
    QByteArray out(int(size), Qt::Uninitialized);
    char *target = out.data();
    if (!av_sample_fmt_is_planar(format)) {
        // Packed samples (G.711 decodes to packed s16) sit interleaved in the one plane there is.
        std::memcpy(target, frame->extended_data[0], size_t(size));
        return out;
    }
    // Planar audio has one plane per channel; taking one sample from each in turn gives L0 R0 L1
    // R1 for stereo.
    for (int i = 0; i < samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            std::memcpy(target, frame->extended_data[c] + qint64(i) * bytesPerSample, size_t(bytesPerSample));
            target += bytesPerSample;
        }
    }
    return out;
}
