// The scheduler address that the login client hands the session library, from "zu-domain": one probe
// process per case (bin/tests/loginsdkprobe), since the library is initialised once per process.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_SdkAddress : public QObject
{
    Q_OBJECT
private slots:
    void domainSplit_data();
    void domainSplit();
    void initialisedLibraryIsNotInitialisedAgain();

private:
    // Runs the probe once and returns the JSON object on its last line of output. If it does not
    // start, finish in time or exit with 0, the object is empty, and the callers' checks then fail
    // on the missing values.
    QJsonObject probe(const QStringList &args)
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The XDG variables are set along with HOME because, where the environment has them, they
        // take precedence over the folders derived from it.
        for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            env.insert(QString::fromLatin1(name), home.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(SDKPROBE_PROGRAM), args);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {};
        // Trimming removes the final line break, without which last() would be an empty item;
        // lines printed earlier are ignored.
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        return QJsonDocument::fromJson(lines.last()).object();
    }
};

// Without a port after the scheme the expected host part is the whole address, with 443 for https
// and 80 for http.
void tst_SdkAddress::domainSplit_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("reached"); // the session library's own "host:port" (it drops a leading "//")
    QTest::newRow("http, host and port 8080") << "http://127.0.0.1:8080" << "127.0.0.1:8080";
    QTest::newRow("https, host and port") << "https://school.example:8443" << "school.example:8443";
    QTest::newRow("https without port: whole address, 443") << "https://school.example" << "https://school.example:443";
    QTest::newRow("http without port: whole address, 80") << "http://school.example" << "http://school.example:80";
    QTest::newRow("bare host: 80") << "school.example" << "school.example:80";
    QTest::newRow("host and port without scheme: 80") << "school.example:8080" << "school.example:8080:80";
}

void tst_SdkAddress::domainSplit()
{
    QFETCH(QString, domain);
    QFETCH(QString, reached);
    const QJsonObject out = probe({ domain, QStringLiteral("10.0.0.7") });
    const QJsonArray lines = out.value("initLines").toArray();
    QCOMPARE(lines.size(), 1);
    // The space after %1 ends the port, so an expected port 80 does not match a line with 8080.
    QVERIFY2(lines.at(0).toString().startsWith(QStringLiteral("SdkSession::initSdk %1 ").arg(reached)),
        qPrintable(lines.at(0).toString()));
    QCOMPARE(out.value("initialised").toBool(), true);
    QCOMPARE(out.value("mqttIp").toString(), QStringLiteral("10.0.0.7"));
}

// With "preinit" the library is already initialised when the client's code runs: no further init
// line may appear, and the address set earlier must survive instead of 10.0.0.7.
void tst_SdkAddress::initialisedLibraryIsNotInitialisedAgain()
{
    const QJsonObject out = probe({ QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("10.0.0.7"),
        QStringLiteral("preinit") });
    // Checked first, since an empty object from a failed probe would also have no init lines.
    QCOMPARE(out.value("initialised").toBool(), true);
    QCOMPARE(out.value("initLines").toArray().size(), 0);
    QCOMPARE(out.value("mqttIp").toString(), QStringLiteral("set before"));
}

QTEST_GUILESS_MAIN(tst_SdkAddress)
#include "tst_sdkaddress.moc"
