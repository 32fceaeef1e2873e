// The real bin/wplugins/ZuScreenShot.so in a teacher's room window on an X server of its own with openbox
// as its window manager, and the platform stand-in on loopback: the back button following the room
// window's state, and an inserted picture uploaded, announced to the class and recorded.
#include "blockedpicturefolder.h"
#include "eventrecorder.h"
#include "languageswitch.h"
#include "platformpeer.h"
#include "roomplugin.h"
#include "slowdown.h"
#include "textsweep.h"
#include "xdesktop.h"

#include "zuscreenshotservice.h"
#include "zutoolaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QtTest>

using testsupport::EventRecorder;

namespace {

const QString kAddResource = QStringLiteral("org/chengling/ZuRemote/addResource");
const QString kUpload = QStringLiteral("/gateway/basic/oss/osssimple/display");
const QString kRecord = QStringLiteral("/gateway/basic/deliverClass/add/screenshot/info");

QWidget *topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name))
            return widget;
    }
    return nullptr;
}

QWidget *overlay()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("ZuScreenshotWidget") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The managed windows bottom to top, as the window manager stacks them (_NET_CLIENT_LIST_STACKING).
QList<WId> stackingOrder()
{
    QByteArray printed;
    QList<WId> order;
    if (!xdesktop::run(QStringLiteral("xprop"), { "-root", "_NET_CLIENT_LIST_STACKING" }, &printed))
        return order;
    const QList<QByteArray> ids = printed.mid(printed.indexOf('#') + 1).split(',');
    for (const QByteArray &id : ids) {
        bool ok = false;
        const WId window = id.trimmed().toULongLong(&ok, 16);
        if (ok)
            order << window;
    }
    return order;
}

// Whether the window manager stacks upper above lower, both managed.
bool stackedAbove(QWidget *upper, QWidget *lower)
{
    const QList<WId> order = stackingOrder();
    const int u = order.indexOf(upper->winId());
    const int l = order.indexOf(lower->winId());
    return u >= 0 && l >= 0 && u > l;
}

// Whether the window manager reports window as iconified (its WM_STATE).
bool iconic(QWidget *window)
{
    QByteArray printed;
    return xdesktop::run(QStringLiteral("xprop"), { "-id", QString::number(window->winId()), "WM_STATE" }, &printed)
        && printed.contains("Iconic");
}

void sendMouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The back button's text after each window state the room window went through.
class StateTexts : public QObject
{
public:
    StateTexts(QWidget *room, QToolButton *back) : m_room(room), m_back(back) { room->installEventFilter(this); }
    QHash<int, QString> texts;

protected:
    // This filter runs before the plug-in's: the text shown when the next change comes, or once the
    // queue is reached, is the plug-in's answer to the state before it. Reading it later could see the
    // answer to a change that followed at once (a window manager dropping the maximised state).
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_room && event->type() == QEvent::WindowStateChange) {
            settle();
            m_pending = int(m_room->windowState());
            QMetaObject::invokeMethod(this, [this] { settle(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void settle()
    {
        if (m_pending >= 0)
            texts.insert(m_pending, m_back->text());
        m_pending = -1;
    }

    QWidget *m_room;
    QToolButton *m_back;
    int m_pending = -1;
};

} // namespace

class TestScreenshotPlugin : public QObject
{
    Q_OBJECT

private:
    QWidget *room() const { return ZuRoomMainControl::getInstance()->roomMainWidget(); }
    QToolButton *selectButton(const char *name) const
    {
        QWidget *select = topLevel("ZuScreenShotSelect");
        return select ? select->findChild<QToolButton *>(QLatin1String(name)) : nullptr;
    }
    ZuToolAction *toolButton() const
    {
        for (ZuToolAction *button : room() ? room()->findChildren<ZuToolAction *>() : QList<ZuToolAction *>()) {
            if (button->text() == QLatin1String("ZuScreenShot"))
                return button;
        }
        return nullptr;
    }
    // Tool 101, "Begin ScreenShot", a drag over the frozen screen and Insert.
    void insertPicture()
    {
        QVERIFY(toolButton());
        QTest::mouseClick(toolButton(), Qt::LeftButton);
        QTRY_VERIFY(topLevel("ZuScreenShotSelect")->isVisible());
        QTest::mouseClick(selectButton("tbBegin"), Qt::LeftButton);
        QTRY_VERIFY(overlay() && overlay()->isVisible());
        QWidget *w = overlay();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
        sendMouse(w, QEvent::MouseMove, QPoint(300, 200), Qt::NoButton, Qt::LeftButton);
        sendMouse(w, QEvent::MouseButtonRelease, QPoint(300, 200), Qt::LeftButton, Qt::NoButton);
        w->repaint();
        auto *ok = w->findChild<QToolButton *>(QStringLiteral("tbOkButton"));
        QVERIFY(ok && ok->isVisible());
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    PlatformPeer m_peer;
    roomplugin::Loaded m_loaded;
    QProcess m_openbox;
    EventRecorder m_events;

private slots:
    void initTestCase()
    {
        QVERIFY(m_peer.start());
        QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
        m_openbox.start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
        QVERIFY(m_openbox.waitForStarted(10000));
        QByteArray root;
        QTRY_VERIFY_WITH_TIMEOUT(xdesktop::run("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }, &root)
                                     && root.contains("window id"), 20000);
        m_loaded = roomplugin::start(QStringLiteral(SCREENSHOT_PLUGIN), QStringLiteral("ZuScreenShot"));
        QVERIFY(m_loaded.core);
        QFile manifest(QStringLiteral(":/ZuScreenShot/META-INF/MANIFEST.MF"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QVERIFY(manifest.readAll().contains("Plugin-SymbolicName: ZuScreenShot.Chengling"));
        QVERIFY(m_loaded.context->getServiceReference(QStringLiteral("org.zu.service.remote.ZuScreenShotService")));
        m_events.subscribe(m_loaded.context, { kAddResource });
    }

    void cleanupTestCase()
    {
        if (m_loaded.plugin)
            m_loaded.plugin->stop();
        m_openbox.terminate();
        m_openbox.waitForFinished(10000);
    }

    void init()
    {
        QVERIFY(m_peer.platform->reset());
        m_peer.setProperties(0);
        m_events.clear();
        ZuMainController::getInstance()->setCourseInfo({ { QStringLiteral("CourseID"), QStringLiteral("cs-77") } });
        ZuMainController *controller = ZuMainController::getInstance();
        controller->setContext(nullptr);
        controller->initRoom(1, 1, QStringLiteral("r1"), false);
        controller->setContext(m_loaded.context);
        m_loaded.core->initContext(QStringLiteral("{\"mode\":1,\"role\":1}"));
        controller->showRoom();
        QVERIFY(QTest::qWaitForWindowExposed(room()));
    }

    void cleanup() { QVERIFY(roomplugin::leaveRoom(m_loaded)); }

    // The start window opens centred over the room window, not at the screen's corner.
    void startWindowCentredOverTheRoom()
    {
        room()->setWindowState(Qt::WindowNoState);
        room()->setGeometry(200, 150, 1000, 700);
        QTRY_COMPARE(room()->geometry().topLeft(), QPoint(200, 150));
        QTest::mouseClick(toolButton(), Qt::LeftButton);
        QTRY_VERIFY(topLevel("ZuScreenShotSelect")->isVisible());
        QWidget *select = topLevel("ZuScreenShotSelect");
        QVERIFY(QTest::qWaitForWindowExposed(select));
        const QPoint roomCentre = room()->geometry().center();
        QTRY_VERIFY2((select->geometry().center() - roomCentre).manhattanLength() <= 2,
            qPrintable(QStringLiteral("start window at %1,%2, room centre %3,%4")
                           .arg(select->geometry().x())
                           .arg(select->geometry().y())
                           .arg(roomCentre.x())
                           .arg(roomCentre.y())));
        select->hide();
    }

    void backTextFollowsTheRoomWindow()
    {
        QTest::mouseClick(toolButton(), Qt::LeftButton);
        QTRY_VERIFY(topLevel("ZuScreenShotSelect")->isVisible());
        QWidget *select = topLevel("ZuScreenShotSelect");
        QCOMPARE(select->size(), QSize(294, 214));
        const QImage startShot = select->grab().toImage();
        startShot.save(ZU_TEST_ARTEFACTS "/screenshot-start.png");
        QCOMPARE(startShot.pixelColor(150, 80), QColor(QStringLiteral("#2E3249")));
        QToolButton *back = selectButton("tbBack");
        QCOMPARE(back->text(), QStringLiteral("Back Desktop"));

        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(room()->isMinimized());
        QTRY_COMPARE(back->text(), QStringLiteral("Back Meeting"));
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(!room()->isMinimized());
        QTRY_COMPARE(back->text(), QStringLiteral("Back Desktop"));

        // Minimised by the window's own means.
        room()->showMinimized();
        QTRY_COMPARE(back->text(), QStringLiteral("Back Meeting"));
        room()->showNormal();
        QTRY_COMPARE(back->text(), QStringLiteral("Back Desktop"));

        // A maximised window minimised keeps "Back Desktop". The window manager may drop the maximised state
        // afterwards, so each state is paired with the text the plug-in gave it. On a loaded machine it may
        // drop it before the minimising too, which leaves no such state to see: then it is tried again.
        const int both = int(Qt::WindowMinimized | Qt::WindowMaximized);
        bool seenBoth = false;
        for (int attempt = 0; attempt < 3 && !seenBoth; ++attempt) {
            StateTexts seen(room(), back);
            room()->showMaximized();
            QTRY_VERIFY(room()->isMaximized());
            QTest::qWait(300 * testsupport::kSlowdown); // the window manager's own state changes settle first
            room()->setWindowState(room()->windowState() | Qt::WindowMinimized);
            seenBoth = QTest::qWaitFor([&] { return seen.texts.contains(both); }, 5000 * testsupport::kSlowdown);
            if (seenBoth)
                QCOMPARE(seen.texts.value(both), QStringLiteral("Back Desktop"));
            room()->showNormal();
            QTRY_VERIFY(!room()->isMinimized() && !room()->isMaximized());
        }
        QVERIFY(seenBoth);
        select->hide();
    }

    // Back to the desktop and back to the class: the full-screen room comes back and takes the focus, and the
    // start window, kept on top, is still above it (the window manager's stacking) for as long as it shows.
    void startWindowAboveTheRoomAfterBack_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::newRow("Chinese") << textsweep::Language::Chinese;
        QTest::newRow("English") << textsweep::Language::English;
    }
    void startWindowAboveTheRoomAfterBack()
    {
        QFETCH(textsweep::Language, language);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        QVERIFY(roomplugin::leaveRoom(m_loaded)); // the room made again under the catalogue
        init();
        QVERIFY(room()->isFullScreen());
        ZuToolAction *tool = nullptr;
        for (ZuToolAction *button : room()->findChildren<ZuToolAction *>()) {
            if (button->text() == QCoreApplication::translate("ZuScreenShotImpl", "ZuScreenShot"))
                tool = button;
        }
        QVERIFY(tool);
        QTest::mouseClick(tool, Qt::LeftButton);
        QTRY_VERIFY(topLevel("ZuScreenShotSelect") && topLevel("ZuScreenShotSelect")->isVisible());
        QWidget *select = topLevel("ZuScreenShotSelect");
        QVERIFY(QTest::qWaitForWindowExposed(select));
        QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(select, room()), 20000);
        QToolButton *back = selectButton("tbBack");
        const QString backMeeting = QCoreApplication::translate("ZuScreenShotImpl", "Back Meeting");

        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(room()->isMinimized() && iconic(room()), 20000);
        QTRY_COMPARE(back->text(), backMeeting);
        QVERIFY(select->isVisible());
        QVERIFY(!iconic(select));

        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!room()->isMinimized() && !iconic(room()), 20000);
        QVERIFY(room()->isFullScreen());
        // The room comes forward with the focus some time after it shows again: the start window has to be
        // above it without a break for a while, not only for a moment before that.
        QElapsedTimer above;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (!select->isVisible() || !stackedAbove(select, room())) {
                    above.invalidate();
                    return false;
                }
                if (!above.isValid())
                    above.start();
                return above.elapsed() >= 2000 * testsupport::kSlowdown;
            }(),
            30000 * testsupport::kSlowdown);
        xdesktop::screenshot(
            QStringLiteral(ZU_TEST_ARTEFACTS "/screenshot-start-back-%1.png").arg(textsweep::code(language)));
        select->hide();
    }

    // The start window switches English -> Chinese -> English while it shows, its back button reading as
    // the room window's state: "Back Desktop" while the room shows, "Back Meeting" while it is minimised.
    void startWindowFollowsTheLanguage_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<QString>("back");
        QTest::newRow("room window shown") << false << "Back Desktop";
        QTest::newRow("room window minimised") << true << "Back Meeting";
    }
    void startWindowFollowsTheLanguage()
    {
        QFETCH(bool, minimised);
        QFETCH(QString, back);
        using languageswitch::Probe;
        const QString catalogueDir = QStringLiteral(CATALOGUE_DIR);
        languageswitch::Session session(catalogueDir);
        QVERIFY(roomplugin::leaveRoom(m_loaded)); // the room made again in English
        init();
        ZuToolAction *tool = nullptr;
        for (ZuToolAction *button : room()->findChildren<ZuToolAction *>()) {
            if (button->text() == languageswitch::shown(languageswitch::English, catalogueDir, "ZuScreenShotImpl",
                                      "ZuScreenShot"))
                tool = button;
        }
        QVERIFY(tool);
        QTest::mouseClick(tool, Qt::LeftButton);
        QTRY_VERIFY(topLevel("ZuScreenShotSelect") && topLevel("ZuScreenShotSelect")->isVisible());
        QWidget *select = topLevel("ZuScreenShotSelect");
        QPointer<QToolButton> backButton = selectButton("tbBack");
        if (minimised) {
            QTest::mouseClick(backButton, Qt::LeftButton);
            QTRY_VERIFY(room()->isMinimized());
        }
        const QByteArray source = back.toLatin1();
        auto *title = select->findChild<QLabel *>(QStringLiteral("labTitle"));
        QPointer<QToolButton> begin = selectButton("tbBegin");
        auto *onScreen = new languageswitch::LastPaint(backButton, [backButton] { return backButton->text(); });
        const QList<Probe> probes {
            { "title", [title] { return title->text(); }, "ZuScreenShotSelect", "ScreenShotTitle" },
            { "begin", [begin] { return begin->text(); }, "ZuScreenShotSelect", "Begin ScreenShot" },
            { "back", [backButton] { return backButton->text(); }, "ZuScreenShotImpl", source.constData() },
            { "back drawn", [backButton] { return languageswitch::drawnText(backButton); }, "ZuScreenShotImpl",
                source.constData() },
            { "back on screen", [onScreen] { return onScreen->painted(); }, "ZuScreenShotImpl", source.constData() },
        };
        const auto shoot = [&](const char *language) {
            QVERIFY(select->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/languagelive-screenshot-start-%1-%2.png")
                                            .arg(minimised ? "minimised" : "shown", language)));
        };
        languageswitch::switchAndVerify(probes, catalogueDir, [&] { shoot("zh_CN"); });
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(200);
        shoot("en_US");
        if (minimised) {
            QTest::mouseClick(backButton, Qt::LeftButton);
            QTRY_VERIFY(!room()->isMinimized());
        }
        select->hide();
    }

    // The start window in each language: its title and buttons translated, nothing cut, centred over the room.
    void startWindowTexts_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::newRow("Chinese") << textsweep::Language::Chinese;
        QTest::newRow("English") << textsweep::Language::English;
        QTest::newRow("Japanese") << textsweep::Language::Japanese;
    }
    void startWindowTexts()
    {
        QFETCH(textsweep::Language, language);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        QVERIFY(roomplugin::leaveRoom(m_loaded)); // the room's widgets are made again under the catalogue
        init();
        ZuToolAction *tool = nullptr;
        for (ZuToolAction *button : room()->findChildren<ZuToolAction *>()) {
            if (button->text() == QCoreApplication::translate("ZuScreenShotImpl", "ZuScreenShot"))
                tool = button;
        }
        QVERIFY(tool);
        QTest::mouseClick(tool, Qt::LeftButton);
        QTRY_VERIFY(topLevel("ZuScreenShotSelect") && topLevel("ZuScreenShotSelect")->isVisible());
        QWidget *select = topLevel("ZuScreenShotSelect");
        QTest::qWait(100);
        select->grab().save(
            QStringLiteral(ZU_TEST_ARTEFACTS "/texts-screenshot-start-%1.png").arg(textsweep::code(language)));
        textsweep::shoot(select, QStringLiteral("screenshot-start"), language);
        QStringList faults = textsweep::Sweeper(language, {}).sweep(select);
        faults << textsweep::offCentre(select, room());
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        select->hide();
    }

    void insertUploadsAnnouncesAndRecords()
    {
        QVERIFY(m_peer.platform->set(kRecord, QJsonObject{ { "json", QJsonObject{ { "code", 200 }, { "data", QJsonObject() } } } }));
        const int recordsBefore = m_peer.platform->requests(kRecord).size();
        insertPicture();
        QTRY_COMPARE_WITH_TIMEOUT(m_peer.platform->requests(kRecord).size(), recordsBefore + 1, 15000);
        QVERIFY(m_events.settle());
        QVERIFY(!m_peer.platform->requests(kUpload + QStringLiteral("?convertType=1")).isEmpty());
        const QList<ctkEvent> events = m_events.events();
        QCOMPARE(events.size(), 1);
        const ctkEvent &event = events.constFirst();
        QCOMPARE(event.getTopic(), kAddResource);
        QCOMPARE(event.getProperty("title").toString(), QStringLiteral("addImg"));
        QCOMPARE(event.getProperty("author").toString(), QStringLiteral("mardeth"));
        const QString path = event.getProperty("path").toString();
        QCOMPARE(event.getProperty("content").toString(), path);
        QCOMPARE(QImage(path).size(), QSize(201, 101));
        const QString url = event.getProperty("url").toString();
        QVERIFY(url.contains(QStringLiteral("/quizfiles/")));
        const QString uuid = event.getProperty("uuid").toString();
        QVERIFY(!uuid.startsWith('{'));
        QVERIFY(!QUuid::fromString(uuid).isNull());

        const QJsonObject record = m_peer.platform->requests(kRecord).constLast();
        QCOMPARE(PlatformPeer::body(record),
                 QJsonObject({ { "accUrl", url }, { "courseSectionId", "cs-77" }, { "type", 4 } }));
        QCOMPARE(PlatformPeer::header(record, "access_token"), platformpeer::kToken);
        QCOMPARE(PlatformPeer::header(record, "Content-Type"), QStringLiteral("application/json"));
    }

    // The capture service runs the overlay in a loop of its own: the inserted picture's path, or empty
    // when the overlay ends without an insert.
    void captureService_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("insert") << true;
        QTest::newRow("escape") << false;
    }
    void captureService()
    {
        QFETCH(bool, insert);
        const ctkServiceReference reference =
            m_loaded.context->getServiceReference(QStringLiteral(ZuScreenShotService_iid));
        auto *service = qobject_cast<ZuScreenShotService *>(m_loaded.context->getService(reference));
        QVERIFY(service);
        QTimer driver;
        driver.setInterval(100);
        connect(&driver, &QTimer::timeout, this, [&] {
            QWidget *w = overlay();
            if (!w || !w->isVisible())
                return;
            driver.stop();
            if (!insert) {
                QTest::keyClick(w, Qt::Key_Escape);
                return;
            }
            sendMouse(w, QEvent::MouseButtonPress, QPoint(10, 20), Qt::LeftButton, Qt::LeftButton);
            sendMouse(w, QEvent::MouseMove, QPoint(49, 39), Qt::NoButton, Qt::LeftButton);
            sendMouse(w, QEvent::MouseButtonRelease, QPoint(49, 39), Qt::LeftButton, Qt::NoButton);
            w->repaint();
            QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("tbOkButton")), Qt::LeftButton);
        });
        driver.start();
        const QString path = service->capture();
        if (insert)
            QCOMPARE(QImage(path).size(), QSize(40, 20));
        else
            QCOMPARE(path, QString());
        QTRY_VERIFY(!overlay());
    }

    // The picture folder cannot be made (a file stands in its way): the failure tip, and no upload.
    void failedInsertShowsTheTip()
    {
        const QString blocker = blockPictureFolder();
        QVERIFY(!blocker.isEmpty());
        const int uploadsBefore = m_peer.platform->requests(kUpload + QStringLiteral("?convertType=1")).size();
        insertPicture();
        const auto tipShown = [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->inherits("CFloatTipsWidget") && widget->isVisible()) {
                    for (QLabel *label : widget->findChildren<QLabel *>()) {
                        if (label->text() == QLatin1String("Sorry!Failed screenshot"))
                            return true;
                    }
                }
            }
            return false;
        };
        QTRY_VERIFY(tipShown());
        QVERIFY(QFile::remove(blocker));
        QTest::qWait(300);
        QCOMPARE(m_peer.platform->requests(kUpload + QStringLiteral("?convertType=1")).size(), uploadsBefore);
    }

    // The stand-in answers after 40 s; the plug-in's upload gives up after 30 s, so the late address
    // never reaches the class. Insert returns once the upload has ended.
    void stalledUploadEndsAfterTheTimeout()
    {
        QVERIFY(m_peer.platform->set(kUpload, QJsonObject{ { "delayMs", 40000 } }));
        const int recordsBefore = m_peer.platform->requests(kRecord).size();
        insertPicture();
        QVERIFY(!m_peer.platform->requests(kUpload + QStringLiteral("?convertType=1")).isEmpty());
        QVERIFY(m_events.settle());
        QCOMPARE(m_events.events().size(), 0);
        QCOMPARE(m_peer.platform->requests(kRecord).size(), recordsBefore);
        QCOMPARE(selectButton("tbBack")->text(), QStringLiteral("Back Desktop"));
    }

    void emptyDataPostsNothing()
    {
        QVERIFY(m_peer.platform->set(kUpload, QJsonObject{ { "json", QJsonObject{ { "code", 200 }, { "data", QJsonArray() } } } }));
        const int recordsBefore = m_peer.platform->requests(kRecord).size();
        insertPicture();
        QTRY_VERIFY_WITH_TIMEOUT(!m_peer.platform->requests(kUpload + QStringLiteral("?convertType=1")).isEmpty(), 15000);
        QTest::qWait(300);
        QVERIFY(m_events.settle());
        QCOMPARE(m_events.events().size(), 0);
        QCOMPARE(m_peer.platform->requests(kRecord).size(), recordsBefore);
    }
};

QTEST_MAIN(TestScreenshotPlugin)
#include "tst_screenshotplugin.moc"
