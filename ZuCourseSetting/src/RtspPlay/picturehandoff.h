#pragma once
// One-slot hand-off of decoded pictures from a decoding thread to the thread this object lives in.
// A newer picture replaces one not yet delivered, so a busy receiver gets the newest picture and never
// a backlog: at most one delivery is queued at any time.
#include <QByteArray>
#include <QMutex>
#include <QObject>

class PictureHandOff : public QObject
{
    Q_OBJECT
public:
    explicit PictureHandOff(QObject *parent = nullptr);
    ~PictureHandOff() override;

    // Any thread. Bytes of an I420 picture of width x height.
    void offer(QByteArray data, int width, int height);
    // Drops a picture that was offered but not yet delivered.
    void clear();

signals:
    // In this object's thread.
    void delivered(const QByteArray &data, int width, int height);

private:
    void deliver();

    QMutex m_mutex;
    QByteArray m_data;
    int m_width = 0;
    int m_height = 0;
    bool m_full = false;
    bool m_queued = false;
};
