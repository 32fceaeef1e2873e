#pragma once
// Decodes downloaded head pictures and stores them as PNG on a thread of its own. The file appears
// whole or not at all (written beside it, then renamed), so a row painted meanwhile never reads half
// a picture. Bytes that do not decode leave no file.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

class ImageSaveWorker : public QObject
{
    Q_OBJECT
public slots:
    void doWork(const QByteArray &bytes, const QString &path);
signals:
    void resultReady(bool saved, const QString &path);
};

class ImageSaveThread : public QObject
{
    Q_OBJECT
public:
    explicit ImageSaveThread(QObject *parent = nullptr);
    ~ImageSaveThread() override; // quits the thread and waits for it

signals:
    void operate(const QByteArray &bytes, const QString &path);
    void handleResults(bool saved, const QString &path); // on the owner's thread

private:
    QThread m_thread;
};
