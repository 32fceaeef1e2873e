#pragma once
// Group call 6, which no receiver in the system takes, as a fence from a session library test host to the
// test process as a member: once the host's mark has arrived here, everything the host sent before has
// arrived too. GUI thread. It has a slot: list this header among the test's sources, for moc.
#include "conferahostprocess.h"
#include "rpcdispatcher.h"
#include "sdkrpc.h"

#include <QObject>
#include <QStringList>
#include <QTest>

namespace testsupport {

class GroupFence : public QObject
{
    Q_OBJECT
public:
    // Every mark of a call 6 delivered here, in order.
    QStringList marks;

    // False when the dispatcher refuses the subscription.
    bool subscribe() { return RpcDispatcher::subscribe(6, this, "onRpcResponse"); }

    // host sends a fresh mark to the room; true once it is here (within a generous bound).
    bool from(ConferaHostProcess &host)
    {
        const QString mark = QStringLiteral("f%1").arg(++m_fences);
        host.command(QStringLiteral("sendGroupRpc"), { { "type", 6 }, { "data", QJsonObject { { "mark", mark } } } });
        return QTest::qWaitFor([&] { return marks.contains(mark); }, 30000);
    }

public slots:
    void onRpcResponse(const Sdk::Rpc &rpc) { marks << rpc.value(QStringLiteral("mark")).toString(); }

private:
    int m_fences = 0;
};

} // namespace testsupport
