#pragma once
// One course API request as its caller sees it: it reports exactly one outcome for its own reply and then
// deletes itself (later, after the signal). Callers connect to finished with a context object of their own,
// so a page that goes away simply stops listening; they never disconnect another caller. GUI thread.
#include <QJsonValue>
#include <QObject>
#include <QString>

class ZuCourseRequest : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Succeeded,    // the catalogue's success (for an apply also code 2004)
        Failed,       // the catalogue's failure, including a body that is no JSON (code 0)
        NetworkError, // no usable reply: connection refused or reset, time-out, HTTP error status
        DeviceLogout, // envelope code 403: the token is no longer valid
    };
    Q_ENUM(Outcome)

    explicit ZuCourseRequest(QObject *parent = nullptr);
    ~ZuCourseRequest() override;

    // Emits finished once; later calls do nothing.
    void finish(Outcome outcome, const QString &msg = QString(), const QJsonValue &data = QJsonValue(), int code = 0);
    bool isFinished() const { return m_finished; }

signals:
    // msg, data and code are what the session's own signal of this request carries (data: the reply's data
    // object or array, or the whole envelope where the session passes that); code is the envelope's "code".
    // A network error or a 403 gives an empty text, an undefined data value and code 0 or 403.
    void finished(ZuCourseRequest::Outcome outcome, const QString &msg, const QJsonValue &data, int code);

private:
    bool m_finished = false;
};
