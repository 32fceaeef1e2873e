#pragma once

// The MD5 of a file, computed on a worker thread of its own and answered with result() on the
// checker's thread as 32 lower-case hexadecimal digits. A file that cannot be opened answers an empty
// text, and so does one that shrinks while it is read. After stop(), computations answer nothing (a file that cannot be opened still answers empty).
// The destructor waits for a running computation.

#include "zuboardbase_global.h"

#include <QObject>
#include <QString>
#include <QThread>

namespace md5checker {
class Worker : public QObject
{
    Q_OBJECT
public slots:
    void start(const QString &path);
    void stop();
signals:
    void checkedResult(const QString &md5);

private:
    bool m_stop = false; // read and written on the worker thread only
};
} // namespace md5checker

class ZUBOARDBASE_EXPORT Md5Checker : public QObject
{
    Q_OBJECT
public:
    Md5Checker();
    ~Md5Checker() override;

    static constexpr qint64 kPieceBytes = 1024 * 1024;

signals:
    void start(const QString &path);
    void stop();
    void result(const QString &md5);

private:
    QThread m_thread;
};
