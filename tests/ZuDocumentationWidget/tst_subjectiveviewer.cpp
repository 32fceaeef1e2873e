// The teacher's viewer of subjective answers on a 1920 x 1080 content area, its pictures uploaded to and
// downloaded from the platform stand-in on loopback: the student list, the scaled picture and its page
// counter, the downloaded-picture cache, refused addresses and pictures, and the class record.
#include "httppeerprocess.h"
#include "questionsubjectinfo.h"
#include "subjectivefixture.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {
const char kUploadPath[] = "/gateway/basic/oss/osssimple/display";

// A picture of pages stacked top to bottom, page i filled with its own grey level.
QByteArray pagesPng(int pages)
{
    // At least one page is made, as an image of height 0 would be null and could not be saved. Two
    // pages give 983 x 1106.
    QImage image(983, 553 * qMax(1, pages), QImage::Format_RGB32);
    for (int i = 0; i < qMax(1, pages); ++i) {
        QPainter painter(&image);
        // Pages get the greys 40, 80, 120 and so on. This works for up to six pages, since a
        // seventh would need 280, above the 255 a colour channel can hold.
        painter.fillRect(0, i * 553, 983, 553, QColor(40 * (i + 1), 40 * (i + 1), 40 * (i + 1)));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The CRC-32 that PNG requires behind each chunk, computed bit by bit without a table: start with
// all bits set, invert at the end.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        // char may be signed; without the cast a byte above 127 would be sign-extended and disturb
        // the upper 24 bits.
        crc ^= quint8(c);
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out one PNG chunk: big-endian length, type, data, checksum. The length counts the data
// alone, so IEND has length 0, while the checksum covers type and data.
QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    char field[4];
    qToBigEndian(quint32(data.size()), field);
    QByteArray bytes(field, 4);
    bytes.append(type).append(data);
    // The buffer can be reused because the length bytes have already been copied into the result.
    qToBigEndian(crc32(type + data), field);
    return bytes.append(field, 4);
}

// A PNG whose header claims width x height, with one tiny data block: readers learn its size without
// decoding it.
QByteArray claimedPng(quint32 width, quint32 height)
{
    char size[8];
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    // The explicit lengths 8 and 5 matter: the second literal contains zero bytes and would
    // otherwise end at the first of them. mid(4) drops the size that qCompress() puts before the
    // zlib stream, which PNG does not expect.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", QByteArray(size, 8).append("\x08\x02\x00\x00\x00", 5))
        + chunk("IDAT", qCompress(QByteArray(16, 0)).mid(4)) + chunk("IEND", QByteArray());
}
} // namespace

class tst_SubjectiveViewer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void studentsListedFirstShownAndRecorded();
    void pageCounter_data();
    void pageCounter();
    void downloadedPictureKeptUntilRemoved();
    void refusedAddressesWriteNothing_data();
    void refusedAddressesWriteNothing();
    void screenshot();

private:
    QString upload(const QByteArray &png);
    QuestionSubjectInfo *viewer(const QList<QJsonObject> &answers);
    int fileRequests(const QString &address);

    QPointer<QWidget> m_content;
    std::unique_ptr<HttpPeerProcess> m_platform;
    // Serves only the test's own uploads; it is not handed to the viewer.
    QNetworkAccessManager m_network;
};

void tst_SubjectiveViewer::initTestCase()
{
    m_content = subjectivefixture::showRoomContent();
    QVERIFY(m_content);
    // Comes back as the text "4711" in the class record's courseSectionId.
    ZuMainController::getInstance()->setCourseInfo({ { "CourseID", 4711 } });
    m_platform = std::make_unique<HttpPeerProcess>(QStringLiteral(PLATFORM_SCRIPT));
    QVERIFY(m_platform->start());
}

void tst_SubjectiveViewer::cleanup()
{
    // Windows are deleted before the reset, so a viewer from one row does not carry on into the
    // next.
    subjectivefixture::deleteWindows(m_content);
    QVERIFY(m_platform->reset());
}

void tst_SubjectiveViewer::cleanupTestCase()
{
    m_platform.reset();
    ZuRoomMainControl::getInstance()->freeRoom();
    // Runs the pending deleteLater() calls, as no event loop follows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString tst_SubjectiveViewer::upload(const QByteArray &png)
{
    return subjectivefixture::upload(m_network, m_platform->origin(), png);
}

QuestionSubjectInfo *tst_SubjectiveViewer::viewer(const QList<QJsonObject> &answers)
{
    auto *info = new QuestionSubjectInfo(m_content);
    const QString origin = m_platform->origin();
    info->setUrlCheck([origin](const QUrl &url) {
        return (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            && url.authority() == origin;
    });
    info->setPointId(QStringLiteral("point-9"));
    // Shown before the answers are set, so that the list has its laid-out size when the first
    // picture is scaled to it.
    info->show();
    info->setQuestionList(answers);
    return info;
}

int tst_SubjectiveViewer::fileRequests(const QString &address)
{
    // Compares by path alone; scheme, host and port of the address play no part in the count.
    return m_platform->requests(QUrl(address).path()).size();
}

void tst_SubjectiveViewer::studentsListedFirstShownAndRecorded()
{
    const QString first = upload(pagesPng(3));
    const QString second = upload(pagesPng(1));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    // The third answer repeats the first student's name and id with an empty list. It must stay an
    // entry of its own, so students are not merged by name or by id.
    QuestionSubjectInfo *info = viewer({
        { { "answerList", QJsonArray { first } }, { "userName", "Lin" }, { "userId", "s-1" }, { "totalPage", 3 } },
        { { "answerList", QJsonArray { second } }, { "userName", "Wu" }, { "userId", "s-2" }, { "totalPage", 1 } },
        { { "answerList", QJsonArray {} }, { "userName", "Lin" }, { "userId", "s-1" }, { "totalPage", 1 } },
    });
    QCOMPARE(info->comboBox()->count(), 3);
    QCOMPARE(info->comboBox()->itemText(0), QStringLiteral("Lin"));
    QCOMPARE(info->comboBox()->itemText(2), QStringLiteral("Lin"));
    QTRY_COMPARE(info->model()->rowCount(), 1);
    QTRY_COMPARE(fileRequests(first), 1); // the stand-in logs a request after it has answered it
    // Only the selected student's picture is fetched; the others wait until they are chosen.
    QCOMPARE(fileRequests(second), 0);
    const SubjectAnswerRecord shown = info->model()->index(0).data().value<SubjectAnswerRecord>();
    // The suffix marks the scaled copy, which is a different file from the download.
    QVERIFY(shown.shownPath.endsWith(QStringLiteral("_p.png")));
    const int width = info->listView()->width();
    const int height = info->listView()->height();
    // One list height per page, taken from totalPage, so three pages make the item three lists
    // tall.
    QCOMPARE(info->delegate()->itemSize(), QSize(width, height * 3));
    // Scaled to the list's width: 983 x 1659 keeps its ratio inside width x 3 heights.
    const QImage scaled(shown.shownPath);
    // Fitting with a kept ratio makes at least one side meet its limit; which one depends on the
    // shape of the list.
    QVERIFY(scaled.width() == width || scaled.height() == height * 3);
    QCOMPARE(info->pageCounter()->text(), QStringLiteral("1/3"));

    // Compared as parsed JSON, so spacing and key order do not matter. arg() with both addresses
    // replaces them in one pass, so a percent sign in the first cannot be taken for a place
    // marker.
    const QJsonArray expected = QJsonDocument::fromJson(QStringLiteral(
        R"([{"type":3,"pointId":"point-9","courseSectionId":"4711","list":[
            {"answer":"%1","type":3,"userId":"s-1","userName":"Lin"},
            {"answer":"%2","type":3,"userId":"s-2","userName":"Wu"},
            {"answer":"","type":3,"userId":"s-1","userName":"Lin"}]}])").arg(first, second).toUtf8()).array();
    // A mistake in the literal would parse to an empty array; this tells it apart from a wrong
    // record.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(info->getClassroomRecordInfo(), expected);

    // The empty address fetches nothing and leaves the shown picture.
    const int requestsBefore = m_platform->allRequests().size();
    info->comboBox()->setCurrentIndex(2);
    // Gives an unwanted request time to reach the log before the counts are compared.
    QTest::qWait(200);
    QCOMPARE(m_platform->allRequests().size(), requestsBefore);
    QCOMPARE(info->model()->rowCount(), 1);
}

void tst_SubjectiveViewer::pageCounter_data()
{
    QTest::addColumn<QJsonValue>("totalPage");
    QTest::addColumn<double>("scrolledHeights");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<int>("itemHeights");
    // The null value stands for leaving the key out of the answer altogether. The page total is
    // then 0 and the item has no height.
    QTest::newRow("no totalPage") << QJsonValue() << 0.0 << "1/0" << 0;
    // The cap keeps a senseless number in an answer from making the item 100000 lists tall.
    QTest::newRow("100000 counts as 20") << QJsonValue(100000) << 0.0 << "1/20" << 20;
    QTest::newRow("below 0 counts as 0") << QJsonValue(-4) << 0.0 << "1/0" << 0;
    // The page changes at half a list height: 1.5 rounds to 2, plus 1 gives page 3, while 1.4
    // rounds to 1 and gives page 2.
    QTest::newRow("1.5 heights is page 3") << QJsonValue(3) << 1.5 << "3/3" << 3;
    QTest::newRow("1.4 heights is page 2") << QJsonValue(3) << 1.4 << "2/3" << 3;
}

void tst_SubjectiveViewer::pageCounter()
{
    QFETCH(QJsonValue, totalPage);
    QFETCH(double, scrolledHeights);
    QFETCH(QString, counter);
    QFETCH(int, itemHeights);
    // The picture has three pages in every row, so the counter's total can only come from the
    // answer, not from the picture's height.
    const QString address = upload(pagesPng(3));
    QJsonObject answer { { "answerList", QJsonArray { address } }, { "userName", "Lin" }, { "userId", "s-1" } };
    if (!totalPage.isUndefined() && !totalPage.isNull())
        answer.insert("totalPage", totalPage);
    QuestionSubjectInfo *info = viewer({ answer });
    QTRY_COMPARE(info->model()->rowCount(), 1);
    QCOMPARE(info->delegate()->itemSize().height(), info->listView()->height() * itemHeights);
    // setValue() is limited to the current maximum, so the scroll range has to have grown before
    // the position is set.
    QTRY_VERIFY(info->listView()->verticalScrollBar()->maximum() >= int(scrolledHeights * info->listView()->height()));
    // Scroll positions are whole pixels. In a list 601 high, 1.5 heights is 901.5; cutting it to
    // 901 would stay on page 2, while rounding up to 902 reaches page 3.
    if (scrolledHeights > 0)
        info->listView()->verticalScrollBar()->setValue(int(std::ceil(scrolledHeights * info->listView()->height())));
    QCOMPARE(info->pageCounter()->text(), counter);
}

void tst_SubjectiveViewer::downloadedPictureKeptUntilRemoved()
{
    const QString first = upload(pagesPng(2));
    const QString second = upload(pagesPng(1));
    QuestionSubjectInfo *info = viewer({
        { { "answerList", QJsonArray { first } }, { "userName", "Lin" }, { "totalPage", 2 } },
        { { "answerList", QJsonArray { second } }, { "userName", "Wu" }, { "totalPage", 1 } },
    });
    QTRY_COMPARE(info->model()->rowCount(), 1);
    info->comboBox()->setCurrentIndex(1);
    QTRY_COMPARE(fileRequests(second), 1);
    QTRY_COMPARE(info->pageCounter()->text(), QStringLiteral("1/1"));
    info->comboBox()->setCurrentIndex(0);
    // No waiting here: returning to a picture that is already on disk updates the counter at once.
    QCOMPARE(info->pageCounter()->text(), QStringLiteral("1/2"));
    QTest::qWait(200);
    QCOMPARE(fileRequests(first), 1);

    // The entry carries its record's key under this role, and record() looks up the local file by
    // it.
    const QString key = info->comboBox()->itemData(0, Qt::UserRole + 100).toString();
    QVERIFY(QFile::remove(info->record(key).localPath));
    // Setting the index it already has would emit no change, so the selection goes away and back
    // to make the viewer look for the file again.
    info->comboBox()->setCurrentIndex(1);
    info->comboBox()->setCurrentIndex(0);
    QTRY_COMPARE(fileRequests(first), 2);
    QTRY_VERIFY(QFile::exists(info->record(key).localPath));
}

void tst_SubjectiveViewer::refusedAddressesWriteNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file address") << "file";
    QTest::newRow("foreign host") << "foreign";
    QTest::newRow("more than 20 MiB") << "oversized";
    QTest::newRow("header above 4096 x 32768") << "huge header";
}

void tst_SubjectiveViewer::refusedAddressesWriteNothing()
{
    QFETCH(QString, kind);
    QString address;
    // Tells whether the viewer may send a request at all. A refused address must be turned down
    // before any request, while size limits only come into play once the picture is being fetched.
    bool fetched = false;
    if (kind == QLatin1String("file")) {
        QTemporaryFile local;
        QVERIFY(local.open());
        local.write(pagesPng(1));
        local.close();
        address = QUrl::fromLocalFile(local.fileName()).toString();
    } else if (kind == QLatin1String("foreign")) {
        // Reaches the same machine, but the authority no longer equals the origin that the check
        // in viewer() compares with.
        address = upload(pagesPng(1)).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    } else if (kind == QLatin1String("oversized")) {
        // One byte over the limit, the smallest size that has to be refused.
        address = upload(QByteArray(QuestionSubjectInfo::kMaxPictureBytes + 1, 'x'));
        fetched = true;
    } else {
        // One pixel too wide and also too high. The file itself is tiny, so it passes the byte
        // limit and only the header can give it away.
        address = upload(claimedPng(4097, 40000));
        fetched = true;
    }
    QVERIFY(!address.isEmpty());
    QuestionSubjectInfo *info = viewer({ { { "answerList", QJsonArray { address } }, { "userName", "Lin" }, { "totalPage", 1 } } });
    if (fetched)
        QTRY_COMPARE(fileRequests(address), 1);
    // Leaves time for a file to be written wrongly before the folder is listed.
    QTest::qWait(300);
    const QStringList written = QDir(info->answerFolder()).entryList(QDir::Files);
    if (kind == QLatin1String("huge header")) {
        // Kept as downloaded, but neither decoded nor scaled.
        QCOMPARE(written.size(), 1);
        // QImageReader takes the size from the header without decoding. The name is appended
        // directly, so answerFolder() has to end with a separator.
        QCOMPARE(QImageReader(info->answerFolder() + written.first()).size(), QSize(4097, 40000));
        QVERIFY(info->model()->index(0).data().value<SubjectAnswerRecord>().shownPath.isEmpty());
    } else {
        QCOMPARE(written, QStringList());
        QCOMPARE(info->model()->rowCount(), 0);
    }
}

void tst_SubjectiveViewer::screenshot()
{
    const QString address = upload(pagesPng(3));
    QuestionSubjectInfo *info = viewer({ { { "answerList", QJsonArray { address } }, { "userName", "Lin" }, { "totalPage", 3 } } });
    info->move(100, 100);
    QTRY_COMPARE(info->model()->rowCount(), 1);
    QTest::qWait(1100); // the page counter is placed 1 s after a resize
    QCOMPARE(info->size(), QSize(1003, 644));
    const QImage shot = info->grab().toImage();
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    shot.save(QStringLiteral(ZU_TEST_ARTEFACTS "/subjective_viewer.png"));
    QCOMPARE(shot.pixelColor(200, 20), QColor("#2E3249")); // title
    QVERIFY(info->pageCounter()->isVisible());
    // The first page's grey fills the list's top-left corner.
    const QPoint list = info->listView()->viewport()->mapTo(info, QPoint(5, 5));
    QCOMPARE(shot.pixelColor(list), QColor(40, 40, 40));
    // Without answers the list shows its own grey.
    info->setQuestionList({});
    QCOMPARE(info->grab().toImage().pixelColor(list), QColor("#333333"));
}

QTEST_MAIN(tst_SubjectiveViewer)
#include "tst_subjectiveviewer.moc"
