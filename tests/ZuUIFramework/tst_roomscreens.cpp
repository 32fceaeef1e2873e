// The room window on real screens of several sizes: each case starts its own Xvfb of that size (and,
// where asked, a 40 px bottom task bar announced through the root's _NET_WORKAREA), runs roomprobe on
// it, checks the published measures and looks at the screenshot's pixels. The screenshots are kept
// under test-artefacts/ in the build tree.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "xserver.h"

namespace {

// Runs a program to its end and returns true only for a normal exit with code 0. Output is filled
// whenever the program finishes, even with an error code, but stays untouched when it can't start
// or runs out of time.
bool run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
    QByteArray *output = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Keeps warnings on stderr out of the standard output, which the caller parses as JSON.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    // Also false when the program could not be started. After a timeout of two minutes the kill is
    // followed by a second wait, so that the QProcess isn't destroyed with its child still
    // running.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    if (process.exitCode() != 0)
        qWarning("%s exited with %d: %s", qPrintable(program), process.exitCode(), errors.right(2000).constData());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Reads x, y, width and height. A missing key or an array of another length gives a null
// rectangle, which fails isValid() in the caller.
QRect rectOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

} // namespace

class tst_RoomScreens : public QObject
{
    Q_OBJECT
private slots:
    void roomOnScreen_data();
    void roomOnScreen();
};

// The margins are half of what a 16:9 area leaves over. 1920x1200 holds 1920x1080, so (1200 -
// 1080) / 2 = 60 above and below; 2560x1080 leaves (2560 - 1920) / 2 = 320 at each side. The task
// bar doesn't change the margins, but raises the gap from 6 to 6 + 40 = 46.
void tst_RoomScreens::roomOnScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("taskBar");
    QTest::addColumn<QPoint>("margins"); // left/right, top/bottom of the 16:9 area
    QTest::addColumn<int>("barGapOnTop"); // tool bar grid bottom margin after setRoomMainIsTop(true)
    QTest::newRow("1920x1080") << QSize(1920, 1080) << false << QPoint(0, 0) << 6;
    QTest::newRow("1920x1200") << QSize(1920, 1200) << false << QPoint(0, 60) << 6;
    QTest::newRow("2560x1080") << QSize(2560, 1080) << false << QPoint(320, 0) << 6;
    QTest::newRow("1920x1080 bottom task bar") << QSize(1920, 1080) << true << QPoint(0, 0) << 46;
}

// Each row prepares its server and root properties first, then runs roomprobe once. The measures
// it prints say where to look in its two screenshots. A failed check ends the row at once, so
// later steps can rely on earlier ones.
void tst_RoomScreens::roomOnScreen()
{
    QFETCH(QSize, screen);
    QFETCH(bool, taskBar);
    QFETCH(QPoint, margins);
    QFETCH(int, barGapOnTop);

    XServer server;
    QVERIFY(server.start(screen));
    // A fresh home for each row keeps the user's own settings from influencing the layout; the
    // directory goes away with this object.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", server.display());
    // Overrides a platform chosen in the caller's environment, such as offscreen, so that the
    // windows really appear on this server.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", home.path());
    environment.insert("XDG_RUNTIME_DIR", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    if (taskBar) {
        const QString area = QStringLiteral("0, 0, %1, %2").arg(screen.width()).arg(screen.height() - 40);
        // Both properties have to be on the root before roomprobe starts. The format 32a writes
        // atoms, here the name of the supported hint; 32c below writes plain numbers, for
        // 1920x1080 "0, 0, 1920, 1040".
        QVERIFY(run("xprop",
            { "-display", server.display(), "-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED",
                "_NET_WORKAREA" },
            environment));
        QVERIFY(run("xprop",
            { "-display", server.display(), "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", area },
            environment));
    }

    const QString artefacts = QStringLiteral(ZU_TEST_ARTEFACTS);
    QVERIFY(QDir().mkpath(artefacts));
    const QString shot = QDir(artefacts).filePath(
        QStringLiteral("roomwindow-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
    // Works on a copy because replace() changes the string in place.
    const QString foldedShot = QString(shot).replace(".png", "-folded.png");
    // Pictures from an earlier run must not satisfy the pixel checks if this run writes none.
    QFile::remove(shot);
    QFile::remove(foldedShot);
    QByteArray printed;
    QVERIFY(run(QStringLiteral(ROOMPROBE_PROGRAM), { shot, foldedShot }, environment, &printed));
    // Only the last printed line is taken as JSON, so other output may come before it. Without
    // trimmed() a final line break would leave an empty last piece.
    const QJsonObject measures = QJsonDocument::fromJson(printed.trimmed().split('\n').last()).object();
    QVERIFY2(!measures.isEmpty(), printed.constData());

    const int w = 1920;
    const int h = 1080; // every case here fits 1920 x 1080 of 16:9
    QCOMPARE(measures["screenWidth"].toInt(), screen.width());
    QCOMPARE(measures["screenHeight"].toInt(), screen.height());
    QCOMPARE(measures["widgetWidth16Ratio9"].toInt(), w);
    QCOMPARE(measures["widgetHeight16Ratio9"].toInt(), h);
    QCOMPARE(measures["videoItemWidth"].toInt(), 320);
    QCOMPARE(measures["videoItemHeight"].toInt(), 180);
    QCOMPARE(measures["layoutMarginLeft"].toInt(), margins.x());
    QCOMPARE(measures["layoutMarginRight"].toInt(), margins.x());
    QCOMPARE(measures["layoutMarginTop"].toInt(), margins.y());
    QCOMPARE(measures["layoutMarginBottom"].toInt(), margins.y());
    if (taskBar) {
        QCOMPARE(measures["taskBarAlignment"].toInt(), 64);
        QCOMPARE(measures["taskBarWidth"].toInt(), 0);
        QCOMPARE(measures["taskBarHeight"].toInt(), 40);
    } else {
        // The keys must be present with a JSON null: a missing key is undefined, for which
        // isNull() is false.
        QVERIFY(measures["taskBarAlignment"].isNull());
        QVERIFY(measures["taskBarWidth"].isNull());
        QVERIFY(measures["taskBarHeight"].isNull());
    }
    QCOMPARE(measures["barGapBefore"].toInt(), 6);
    QCOMPARE(measures["barGapOnTop"].toInt(), barGapOnTop);

    const QRect info = rectOf(measures["info"]);
    // x follows the side margin, for 2560x1080 320 + 1920 - 142 - 14 = 2084, while y is 194 in
    // every row.
    QCOMPARE(info, QRect(margins.x() + w - 142 - 14, 180 + 14, 142, 30));

    const QImage image(shot);
    // The picture has to cover the whole screen, as the rectangles below are used directly as
    // pixel positions in it.
    QCOMPARE(image.size(), screen);
    const QColor bar("#2E3249");
    const QColor background("#1F1F1F");
    for (const char *name : { "mainBar", "secondBar", "thirdBar", "panel" }) {
        const QRect rect = rectOf(measures[name]);
        QVERIFY2(rect.isValid(), name);
        QVERIFY2(QRect(QPoint(margins.x(), margins.y()), QSize(w, h)).contains(rect), name);
        QCOMPARE(image.pixelColor(rect.left() + 10, rect.center().y()), bar);
    }
    const QRect mainBar = rectOf(measures["mainBar"]);
    // One pixel of tolerance covers the rounding when an odd width is halved.
    QVERIFY(qAbs(mainBar.left() + mainBar.width() / 2 - (margins.x() + w / 2)) <= 1); // centred
    // QRect::bottom() is the last row inside the rectangle, hence the - 1: for 1920x1200 that is
    // 60 + 1080 - 1 - 6 = 1133.
    QCOMPARE(mainBar.bottom(), margins.y() + h - 1 - 6);
    QVERIFY(rectOf(measures["panel"]).bottom() < mainBar.top());
    if (margins.y() > 0) {
        // Samples the middle of each strip outside the 16:9 area, for 1920x1200 at y = 30 and y =
        // 1170.
        QCOMPARE(image.pixelColor(screen.width() / 2, margins.y() / 2), background);
        QCOMPARE(image.pixelColor(screen.width() / 2, screen.height() - margins.y() / 2), background);
    }
    if (margins.x() > 0) {
        QCOMPARE(image.pixelColor(margins.x() / 2, screen.height() / 2), background);
        QCOMPARE(image.pixelColor(screen.width() - margins.x() / 2, screen.height() / 2), background);
    }
    // With the bars folded away, the fold button sits centred at the bottom, above the task bar if any.
    const QImage folded(foldedShot);
    const QRect fold = rectOf(measures["foldButton"]);
    QCOMPARE(fold.size(), QSize(64, 20));
    QVERIFY(qAbs(fold.left() + fold.width() / 2 - (margins.x() + w / 2)) <= 1);
    // With the task bar this is 1080 - 1 - 46 = 1033, without it 1073 on the same screen.
    QCOMPARE(fold.bottom(), margins.y() + h - 1 - barGapOnTop);
    QCOMPARE(folded.pixelColor(fold.left() + 10, fold.bottom() - 3), bar);
    // The spot where the main bar was drawn in the first picture now shows the background, so the
    // bar is really gone.
    QCOMPARE(folded.pixelColor(mainBar.left() + 10, mainBar.center().y()), background);

    // The course number panel darkens what lies under it.
    QVERIFY(image.pixelColor(info.left() + 4, info.center().y()).red() < background.red());
}

// The test process needs no display of its own: it only starts programs and reads image files.
QTEST_GUILESS_MAIN(tst_RoomScreens)
#include "tst_roomscreens.moc"
