#pragma once
// The player's decode-and-picture step: decoded FFmpeg frames into the I420 buffers of yuvDataChanged
// and the interleaved buffers of audioDataChanged. Used on the player thread only.
#include <QByteArray>

#include <cstdint>

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
}

// Sends the packet (which is unreferenced) and receives one frame. True when a frame came out; the
// caller unreferences it. On false the frame is already unreferenced.
bool decodeVideoPacket(AVCodecContext *codec, AVPacket *packet, AVFrame *frame);

class RtspPictureBuilder
{
public:
    RtspPictureBuilder() = default;
    ~RtspPictureBuilder();
    RtspPictureBuilder(const RtspPictureBuilder &) = delete;
    RtspPictureBuilder &operator=(const RtspPictureBuilder &) = delete;

    // 8-bit planar 4:2:0 is copied plane by plane, each row with its own line size, into a picture as
    // wide as the first line size with the frame centred between black bars. Every other format goes
    // through libswscale to I420 of the frame's size (rounded down to even). False when the frame
    // cannot be turned into a picture.
    bool build(const AVFrame *frame, QByteArray *buffer, int *width, int *height);

private:
    bool copyPlanar(const AVFrame *frame, QByteArray *buffer, int *width, int *height);
    bool convert(const AVFrame *frame, QByteArray *buffer, int *width, int *height);

    bool ensureScratch(int width, int height);
    QByteArray &reusableBuffer(int size);

    SwsContext *m_scaler = nullptr;
    uint8_t *m_scratch[4] = {};
    int m_scratchLines[4] = {};
    int m_scratchWidth = 0;
    int m_scratchHeight = 0;
    QByteArray m_buffer; // shared with the last picture handed out
};

// The decoded samples interleaved (sample by sample, channel by channel); packed formats already are.
// Empty for a frame without samples or with an unknown format.
QByteArray rtspAudioBuffer(const AVFrame *frame, int sampleFormat);
