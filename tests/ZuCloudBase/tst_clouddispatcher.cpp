// The cloud library's dispatcher is ZuCore's class compiled into the cloud library. This program
// links both libraries, as the cloud plug-in's process does, and checks that the two instances
// never meet.
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "messagedispatcher.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Keeps the id and value of each dispatcher message in arrival order, whether it was sent directly
// or queued, because both ways end in event().
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<quint16> ids;
    QList<QVariant> values;

    bool event(QEvent *e) override
    {
        // The cast is valid only after this check. Past it, custom->type() yields the message id,
        // whereas e->type() is the Qt event type shared by all dispatcher messages.
        if (e->type() == CLCustomEvent::kEventType) {
            auto *custom = static_cast<CLCustomEvent *>(e);
            ids.append(custom->type());
            values.append(custom->data());
            emit received();
            return true;
        }
        return QObject::event(e);
    }
signals:
    void received();
};

} // namespace

class tst_CloudDispatcher : public QObject
{
    Q_OBJECT
private slots:
    void instancesNeverMeet_data();
    void instancesNeverMeet();
    void cloudFileKeepsSizesAbove32Bits();
};

// Ids of both sides are crossed with both ways of posting, so that the separation does not depend
// on which library an id belongs to or on how it is delivered.
void tst_CloudDispatcher::instancesNeverMeet_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("async");
    QTest::newRow("cloud id, sync") << int(DEF_CLOUD_DOWNLOAD_FILES) << false;
    QTest::newRow("cloud id, async") << int(DEF_CLOUD_OPEN_FILE) << true;
    QTest::newRow("room id, sync") << int(DEF_USER_STAGE_ON) << false;
    QTest::newRow("room id, async") << int(DEF_STAGE_FULL_TIP) << true;
}

void tst_CloudDispatcher::instancesNeverMeet()
{
    QFETCH(int, id);
    QFETCH(bool, async);
    const quint16 messageId = quint16(id);
    Receiver cloudSide;
    Receiver coreSide;
    // Both receivers take the same id, one in each dispatcher. If the two were one instance, a
    // post to one side would show up as an extra entry on the other.
    CloudDispatcher::Register(messageId, &cloudSide);
    GetMessageDispatcher()->Register(messageId, &coreSide);

    // Posts through the chosen dispatcher in the row's way. The result tells whether the message
    // found a receiver, which the checks after unregistering rely on.
    auto post = [async](bool onCloud, quint16 messageId, const QVariant &value) {
        if (onCloud)
            return async ? CloudDispatcher::PostLfMessageAsync(messageId, value)
                         : CloudDispatcher::PostLfMessage(messageId, value);
        return async ? GetMessageDispatcher()->PostLfMessageAsync(messageId, value)
                     : GetMessageDispatcher()->PostLfMessage(messageId, value);
    };

    QVERIFY(post(true, messageId, QStringLiteral("to cloud")));
    // A queued message arrives only when the event loop runs, which the retrying compare does. A
    // synchronous one must be there as soon as the post returns, so it is checked without waiting.
    if (async)
        QTRY_COMPARE_WITH_TIMEOUT(cloudSide.ids.size(), 1, 10000);
    QCOMPARE(cloudSide.values, QVariantList { QStringLiteral("to cloud") });

    QVERIFY(post(false, messageId, QStringLiteral("to core")));
    if (async)
        QTRY_COMPARE_WITH_TIMEOUT(coreSide.ids.size(), 1, 10000);
    QCOMPARE(coreSide.values, QVariantList { QStringLiteral("to core") });

    // Let any stray queued event arrive before judging.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Each list holds exactly one id: two posts were made, and neither crossed over, even late.
    QCOMPARE(cloudSide.ids, QList<quint16> { messageId });
    QCOMPARE(coreSide.ids, QList<quint16> { messageId });

    // Unregistered on one side, the id is unknown there while the other side still delivers.
    CloudDispatcher::UnRegister(messageId, &cloudSide);
    QVERIFY(!post(true, messageId, QStringLiteral("nobody")));
    QVERIFY(post(false, messageId, QStringLiteral("core again")));
    GetMessageDispatcher()->UnRegister(messageId, &coreSide);
    QVERIFY(!post(false, messageId, QStringLiteral("nobody")));
}

void tst_CloudDispatcher::cloudFileKeepsSizesAbove32Bits()
{
    // The name is looked up before QVariant::fromValue is used below, because that call would
    // register the type itself and hide a registration left out of the library.
    QVERIFY(QMetaType::type("CLOUD_FILE") != QMetaType::UnknownType);
    CLOUD_FILE file;
    file.fileId = QStringLiteral("77");
    file.fileName = QStringLiteral("big.iso");
    file.fileSize = (qint64(1) << 32) + 1; // low 32 bits would be 1
    Receiver receiver;
    CloudDispatcher::Register(DEF_CLOUD_DOWNLOAD_FILES, &receiver);
    QVERIFY(CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_FILES, QVariantList { QVariant::fromValue(file) }));
    CloudDispatcher::UnRegister(DEF_CLOUD_DOWNLOAD_FILES, &receiver);
    QCOMPARE(receiver.values.size(), 1);
    // The value travels as a list with the file as its first element. Using value(0) gives a
    // default file if the list is empty, so the comparisons fail instead of the program stopping.
    const CLOUD_FILE got = receiver.values.first().toList().value(0).value<CLOUD_FILE>();
    QCOMPARE(got.fileSize, (qint64(1) << 32) + 1);
    QCOMPARE(got.fileName, QStringLiteral("big.iso"));
}

QTEST_GUILESS_MAIN(tst_CloudDispatcher)
#include "tst_clouddispatcher.moc"
