#pragma once
#include "zucloudbase_global.h"

#include <QString>
#include <QThread>

#include <atomic>

// Computes a file's MD5 on its own thread, 1 MiB at a time. Signals are emitted from that thread.
// A worker stopped once stays stopped: the uploader makes one per task.
class ZUCLOUDBASE_EXPORT LfMd5Check : public QThread
{
    Q_OBJECT
public:
    explicit LfMd5Check(QObject *parent = nullptr);
    ~LfMd5Check() override;

    // md5: the expected digest as lowercase hex; empty when only the digest is wanted.
    void startCheck(const QString &filePath, const QString &md5);
    void stopCheck();

signals:
    void checkProgress(qint64 bytesChecked, qint64 bytesTotal);
    // False when the digest differs, or the file cannot be opened or gives out before its size.
    void checkedFinished(bool result);
    void checkedResult(const QString &md5);

protected:
    void run() override;

private:
    QString m_filePath;
    QString m_md5;
    std::atomic<bool> m_stop { false };
};
