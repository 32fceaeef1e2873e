// The settings keys' value forms, in the real settings file of a temporary home.
#include "coption.h"
#include "zusettingkeys.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ZuSettingKeys;

class tst_ZuSettingKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void deviceIdentity_data();
    void deviceIdentity();
    void switchReader_data();
    void switchReader();
    void cameraUrlOwnerOnly();

private:
    QTemporaryDir m_home;
};

void tst_ZuSettingKeys::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
    QVERIFY(getSettingFile(QString()).startsWith(m_home.path()));
}

void tst_ZuSettingKeys::deviceIdentity_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QByteArray>("stored");
    // The stored forms worked out by hand: Base64 of the bytes, then lower-case hex of that text.
    QTest::newRow("camera path") << "/dev/video0" << QByteArray("4c32526c646939326157526c627a413d");
    // The other rows are encoded by Python's base64 and binascii in the test.
    QTest::newRow("pulse source") << "alsa_input.pci-0000_00_1f.3.analog-stereo" << QByteArray();
    QTest::newRow("non-ASCII name") << QString::fromUtf8("Kamera \xc3\xbc \xe6\x91\x84\xe5\x83\x8f") << QByteArray();
    QTest::newRow("empty") << "" << QByteArray("");
}

void tst_ZuSettingKeys::deviceIdentity()
{
    QFETCH(QString, uuid);
    QFETCH(QByteArray, stored);
    if (stored.isEmpty() && !uuid.isEmpty()) {
        QProcess python;
        python.start("/usr/bin/python3", { "-c", "import sys,base64,binascii;"
                                                 "sys.stdout.write(binascii.hexlify(base64.b64encode(sys.argv[1].encode())).decode())",
                                             uuid });
        QVERIFY(python.waitForFinished(30000));
        stored = python.readAllStandardOutput();
        QVERIFY(!stored.isEmpty());
    }
    QCOMPARE(encodeDeviceId(uuid), stored);
    QCOMPARE(decodeDeviceId(encodeDeviceId(uuid)), uuid);

    setValue(kDevice, kMicrophone, encodeDeviceId(uuid));
    QCOMPARE(decodeDeviceId(value(kDevice, kMicrophone)), uuid);
    QFile file(getSettingFile(QString()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("microphone=@ByteArray(" + stored + ")"));

    // Another program reads the same uuid back with plain QSettings.
    QProcess probe;
    probe.start(QStringLiteral(DEVICECODECPROBE), { getSettingFile(QString()), "device/microphone" });
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).chopped(1), uuid);
}

void tst_ZuSettingKeys::switchReader_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("whenMissing");
    QTest::addColumn<bool>("on");
    QTest::newRow("open") << QVariant("open") << false << true;
    QTest::newRow("close") << QVariant("close") << true << false;
    QTest::newRow("missing, default on") << QVariant() << true << true;
    QTest::newRow("missing, default off") << QVariant() << false << false;
    QTest::newRow("integer 1 is no switch value") << QVariant(1) << false << false;
    QTest::newRow("upper case is no switch value") << QVariant("OPEN") << false << false;
}

void tst_ZuSettingKeys::switchReader()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, whenMissing);
    QFETCH(bool, on);
    if (stored.isValid())
        setValue(kAudio, kNs, stored);
    else
        QSettings(getSettingFile(QString()), QSettings::IniFormat).remove(kAudio + "/" + kNs);
    QCOMPARE(switchIsOn(value(kAudio, kNs), whenMissing), on);
    // What a writer stores reads back as itself.
    setValue(kAudio, kNs, switchValue(on));
    QCOMPARE(switchIsOn(value(kAudio, kNs), !on), on);
}

void tst_ZuSettingKeys::cameraUrlOwnerOnly()
{
    const QString file = getSettingFile(QString());
    setValue(kDevice, kOpenDevice, false);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    setCameraUrl(QStringLiteral("rtsp://admin:secret@127.0.0.1:8554/cam"));
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QCOMPARE(QFile::permissions(file), owner);
    // A later write of another key keeps the file its owner's alone.
    setValue(kDevice, kCameraOpen, true);
    QCOMPARE(QFile::permissions(file), owner);
    QCOMPARE(value(kDevice, kIpCameraUrl).toString(), QStringLiteral("rtsp://admin:secret@127.0.0.1:8554/cam"));
}

QTEST_MAIN(tst_ZuSettingKeys)
#include "tst_zusettingkeys.moc"
