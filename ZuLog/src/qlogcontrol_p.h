#pragma once
#include <QObject>

#include <atomic>

class LogFileObject;
class LogHttpUpload;

namespace QLog {

class QLogControl;

// Child of the control. The message handler finds the live one through a library-wide pointer, which the
// destructor clears first, so a message emitted during process exit is dropped.
class QLogControlPrivate : public QObject
{
public:
    explicit QLogControlPrivate(QLogControl *control);
    ~QLogControlPrivate() override;

    QLogControl *const q;
    LogFileObject *const writer;
    LogHttpUpload *const uploader;
    std::atomic<bool> showLog { true };
};

// The line for one message in UTF-8: tag, local time, [file][line], [function], text, "\r\n".
QByteArray formatLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message);

} // namespace QLog
