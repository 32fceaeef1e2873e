// The student's subjective answer board on a 1920 x 1080 content area: pages, tools and text boxes with a
// recording on-screen keyboard, collapsing, and the submit through the platform stand-in's upload on
// loopback (the tall picture, call 14, and a failed upload that brings the board back).
#include "httppeerprocess.h"
#include "onscreenkeyboard.h"
#include "questionsubject.h"
#include "quizcalls.h"
#include "subjectivefixture.h"
#include "usersession.h"
#include "widgettouch.h"
#include "zubroadbrushobject.h"
#include "zugraphicsview.h"
#include "zuroommaincontrol.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTouchDevice>
#include <QtTest>
#include <memory>

namespace {
const char kUploadPath[] = "/gateway/basic/oss/osssimple/display";

// The counts live outside the keyboard because the window owns its keyboard through a unique_ptr
// and takes it along when it is deleted. The test can go on reading its own copy.
struct KeyboardLog
{
    int opens = 0;
    int closes = 0;
};

// Takes the place of the real keyboard so that no process is started; it only counts the calls. It
// has no notion of being open, so repeated open() or close() calls each add one.
class RecordingKeyboard : public OnScreenKeyboard
{
public:
    explicit RecordingKeyboard(KeyboardLog *log) : m_log(log) { }
    void open() override { ++m_log->opens; }
    void close() override { ++m_log->closes; }

private:
    // Not owned. The log must outlive the keyboard, which holds here because it is a member of the
    // test object.
    KeyboardLog *m_log;
};

// The text of a visible hall tip anywhere, or an empty text.
QString visibleTip()
{
    // Looks through all widgets of the application, since the tip need not be a child of the
    // board. The class is matched by name through the meta-object, and a visible tip without a
    // label is passed over.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("CFloatTipsWidget") && widget->isVisible())
            if (auto *label = widget->findChild<QLabel *>())
                return label->text();
    }
    return QString();
}
} // namespace

class tst_SubjectiveBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pageButtons_data();
    void pageButtons();
    void textBoxesAndKeyboard_data();
    void textBoxesAndKeyboard();
    void collapseAndExpand_data();
    void collapseAndExpand();
    void submitUploadsTallPictureAndSendsAnswer();
    void failedUploadBringsTheBoardBack_data();
    void failedUploadBringsTheBoardBack();
    void screenshot();
    void onboardClosesOnlyItsOwnKeyboard();

private:
    QuestionSubject *board();
    // Gives null for an unknown name, so renaming a button in the window breaks the tests that
    // press it here.
    QPushButton *button(QuestionSubject *window, const char *name)
    {
        return window->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // A QPointer turns null by itself if the content widget is destroyed elsewhere.
    QPointer<QWidget> m_content;
    std::unique_ptr<HttpPeerProcess> m_platform;
    QList<Sdk::Rpc> m_sent;
    KeyboardLog m_keyboard;
    QTouchDevice *m_touch = nullptr;
    QNetworkAccessManager m_network;
};

void tst_SubjectiveBoard::initTestCase()
{
    m_content = subjectivefixture::showRoomContent();
    QVERIFY(m_content);
    // Keyboard focus only works in the active window, and the text box test depends on focus.
    QApplication::setActiveWindow(m_content->window());
    // The user is fetched, changed and set back as a whole. The id and name come back in the
    // answer JSON that the submit test compares.
    Sdk::User self = UserSession::getInstance()->self();
    self.setUserId(QStringLiteral("student-7"));
    self.setUserName(QStringLiteral("Lin"));
    UserSession::getInstance()->setUser(self);
    // The submit test expects this value in the upload's access_token header.
    qApp->setProperty("token", QStringLiteral("quiz-token-1"));
    // The hook captures this, so cleanupTestCase() has to take it out again before the test object
    // goes.
    QuizCalls::setSendHook([this](const Sdk::Rpc &rpc, bool) { m_sent << rpc; });
    m_touch = QTest::createTouchDevice();
    m_platform = std::make_unique<HttpPeerProcess>(QStringLiteral(PLATFORM_SCRIPT));
    QVERIFY(m_platform->start());
}

void tst_SubjectiveBoard::init()
{
    m_sent.clear();
    m_keyboard = KeyboardLog();
    // collapseAndExpand() resizes the content in one of its rows; this restores the size the other
    // tests count on.
    m_content->setFixedSize(1920, 1080);
}

void tst_SubjectiveBoard::cleanup()
{
    subjectivefixture::deleteWindows(m_content);
    QVERIFY(m_platform->reset());
}

void tst_SubjectiveBoard::cleanupTestCase()
{
    m_platform.reset();
    QuizCalls::setSendHook(nullptr);
    ZuRoomMainControl::getInstance()->freeRoom();
    // No event loop runs after the last test, so objects waiting on deleteLater() are destroyed
    // here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QuestionSubject *tst_SubjectiveBoard::board()
{
    // The content widget is the parent and owns the window; cleanup() deletes it, so callers must
    // not.
    auto *window = new QuestionSubject(m_content);
    // Replaced before the window is shown or pressed, so no test using this helper reaches the
    // real keyboard.
    window->setKeyboard(std::make_unique<RecordingKeyboard>(&m_keyboard));
    window->setBaseUrl(QStringLiteral("http://%1/gateway").arg(m_platform->origin()));
    window->setTeacherId(QStringLiteral("teacher-1"));
    window->move(400, 150);
    window->show();
    window->startAnswerTimer();
    return window;
}

void tst_SubjectiveBoard::pageButtons_data()
{
    QTest::addColumn<int>("newPages");
    QTest::addColumn<int>("backPages");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("preEnabled");
    QTest::addColumn<bool>("nextEnabled");
    // One page exists from the start, so without any click the label already reads 1/1 and both
    // directions are disabled.
    QTest::newRow("page 1 of 1") << 0 << 0 << "1/1" << false << false;
    QTest::newRow("after a new page") << 1 << 0 << "2/2" << true << false;
    // Two new pages lead to 3/3, since adding a page also moves to it; two steps back then end at
    // 1/3.
    QTest::newRow("back to page 1 of 3") << 2 << 2 << "1/3" << false << true;
    // With the first page already there, 20 clicks ask for 21 pages. The first 19 succeed and the
    // last one leaves 20/20.
    QTest::newRow("the 21st new page changes nothing") << 20 << 0 << "20/20" << true << false;
}

void tst_SubjectiveBoard::pageButtons()
{
    QFETCH(int, newPages);
    QFETCH(int, backPages);
    QFETCH(QString, label);
    QFETCH(bool, preEnabled);
    QFETCH(bool, nextEnabled);
    QuestionSubject *window = board();
    for (int i = 0; i < newPages; ++i)
        QTest::mouseClick(button(window, "newPageBtn"), Qt::LeftButton);
    for (int i = 0; i < backPages; ++i)
        QTest::mouseClick(button(window, "preBtn"), Qt::LeftButton);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("pageLabel"))->text(), label);
    // Going back does not remove pages. With 2 new pages the count is 3 whatever page is shown;
    // with 20 it is capped at kMaxPages instead of reaching 21.
    QCOMPARE(window->board()->sceneCount(), qMin(newPages + 1, QuestionSubject::kMaxPages));
    QCOMPARE(button(window, "preBtn")->isEnabled(), preEnabled);
    QCOMPARE(button(window, "nextBtn")->isEnabled(), nextEnabled);
}

void tst_SubjectiveBoard::textBoxesAndKeyboard_data()
{
    QTest::addColumn<bool>("touchFirst");
    QTest::addColumn<int>("opens");
    QTest::newRow("mouse only never opens the keyboard") << false << 0;
    // The three opens are the two presses that create boxes and the one that focuses an existing
    // box.
    QTest::newRow("after one touch every press opens it") << true << 3;
}

void tst_SubjectiveBoard::textBoxesAndKeyboard()
{
    QFETCH(bool, touchFirst);
    QFETCH(int, opens);
    QuestionSubject *window = board();
    QWidget *viewport = window->board()->view()->viewport();
    QTest::mouseClick(button(window, "jianpanBtn"), Qt::LeftButton);
    QCOMPARE(window->board()->view()->getStylus(), QuestionSubject::kKeyboardStylus);
    // The touch may itself create a text box or open the keyboard, so both baselines below are
    // taken after it and only the later mouse presses are counted.
    if (touchFirst) {
        WidgetTouch(viewport, m_touch).press(0, QPoint(600, 400));
        WidgetTouch(viewport, m_touch).release(0, QPoint(600, 400));
        QCoreApplication::processEvents();
    }
    const int opensBefore = m_keyboard.opens;
    // Scans the current scene anew at each call. The type is compared before the static_cast, so
    // other items are never cast.
    auto textItems = [window] {
        QList<QGraphicsTextItem *> texts;
        for (QGraphicsItem *item : window->board()->view()->scene()->items())
            if (item->type() == QGraphicsTextItem::Type)
                texts << static_cast<QGraphicsTextItem *>(item);
        return texts;
    };
    const int textsBefore = textItems().size();
    // The two points lie 200 and 150 pixels apart, so the second press does not land on the first,
    // still empty box.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(300, 250));
    QCOMPARE(textItems().size(), textsBefore + 2);
    // A press on the first text box focuses it instead of creating a third.
    QGraphicsTextItem *first = nullptr;
    // The order of scene items is not relied on. The press at y 100 is above those at 250 and 400,
    // so the smallest y belongs to its box.
    for (QGraphicsTextItem *text : textItems())
        if (!first || text->pos().y() < first->pos().y())
            first = text;
    // Three units inside the corner rather than on it, then mapped back to viewport coordinates,
    // which mouseClick() expects.
    const QPoint onFirst = window->board()->view()->mapFromScene(first->pos() + QPointF(3, 3));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, onFirst);
    QCOMPARE(textItems().size(), textsBefore + 2);
    QCOMPARE(first->scene()->focusItem(), first);
    QCOMPARE(first->defaultTextColor(), QColor(Qt::white));
    QCOMPARE(m_keyboard.opens - opensBefore, opens);

    // Another tool takes the focus away and closes the keyboard.
    const int closesBefore = m_keyboard.closes;
    QTest::mouseClick(button(window, "shouxieBtn"), Qt::LeftButton);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(500, 300));
    QVERIFY(first->scene()->focusItem() != first);
    // The tool click and the press on the board together account for two closes; how they divide
    // is not checked.
    QCOMPARE(m_keyboard.closes - closesBefore, 2);
}

void tst_SubjectiveBoard::collapseAndExpand_data()
{
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("expanded");
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(1042, 726);
    // The width follows the height ratio, the height the width ratio.
    QTest::newRow("1600 x 1000") << QSize(1600, 1000) << QSize(int(1000 / 1080.0 * 1042), int(1600 / 1920.0 * 726));
}

void tst_SubjectiveBoard::collapseAndExpand()
{
    QFETCH(QSize, content);
    QFETCH(QSize, expanded);
    QuestionSubject *window = board();
    // Resized after the window was built, so expanding has to work from the content's current size
    // and not from the size at creation.
    m_content->setFixedSize(content);
    const int closesBefore = m_keyboard.closes;
    QTest::mouseClick(button(window, "upBtn"), Qt::LeftButton);
    QVERIFY(window->isCollapsed());
    // The collapsed size is the same in both rows; it does not scale with the content.
    QCOMPARE(window->size(), QSize(428, 67));
    QCOMPARE(m_keyboard.closes - closesBefore, 1);
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("bottomWgt"))->isHidden());
    QTest::mouseClick(button(window, "upBtn"), Qt::LeftButton);
    QCOMPARE(window->size(), expanded);
    QVERIFY(window->x() >= 0 && window->x() + window->width() <= content.width());
    QVERIFY(window->y() >= 0 && window->y() + window->height() <= content.height());
    // The view has to follow the window: 1022 wide in the first row and 944 in the second.
    QCOMPARE(window->board()->view()->width(), expanded.width() - 20);
}

void tst_SubjectiveBoard::submitUploadsTallPictureAndSendsAnswer()
{
    QuestionSubject *window = board();
    // One colour per page, so a band of the picture that holds the wrong page is noticed.
    const QList<QColor> marks { Qt::red, Qt::green, Qt::blue };
    for (int page = 0; page < 3; ++page) {
        if (page > 0)
            QTest::mouseClick(button(window, "newPageBtn"), Qt::LeftButton);
        // The scene takes ownership in addItem(). As a new page becomes the current one,
        // view()->scene() is a different scene in each round.
        auto *mark = new QGraphicsRectItem(100, 100, 200, 200);
        mark->setBrush(marks.at(page));
        // The default pen would draw a black outline around the coloured square.
        mark->setPen(Qt::NoPen);
        window->board()->view()->scene()->addItem(mark);
    }
    // Set up before the click so that the signal cannot be missed.
    QSignalSpy finished(window, &QuestionSubject::submitFinished);
    QTest::mouseClick(button(window, "submitBtn"), Qt::LeftButton);
    // Hidden as soon as the click returns, before the upload has been answered.
    QVERIFY(window->isHidden());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(m_sent.size(), 1);
    const Sdk::Rpc call = m_sent.first();
    QCOMPARE(call.type(), QuizCalls::kAnswerType);
    QCOMPARE(call.receiver(), QStringLiteral("teacher-1"));
    const QJsonObject upload = m_platform->events(QStringLiteral("quizUpload")).value(0);
    const QString address = upload.value("address").toString();
    QCOMPARE(upload.value("filename").toString(), QStringLiteral("0.png"));
    QCOMPARE(call.data(), QStringLiteral(R"({"answerList":["%1"],"totalPage":3,"type":4,"userId":"student-7","userName":"Lin"})").arg(address));
    const QJsonObject request = m_platform->requests(QString::fromLatin1(kUploadPath)).value(0);
    QCOMPARE(HttpPeerProcess::header(request, QStringLiteral("access_token")), QStringLiteral("quiz-token-1"));
    QCOMPARE(HttpPeerProcess::header(request, QStringLiteral("device_type")), QStringLiteral("client"));

    const QImage picture = QImage::fromData(subjectivefixture::fetch(m_network, address), "PNG");
    // Three pages of 553 rows each give 1659.
    QCOMPARE(picture.size(), QSize(983, 1659));
    for (int page = 0; page < 3; ++page) {
        // Each page's mark lies in its own band, the rest of the band is the board's grey.
        int found = 0;
        // Samples every fourth pixel in both directions. At full scale the square starts near row
        // 376 of its band and is cut off at 553, leaving about 44 x 50 = 2200 hits, so the limit
        // of 100 leaves ample room.
        for (int y = page * 553; y < (page + 1) * 553; y += 4)
            for (int x = 0; x < 983; x += 4)
                found += picture.pixelColor(x, y) == marks.at(page);
        QVERIFY2(found > 100, qPrintable(QString::number(page)));
        // where the student saw it: the page is centred on the scene's origin
        QCOMPARE(picture.pixelColor(983 / 2 + 200, page * 553 + 553 / 2 + 200), marks.at(page));
        // The square's left edge is 100 right of the centre, so a point at 90 must still be grey.
        // Together with the check before it, this catches a shifted or enlarged page.
        QCOMPARE(picture.pixelColor(983 / 2 + 90, page * 553 + 553 / 2 + 200), QColor(0x33, 0x33, 0x33));
        QCOMPARE(picture.pixelColor(5, page * 553 + 5), QColor(0x33, 0x33, 0x33));
    }
}

void tst_SubjectiveBoard::failedUploadBringsTheBoardBack_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::newRow("code 500") << QJsonObject { { "failTimes", 1 } };
    QTest::newRow("no JSON") << QJsonObject { { "body", "<html>busy</html>" } };
    // The reply is well-formed and even carries data, so the board has to judge by the code and
    // not by the presence of an address.
    QTest::newRow("code other than 200") << QJsonObject { { "json", QJsonObject { { "code", 401 }, { "data", QJsonArray { "x" } } } } };
    QTest::newRow("connection closed") << QJsonObject { { "close", true } };
}

void tst_SubjectiveBoard::failedUploadBringsTheBoardBack()
{
    QFETCH(QJsonObject, knobs);
    // Set before the click, since the upload starts with it.
    QVERIFY(m_platform->set(QString::fromLatin1(kUploadPath), knobs));
    QuestionSubject *window = board();
    QSignalSpy finished(window, &QuestionSubject::submitFinished);
    QTest::mouseClick(button(window, "submitBtn"), Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(window->isVisible());
    QVERIFY(button(window, "submitBtn")->isEnabled());
    QVERIFY(!visibleTip().isEmpty());
    // A failed upload must not send the answer call, or the teacher would get an answer without a
    // picture.
    QCOMPARE(m_sent.size(), 0);

    // Clears the knob, so the same window can now submit successfully. The spy keeps the failed
    // result at index 0, which is why the second one is read at index 1.
    QVERIFY(m_platform->reset());
    QTest::mouseClick(button(window, "submitBtn"), Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    // Leaves time for a second, unwanted answer call to show up before the calls are counted.
    QTest::qWait(200);
    QCOMPARE(m_sent.size(), 1);
    QVERIFY(m_sent.first().data().contains(QStringLiteral("\"totalPage\":1")));
}

void tst_SubjectiveBoard::screenshot()
{
    QuestionSubject *window = board();
    // A fresh window is 1003 wide, while expanding it on the same content gives 1042.
    QCOMPARE(window->size(), QSize(1003, 726));
    auto *mark = new QGraphicsRectItem(100, 100, 300, 20);
    mark->setBrush(Qt::white);
    window->board()->view()->scene()->addItem(mark);
    QTest::mouseClick(button(window, "jianpanBtn"), Qt::LeftButton);
    QTest::mouseClick(window->board()->view()->viewport(), Qt::LeftButton, {}, QPoint(120, 200));
    // The keys go to the view, which passes them to the scene's focused item, here the text box
    // created by the press.
    QTest::keyClicks(window->board()->view(), QStringLiteral("Answer 42"));
    QTest::qWait(100);
    const QImage shot = window->grab().toImage();
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    shot.save(QStringLiteral(ZU_TEST_ARTEFACTS "/subjective_board.png"));
    QCOMPARE(shot.pixelColor(200, 20), QColor("#2E3249")); // title
    // Mapping from the child widget keeps the sample point right if the layout moves the tool bar.
    const QPoint oper = window->findChild<QWidget *>(QStringLiteral("operWgt"))->mapTo(window, QPoint(3, 20));
    QCOMPARE(shot.pixelColor(oper), QColor("#3E456B"));
    const QPoint view = window->board()->view()->mapTo(window, QPoint(3, 3));
    QCOMPARE(shot.pixelColor(view), QColor("#333333"));
}

void tst_SubjectiveBoard::onboardClosesOnlyItsOwnKeyboard()
{
    // An "onboard" of our own on the path, and one started by somebody else.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    QFile script(bin.filePath(QStringLiteral("onboard")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // exec replaces the shell with sleep, so ending the started process leaves no child behind.
    // The 30 seconds limit how long a leftover can live.
    script.write("#!/bin/sh\nexec sleep 30\n");
    // Closing flushes the script to disk, and Linux refuses to execute a file that is still open
    // for writing.
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front of the old path, so this script is found before an installed onboard, while sh
    // and sleep can still be found behind it.
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    QProcess other;
    other.start(script.fileName(), QStringList());
    QVERIFY(other.waitForStarted());

    OnboardKeyboard keyboard;
    keyboard.close(); // nothing started yet: the other one stays
    keyboard.open();
    // The keyboard keeps its process as a child object, which lets the test reach it without an
    // accessor.
    QProcess *own = keyboard.findChild<QProcess *>();
    QVERIFY(own && own->waitForStarted());
    keyboard.open(); // already running: no second one
    QCOMPARE(keyboard.findChildren<QProcess *>().size(), 1);
    keyboard.close();
    // Checked without waiting: close() must have seen the process end by the time it returns, and
    // must leave the QProcess object alive.
    QCOMPARE(own->state(), QProcess::NotRunning);
    QCOMPARE(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();
    qputenv("PATH", path);
}

QTEST_MAIN(tst_SubjectiveBoard)
#include "tst_subjectiveboard.moc"
