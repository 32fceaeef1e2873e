#pragma once

// Stream, play and frame notices of the media library as signals. Frames are emitted directly on
// the media library's thread (the bytes are a copy); everything else arrives on the GUI thread.

#include "zusdk_global.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace ZuSdk {

class SdkBridge;

class ZUSDK_EXPORT MediaSession : public QObject
{
    Q_OBJECT
public:
    enum MediaType { Audio = 1, Video = 2, SmallVideo = 16 };
    Q_ENUM(MediaType)

    static MediaSession *getInstance();
    ~MediaSession() override;

    // Whether a failed play is tried again (reStartPlay): every failure except "the stream is not
    // announced" (code 4), which a later streamCreate answers.
    static bool restartsAfter(bool ok, int code);

signals:
    void streamCreate(const QString &roomId, const QString &userId, int index, MediaSession::MediaType type);
    void streamDestroy(const QString &roomId, const QString &userId, int index, MediaSession::MediaType type);
    void startPlayResult(bool ok, const QString &msg, const QString &roomId, const QString &userId, int index,
        MediaSession::MediaType type);
    void stopPlayResult(bool ok, const QString &msg, const QString &roomId, const QString &userId, int index,
        MediaSession::MediaType type);
    void reStartPlay(const QString &roomId, const QString &userId, int index, MediaSession::MediaType type);
    void localYuv(const QString &roomId, int index, const QByteArray &frame, int length, int width, int height);
    void remoteYuv(const QString &roomId, const QString &userId, int index, int type, const QByteArray &frame,
        int length, int width, int height);
    void localCameraYuv(int cameraId, const QByteArray &frame, int length, int width, int height);
    void localVolumeLevel(unsigned int level);
    void playFileVolumeLevel(unsigned int level);

private:
    friend class SdkBridge;
    MediaSession();
};

} // namespace ZuSdk
