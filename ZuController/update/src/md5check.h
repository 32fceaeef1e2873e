#pragma once
// Worker thread: the MD5 of one file against an expected lower-case digest, with progress per 1 MiB block.
// Set both inputs before start and leave them while it runs.
#include "zucontroller_global.h"

#include <QString>
#include <QThread>

class ZUCONTROLLER_EXPORT Md5Check : public QThread
{
    Q_OBJECT
public:
    explicit Md5Check(QObject *parent);
    ~Md5Check() override;

    void setFilePath(const QString &path);
    void setExpectedMd5(const QString &md5);

signals:
    void checkProgress(qint64 bytesChecked, qint64 bytesTotal);
    void checkedFinished(bool result);

protected:
    void run() override;

private:
    QString m_filePath;
    QString m_expectedMd5;
};
