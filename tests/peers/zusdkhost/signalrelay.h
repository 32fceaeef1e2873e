#pragma once

// Writes every signal of the session library's four sessions as one JSON line
// {"event":"signal","session":..,"name":..,"gui":bool, <parameter name>: value, ...}; "gui" tells
// whether it was emitted on the GUI thread. Signals emitted on other threads (frames, board data)
// are written from that thread, under the output lock. Tests of ZuSdk use it with a sink of their own.

#include <QJsonObject>
#include <QObject>

#include <functional>

namespace zusdkhost {

// One JSON line on standard output; any thread.
void emitLine(const QJsonObject &line);

class SignalRelay : public QObject
{
public:
    using Sink = std::function<void(const QJsonObject &line)>;
    // sink gets each line on the emitting thread; by default it goes to standard output.
    explicit SignalRelay(Sink sink = emitLine, QObject *parent = nullptr);
    // Connects every signal that the object's own class declares.
    void relay(QObject *source, const QString &session);

    int qt_metacall(QMetaObject::Call call, int id, void **args) override;

private:
    struct Route
    {
        QObject *source;
        QString session;
        int signalIndex;
    };
    Sink m_sink;
    QList<Route> m_routes;
};

} // namespace zusdkhost
