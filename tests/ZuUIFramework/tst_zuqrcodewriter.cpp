// QR code images checked by an independent decoder (zbarimg from zbar-tools) and by their pixels.
#include "messagecapture.h"
#include "zuhallmaincontrol.h"
#include "zuqrcodewriter.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include <qrencode.h>

namespace {

// The text zbarimg reads from the image, or an empty text.
QString decode(const QImage &image)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    // zbar wants a quiet zone; the writer leaves none inside the image, so the check adds one.
    QImage framed(image.width() + 80, image.height() + 80, QImage::Format_RGB32);
    framed.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            framed.setPixel(x + 40, y + 40, image.pixel(x, y));
    if (!framed.save(path))
        return QString();
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), path });
    if (!zbar.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

int codeWidth(const QString &text)
{
    QRcode *code = QRcode_encodeString(text.toUtf8().constData(), 1, QR_ECLEVEL_H, QR_MODE_8, 1);
    const int width = code ? code->width : 0;
    QRcode_free(code);
    return width;
}

const QString kLink = QStringLiteral("https://zu.example/login?code=8a1f");

} // namespace

class tst_ZuQRCodeWriter : public QObject
{
    Q_OBJECT
private slots:
    void decodesBack_data();
    void decodesBack();
    void moduleSizes_data();
    void moduleSizes();
    void wideImageLeavesTheRestWhite();
    void hallPadsWithAMargin();
    void tooLongTextGivesWhite();
};

void tst_ZuQRCodeWriter::decodesBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("login link, black") << kLink << QSize(200, 200) << QColor(Qt::black);
    QTest::newRow("Chinese text, dark blue")
        << QStringLiteral("扫码登录 课程 20261214") << QSize(240, 240) << QColor(QStringLiteral("#19325C"));
    QTest::newRow("odd size with fractional modules") << kLink << QSize(211, 211) << QColor(Qt::black);
}

void tst_ZuQRCodeWriter::decodesBack()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    const QImage image = ZuQRCodeWriter::makeQRcode(text, size, colour);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.pixelColor(0, 0), colour); // the finder pattern starts at the top-left corner
    QCOMPARE(decode(image), text);
}

void tst_ZuQRCodeWriter::moduleSizes_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("module");
    QTest::newRow("200 px: 8 px modules") << 200 << 8.0;
    QTest::newRow("210 px: 8.4 px modules") << 210 << 8.4;
}

void tst_ZuQRCodeWriter::moduleSizes()
{
    QFETCH(int, side);
    QFETCH(double, module);
    const QString text = QStringLiteral("zu-course-25"); // 12 bytes: version 2 at level H, 25 modules
    QCOMPARE(codeWidth(text), 25);
    const QImage image = ZuQRCodeWriter::makeQRcode(text, QSize(side, side), Qt::black);
    // The top-left finder pattern: 7 dark modules, then one light module, along the first row.
    const int y = int(module / 2);
    for (int m = 0; m < 8; ++m) {
        const int x = int((m + 0.5) * module);
        QCOMPARE(image.pixelColor(x, y), m < 7 ? QColor(Qt::black) : QColor(Qt::white));
    }
    // The dark run ends at 7 modules: 56 px, or between pixels at 58.8 px.
    const int lastDark = int(std::ceil(7 * module)) - 1;
    QCOMPARE(image.pixelColor(lastDark - 1, y), QColor(Qt::black));
    QCOMPARE(image.pixelColor(lastDark + 1, y), QColor(Qt::white));
    QCOMPARE(decode(image), text);
}

void tst_ZuQRCodeWriter::wideImageLeavesTheRestWhite()
{
    const QImage image = ZuQRCodeWriter::makeQRcode(kLink, QSize(300, 200), Qt::black);
    QCOMPARE(image.size(), QSize(300, 200));
    for (int y = 0; y < 200; y += 7)
        for (int x = 200; x < 300; x += 7)
            QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
    QCOMPARE(decode(image.copy(0, 0, 200, 200)), kLink);
}

void tst_ZuQRCodeWriter::hallPadsWithAMargin()
{
    const QImage padded = ZuQRCodeWriter::addMargin(ZuQRCodeWriter::makeQRcode(kLink, QSize(180, 180), Qt::black), 10);
    QCOMPARE(padded.size(), QSize(200, 200));
    const QImage hall = ZuHallMainControl::getInstance()->makeQRcode(kLink, 10, QSize(200, 200), Qt::black);
    QCOMPARE(hall, padded);
    for (int i = 0; i < 200; ++i) { // a white border of 10 px
        for (int edge : { 0, 9, 190, 199 }) {
            QCOMPARE(hall.pixelColor(i, edge), QColor(Qt::white));
            QCOMPARE(hall.pixelColor(edge, i), QColor(Qt::white));
        }
    }
    QCOMPARE(hall.pixelColor(10, 10), QColor(Qt::black));
    QCOMPARE(decode(hall), kLink);
    // Margin 0: the code at the full size, unpadded.
    QCOMPARE(ZuHallMainControl::getInstance()->makeQRcode(kLink, 0, QSize(200, 200), Qt::black),
        ZuQRCodeWriter::makeQRcode(kLink, QSize(200, 200), Qt::black));
}

void tst_ZuQRCodeWriter::tooLongTextGivesWhite()
{
    testsupport::MessageCapture capture;
    const QString tooLong(1300, QLatin1Char('x')); // a version 40 symbol holds 1273 bytes at level H
    const QImage image = ZuQRCodeWriter::makeQRcode(tooLong, QSize(120, 120), Qt::black);
    QCOMPARE(image.size(), QSize(120, 120));
    QImage white(120, 120, QImage::Format_RGB32);
    white.fill(Qt::white);
    QCOMPARE(image, white);
    QCOMPARE(capture.count(QStringLiteral("LfQRCodeWriter::makeQRcode: empty qrcode")), 1);
}

QTEST_MAIN(tst_ZuQRCodeWriter)
#include "tst_zuqrcodewriter.moc"
