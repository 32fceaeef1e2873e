// The process-wide device and room options.
#include "zusettingscontrol.h"

#include <QSignalSpy>
#include <QTest>

// The tests work on the one instance that getInstance() returns, so a value set in one test is
// still there in the next. Qt Test runs the slots in the order of their declaration, and the check
// of the defaults has to stay first, before a setter has run. Each setter test then covers two
// things: what is stored, and which signal is sent or held back.
class tst_ZuSettingsControl : public QObject
{
    Q_OBJECT
private slots:
    void freshInstanceHoldsTheDefaults();
    void deviceChangedSeesOldMicAndNewCamera_data();
    void deviceChangedSeesOldMicAndNewCamera();
    void pollingSettersAlwaysNotify();
    void recordSettersNotifyNothing();
};

void tst_ZuSettingsControl::freshInstanceHoldsTheDefaults()
{
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    QCOMPARE(ZuSettingsControl::getInstance(), control);
    const VideoOption video = control->getVideoOption();
    QCOMPARE(video.currentCamera, QString());
    QVERIFY(!video.ipCamera && video.cameraUrl.isEmpty() && video.spare1 && !video.interlace && video.d3d && video.spare2);
    const AudioOption audio = control->getAudioOption();
    QVERIFY(audio.currentSpeaker.isEmpty() && audio.currentMic.isEmpty());
    QCOMPARE(audio.speakerVolume, 0);
    QCOMPARE(audio.micVolume, 0);
    QVERIFY(audio.ns && audio.aec);
    const RoomOption room = control->getRoomOption();
    QVERIFY(room.roomHand && room.polling && room.accessSound && room.accessTips && room.autoMute && room.autoStage
            && room.unMute);
    // pollingSettersAlwaysNotify() builds on these two defaults, 5 and 15; change them there as
    // well.
    QCOMPARE(room.pollNum, 5);
    QCOMPARE(room.pollInterval, 15);
    QCOMPARE(room.width, 1280);
    QCOMPARE(room.height, 720);
}

// A slot connected to deviceChanged that asks the control for the current device gets the old name
// for microphone and speaker, but the new one for the camera. The rows fix this order, so that
// swapping store and notify in a setter is noticed.
void tst_ZuSettingsControl::deviceChangedSeesOldMicAndNewCamera_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("seesNewName");
    QTest::newRow("microphone: notified before it is stored") << 1 << false;
    QTest::newRow("speaker: notified before it is stored") << 2 << false;
    QTest::newRow("camera: stored before it is notified") << 3 << true;
}

void tst_ZuSettingsControl::deviceChangedSeesOldMicAndNewCamera()
{
    QFETCH(int, kind);
    QFETCH(bool, seesNewName);
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    // kind is also the number that deviceChanged carries: 1 microphone, 2 speaker, and 3, the
    // remaining branch, camera.
    auto current = [control, kind] {
        return kind == 1 ? control->currentMic() : kind == 2 ? control->currentSpeaker() : control->currentCamera();
    };
    auto set = [control, kind](const QString &name, bool notify) {
        if (kind == 1)
            control->setCurrentMic(name, notify);
        else if (kind == 2)
            control->setCurrentSpeaker(name, notify);
        else
            control->setCurrentCamera(name, notify);
    };
    set(QStringLiteral("old-device"), false);
    QStringList seen;
    QList<int> kinds;
    // The lambda runs inside the setter, so current() records what a listener would read at that
    // moment and not the final value.
    const auto connection = connect(control, &ZuSettingsControl::deviceChanged, this,
                                    [&](int changed, const QString &) { kinds << changed; seen << current(); });
    set(QStringLiteral("new-device"), false);
    // With notify false the name is stored without a signal, which makes "new-device" the old
    // value for the next call.
    QVERIFY(kinds.isEmpty());
    set(QStringLiteral("newer-device"), true);
    // The lambda refers to local variables, and the control outlives this function, so the
    // connection has to end here.
    disconnect(connection);
    QCOMPARE(kinds, QList<int>({ kind }));
    // For the microphone the listener saw "new-device", though "newer-device" was being set; for
    // the camera it already saw "newer-device".
    QCOMPARE(seen, QStringList(seesNewName ? "newer-device" : "new-device"));
    QCOMPARE(current(), QStringLiteral("newer-device"));
}

void tst_ZuSettingsControl::pollingSettersAlwaysNotify()
{
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    QSignalSpy spy(control, &ZuSettingsControl::pollingChanged);
    // Polling is already true and the interval already 15, so the first two calls change nothing
    // and still have to send a signal; with setPollNum(8) that makes 3.
    control->setPolling(true);
    control->setPollInterval(15);
    control->setPollNum(8);
    QCOMPARE(spy.count(), 3);
    // Whichever setter was called, the signal carries all three values in the order polling,
    // number, interval.
    QCOMPARE(spy.last(), QVariantList({ true, 8, 15 }));
    control->setPolling(false);
    QCOMPARE(spy.last(), QVariantList({ false, 8, 15 }));
    // Puts the defaults back, since the instance is shared by the whole process.
    control->setPollNum(5);
    control->setPolling(true);
}

void tst_ZuSettingsControl::recordSettersNotifyNothing()
{
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    QSignalSpy devices(control, &ZuSettingsControl::deviceChanged);
    QSignalSpy urls(control, &ZuSettingsControl::ipCameraUrlChanged);
    QSignalSpy cameras(control, &ZuSettingsControl::ipCameraChanged);
    VideoOption video = control->getVideoOption();
    video.currentCamera = QStringLiteral("other-camera");
    video.interlace = true;
    // Replacing the whole record changes the camera name too, yet deviceChanged is not sent; code
    // that relies on the signal has to use setCurrentCamera() with notify set.
    control->setVideoOption(video);
    control->setVideoOption(control->getVideoOption()); // to itself: unchanged
    QCOMPARE(control->currentCamera(), QStringLiteral("other-camera"));
    QVERIFY(control->getVideoOption().interlace);
    control->setCameraUrl(QStringLiteral("rtsp://127.0.0.1/cam"), false);
    control->setIpCamera(true, false);
    // Checked before the notifying calls below, so that the first entry taken from each spy
    // belongs to those calls.
    QVERIFY(devices.isEmpty() && urls.isEmpty() && cameras.isEmpty());
    control->setCameraUrl(QStringLiteral("rtsp://127.0.0.1/cam2"), true);
    control->setIpCamera(false, true);
    QCOMPARE(urls.takeFirst(), QVariantList({ QStringLiteral("rtsp://127.0.0.1/cam2") }));
    QCOMPARE(cameras.takeFirst(), QVariantList({ false }));
    QCOMPARE(control->cameraUrl(), QStringLiteral("rtsp://127.0.0.1/cam2"));
}

QTEST_GUILESS_MAIN(tst_ZuSettingsControl)
#include "tst_zusettingscontrol.moc"
