// The real bin/wplugins/ZuCloud.so started by the plug-in framework, with the cloud API stand-in behind
// its view and the test process signed in over the gateway stand-in: the hall page and its button, files
// opened from the hall (documents and pictures as files, anything else as its folder), the room's tool 7
// with its modal view and the files it hands to the class, the life of both cloud disks, and the hall's
// close request with and without running transfers.
#include "cloudseed.h"
#include "eventrecorder.h"
#include "httppeerprocess.h"
#include "modalhand.h"
#include "quickfixture.h"
#include "roomplugin.h"
#include "sdkself.h"
#include "siggatewayprocess.h"
#include "transferfixture.h"
#include "xdesktop.h"

#include "ccloudcontrol.h"
#include "cclouddownloadcontroller.h"
#include "cclouddownloadmodel.h"
#include "ccloudfilecontroller.h"
#include "ccloudfilemodel.h"
#include "ccloudsortmodel.h"
#include "ccloudutil.h"
#include "cnetworkhandle.h"
#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zumessagedialog.h"
#include "zutoolaction.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QQmlContext>
#include <QQuickWidget>
#include <QTimer>
#include <QtTest>

using namespace cloudtest;
using testsupport::EventRecorder;
using testsupport::ModalHand;

namespace {

constexpr int kBound = 30000;
const QString kAddResource = QStringLiteral("org/chengling/ZuRemote/addResource");
const QString kDownloadPath = QStringLiteral("/gateway/basic/uploader/download");
const QString kLogoutCommand = QStringLiteral("3"); // the gateway's request number of a logout

struct Seeded
{
    const char *id;
    const char *name;
    int seed; // content of the stand-in's pattern
    qint64 size;
};

const Seeded kFiles[] = {
    { "201", "notes.pdf", 1, 20000 },
    { "202", "lesson-plan.docx", 2, 24576 },
    { "203", "slides.pptx", 3, 3145728 },
    { "204", "Photo.JPG", 4, 5000 },
    { "205", "run.sh", 5, 300 },
    { "206", "app.desktop", 6, 200 },
    { "207", "held.mp4", 7, 2000000 },
};

const Seeded *seeded(const QString &name)
{
    for (const Seeded &file : kFiles) {
        if (name == QLatin1String(file.name))
            return &file;
    }
    return nullptr;
}

QString md5OfSeeded(const Seeded &file) { return md5Of(patternBytes(file.seed, file.size)); }

QJsonObject disk()
{
    QJsonArray files;
    for (const Seeded &file : kFiles)
        files.append(seedFile(file.id, QString::fromUtf8(file.name), "0", double(file.size), file.seed));
    return seedCommand({ seedFolder("F1", QString::fromUtf8("课程资料"), "0"), seedFolder("F2", "Term 2", "0") }, files);
}

// The desktop services' handler of "file" addresses: what the plug-in asked the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// The close handling's steps as they happened: the transfers paused, the hall window hidden, the loop
// left, each with whether the session was still signed in at that moment.
class CloseSteps : public QObject
{
public:
    CloseSteps(CCloudControl *cloud, QWidget *hall)
        : m_cloud(cloud)
        , m_hall(hall)
    {
        hall->installEventFilter(this);
        QAbstractItemModel *downloads = cloud->downloadController()->model();
        connect(downloads, &QAbstractItemModel::dataChanged, this, [this] {
            if (!m_cloud->transferring() && !steps.contains(QLatin1String("pause")))
                add(QStringLiteral("pause"));
        });
    }
    void add(const QString &step)
    {
        steps << step;
        signedIn << !LoginSession::getInstance()->loginId().isEmpty();
    }
    QStringList steps;
    QList<bool> signedIn;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_hall && event->type() == QEvent::Hide)
            add(QStringLiteral("hall"));
        return false;
    }

private:
    CCloudControl *m_cloud;
    QWidget *m_hall;
};

} // namespace

class tst_CloudPlugin : public QObject
{
    Q_OBJECT

private:
    ZuHallMainControl *hall() const { return ZuHallMainControl::getInstance(); }
    // The newest "Cloud" navigation button of the hall.
    QPushButton *hallButton() const
    {
        QPushButton *found = nullptr;
        for (QPushButton *button : hall()->hallMainWidget()->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Cloud"))
                found = button;
        }
        return found;
    }
    // As the controller opens the hall: initContext, then the window.
    void enterHall()
    {
        if (!hall()->hallMainWidget())
            hall()->initHall();
        m_loaded.core->initContext(QStringLiteral("{\"role\":0}"));
        hall()->joinHall(0);
        QVERIFY(QTest::qWaitForWindowExposed(hall()->hallMainWidget()));
        // Buttons added to a hall already shown appear with the layout's queued show.
        QCoreApplication::processEvents();
    }
    // The hall button clicked: the page it made current, its cloud disk, the seeded list loaded.
    QQuickWidget *openHallPage()
    {
        QPushButton *button = hallButton();
        if (!button || button->isHidden())
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        auto *view = qobject_cast<QQuickWidget *>(hall()->currentPage());
        if (!view || !view->isVisible() || !waitForList(view))
            return nullptr;
        return view;
    }
    static CCloudControl *cloudOf(QQuickWidget *view)
    {
        return qobject_cast<CCloudControl *>(
            view->rootContext()->contextProperty(QStringLiteral("cloudMainCtr")).value<QObject *>());
    }
    static bool waitForList(QQuickWidget *view)
    {
        return QTest::qWaitFor([view] { return itemIn(view, QStringLiteral("row_notes.pdf")) != nullptr; }, kBound);
    }
    static QQuickWidget *roomView()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *view = qobject_cast<QQuickWidget *>(widget); view && view->isVisible())
                return view;
        }
        return nullptr;
    }
    ZuToolAction *roomButton() const
    {
        QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
        for (ZuToolAction *button : room ? room->findChildren<ZuToolAction *>() : QList<ZuToolAction *>()) {
            if (button->text() == QLatin1String("Cloud"))
                return button;
        }
        return nullptr;
    }
    void doubleClickRow(QQuickWidget *view, const QString &name)
    {
        QQuickItem *row = itemIn(view, QStringLiteral("row_") + name);
        QVERIFY2(row, qPrintable(name));
        QVERIFY(cloudtest::settle(view, kBound));
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centreOf(row));
        // Qt Test's double click ends pressed: without the release the row keeps the view's mouse grab.
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, centreOf(row));
    }
    int rowOf(CCloudControl *cloud, const QString &id) const
    {
        const CCloudSortModel *list = cloud->fileController()->listModel();
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->index(row, 0).data(CCloudFileModel::IdRole).toString() == id)
                return row;
        }
        return -1;
    }
    // A download that the stand-in holds until released.
    void startHeldDownload(CCloudControl *cloud)
    {
        const QString held = kDownloadPath + QStringLiteral("?id=207");
        QVERIFY(m_cloudApi->set(held, { { "hold", 5 } }));
        const int before = m_cloudApi->requests(held).size();
        cloud->fileController()->downloadFile(QStringLiteral("207"), m_home.path());
        QTRY_VERIFY_WITH_TIMEOUT(m_cloudApi->requests(held).size() > before, kBound);
        QVERIFY(cloud->transferring());
    }
    // Released and its task cancelled, so that no record brings it back into a later cloud disk.
    void endHeldDownload(CCloudControl *cloud)
    {
        cloud->pauseAll();
        QVERIFY(m_cloudApi->command({ { "cmd", "release" }, { "path", kDownloadPath + QStringLiteral("?id=207") } }));
        QTRY_VERIFY_WITH_TIMEOUT(!cloud->transferring(), kBound);
        cloud->downloadController()->cancelAll();
    }
    int gatewayLogouts()
    {
        int count = 0;
        for (const QString &line : m_gateway->seen())
            count += line.section(QLatin1Char(' '), 0, 0) == kLogoutCommand;
        return count;
    }
    // The session as the hall has it: signed in (again, after an earlier close logged it out).
    bool signIn()
    {
        LoginSession *login = LoginSession::getInstance();
        if (!login->loginId().isEmpty())
            return true;
        QSignalSpy loggedIn(login, &LoginSession::loginResult);
        login->login(QStringLiteral("t"), QStringLiteral("t"), QStringLiteral("device-test"));
        return loggedIn.wait(kBound) && loggedIn.last().at(0).toBool();
    }

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_platform;
    std::unique_ptr<HttpPeerProcess> m_cloudApi;
    roomplugin::Loaded m_loaded;
    EventRecorder m_events;
    OpenedUrls m_opened;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        usePrivateXdg(m_home);
        QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
        // The plug-in alone ends the loop in these tests.
        QApplication::setQuitOnLastWindowClosed(false);
        ZuUIHelper::setScreenSize(1920, 1080); // loads the font aliases the cloud pages name
        installQmlWarningRecorder();
        m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
        QVERIFY(m_gateway->start());
        m_platform = std::make_unique<HttpPeerProcess>(
            QStringLiteral(PLATFORM_SCRIPT), QStringList { QString::number(m_gateway->port()) });
        QVERIFY(m_platform->start());
        m_cloudApi = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
        QVERIFY(m_cloudApi->start());
        QVERIFY(m_cloudApi->command(disk()));
        // The plug-in's cloud requests go to "zu-domain" + "/gateway".
        qApp->setProperty(ZuAppProperty::kZuDomain, QStringLiteral("http://") + m_cloudApi->origin());
        QVERIFY(sdkself::connectSelf(m_platform->port(), QStringLiteral("t")));

        m_loaded = roomplugin::start(QStringLiteral(CLOUD_PLUGIN), QStringLiteral("ZuCloud"));
        QVERIFY(m_loaded.core);
        QCOMPARE(m_loaded.plugin->getSymbolicName(), QStringLiteral("ZuCloud.Chengling"));
        QCOMPARE(CNetWorkHandle::clientCurHost(), QStringLiteral("http://") + m_cloudApi->origin() + "/gateway");
        QVERIFY(QFile::exists(QStringLiteral(":/trans/cloud_CN.qm")));
        m_events.subscribe(m_loaded.context, { kAddResource });
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        if (m_loaded.plugin)
            m_loaded.plugin->stop();
    }

    void init()
    {
        qApp->setProperty(ZuAppProperty::kZuRole, 1);
        m_opened.urls.clear();
        m_events.clear();
        qmlWarnings().clear();
    }

    void cleanup() { QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(QLatin1Char('\n')))); }

    // Only a "zu-role" of 1 shows the hall button; every hall entry makes one.
    void hallButtonFollowsTheRole_data()
    {
        QTest::addColumn<QVariant>("zuRole");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("1 as text") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("none") << QVariant() << false;
    }
    void hallButtonFollowsTheRole()
    {
        QFETCH(QVariant, zuRole);
        QFETCH(bool, shown);
        qApp->setProperty(ZuAppProperty::kZuRole, zuRole);
        QPointer<QPushButton> before = hall()->hallMainWidget() ? hallButton() : nullptr;
        enterHall();
        QPushButton *button = hallButton();
        QVERIFY(button);
        QVERIFY(button != before);
        QCOMPARE(button->property("index").toInt(), 1);
        QCOMPARE(button->isVisible(), shown);
        m_loaded.core->clearContext();
    }

    // A hall file is downloaded into the cache and handed to the desktop: documents and pictures as the
    // file, anything else as its folder.
    void hallOpensDocumentsAndFoldersOfTheRest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asFile");
        QTest::newRow("pdf") << "notes.pdf" << true;
        QTest::newRow("JPG") << "Photo.JPG" << true;
        QTest::newRow("sh") << "run.sh" << false;
        QTest::newRow("desktop") << "app.desktop" << false;
    }
    void hallOpensDocumentsAndFoldersOfTheRest()
    {
        QFETCH(QString, name);
        QFETCH(bool, asFile);
        enterHall();
        QQuickWidget *view = openHallPage();
        QVERIFY(view);
        doubleClickRow(view, name);
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.urls.size(), 1, kBound);
        const QUrl url = m_opened.urls.constFirst();
        QVERIFY(url.isLocalFile());
        const Seeded *file = seeded(name);
        const QString cached = CCloudUtil::getFileCachePath() + QLatin1Char('/') + md5OfSeeded(*file)
            + QLatin1Char('.') + QFileInfo(name).suffix();
        QCOMPARE(md5Of(readAll(cached)), md5OfSeeded(*file)); // the real download
        const QString expected = asFile ? cached : CCloudUtil::getFileCachePath();
        QCOMPARE(QFileInfo(url.toLocalFile()).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
        QVERIFY(m_events.settle());
        QCOMPARE(m_opened.urls.size(), 1);
        QCOMPARE(m_events.events().size(), 0); // the hall never hands files to a class
        m_loaded.core->clearContext();
        QVERIFY(!view->isVisible());
        QVERIFY(!view->parentWidget()); // out of the hall's pages, kept for the next entry
    }

    // A message of the hall's cloud disk (here: deleting a file that is still downloading) in the dark
    // message box with "Known" and its close button.
    void hallMessageBox()
    {
        enterHall();
        QQuickWidget *view = openHallPage();
        QVERIFY(view);
        CCloudControl *cloud = cloudOf(view);
        QVERIFY(cloud);
        startHeldDownload(cloud);
        if (QTest::currentTestFailed())
            return;
        QString text, ok;
        bool cancelShown = true, closeShown = false;
        QWidget *parent = nullptr;
        ModalHand hand([&](QDialog *dialog) {
            text = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
            ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->text();
            cancelShown = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isVisible();
            closeShown = dialog->findChild<QPushButton *>(QStringLiteral("closeBtn"))->isVisible();
            parent = dialog->parentWidget();
            dialog->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/cloud-hall-message.png"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        const int row = rowOf(cloud, QStringLiteral("207"));
        QVERIFY(row >= 0);
        cloud->fileController()->removeFile(row);
        QCOMPARE(hand.seen(), 1);
        QCOMPARE(text, QString::fromUtf8("文件正在下载，请等待下载结束或取消下载"));
        QCOMPARE(ok, QStringLiteral("Known"));
        QVERIFY(!cancelShown);
        QVERIFY(closeShown);
        QCOMPARE(parent, hall()->hallMainWidget());
        endHeldDownload(cloud);
        m_loaded.core->clearContext();
    }

    // Tool 7 of the room opens the room's cloud disk as a 1280 x 720 frameless, application-modal tool
    // window; closed by its own control, the next click shows the same view.
    void roomButtonOpensTheModalView()
    {
        roomplugin::openRoom(m_loaded, QStringLiteral("r1"), 1, 1);
        QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
        QVERIFY(QTest::qWaitForWindowExposed(room));
        ZuToolAction *button = roomButton();
        QVERIFY(button);
        QVERIFY(!button->isCheckable());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(button->stypePre(), QStringLiteral(":/ZuCloud/res/img/cloud"));
        QVERIFY(QFile::exists(button->stypePre() + QStringLiteral(".svg")));
        QVERIFY(QFile::exists(button->stypePre() + QStringLiteral("_pressed.svg")));
        QVERIFY(QFile::exists(QStringLiteral(":/ZuCloud/cloud.svg")));
        // The bar knows it as tool 7.
        ZuRoomMainControl::getInstance()->setToolButtonVisible(7, false);
        QVERIFY(button->isHidden());
        ZuRoomMainControl::getInstance()->setToolButtonVisible(7, true);
        QVERIFY(!button->isHidden());

        QVERIFY(!roomView());
        QTest::mouseClick(button, Qt::LeftButton);
        QQuickWidget *view = roomView();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->size(), QSize(1280, 720));
        QCOMPARE(view->minimumSize(), view->maximumSize());
        QCOMPARE(view->windowModality(), Qt::ApplicationModal);
        QVERIFY(view->windowFlags().testFlag(Qt::Tool));
        QVERIFY(view->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(view->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(QApplication::activeModalWidget(), view);
        QVERIFY(room->geometry().contains(view->geometry().center()));
        CCloudControl *cloud = cloudOf(view);
        QVERIFY(cloud);
        QVERIFY(!cloud->isHall());
        QVERIFY(waitForList(view));
        QTRY_VERIFY_WITH_TIMEOUT(itemIn(view, QStringLiteral("row_held.mp4")), kBound);
        QVERIFY(cloudtest::settle(view, kBound));
        const QImage shot = view->grab().toImage();
        QVERIFY(shot.save(QStringLiteral(ZU_TEST_ARTEFACTS "/cloud-room-view.png")));
        view->repaint(); // the view's newest frame onto the X window before the server's picture
        QCoreApplication::processEvents();
        xdesktop::screenshot(QStringLiteral(ZU_TEST_ARTEFACTS "/cloud-room-screen.png"));

        QQuickItem *close = itemIn(view, QStringLiteral("closeButton"));
        QVERIFY(isShown(close));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centreOf(close));
        QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), kBound);
        QVERIFY(!QApplication::activeModalWidget());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(roomView(), view);
        view->close();
        QVERIFY(roomplugin::leaveRoom(m_loaded));
    }

    // A file opened from the room's cloud disk goes to the class as "addResource" with exactly its
    // address, path and MD5.
    void roomFileGoesToTheClass()
    {
        roomplugin::openRoom(m_loaded, QStringLiteral("r1"), 1, 1);
        QVERIFY(QTest::qWaitForWindowExposed(ZuRoomMainControl::getInstance()->roomMainWidget()));
        QTest::mouseClick(roomButton(), Qt::LeftButton);
        QQuickWidget *view = roomView();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QVERIFY(waitForList(view));
        doubleClickRow(view, QStringLiteral("notes.pdf"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_events.events().isEmpty(), kBound);
        QVERIFY(m_events.settle());
        const QList<ctkEvent> events = m_events.events();
        QCOMPARE(events.size(), 1);
        const ctkEvent &event = events.constFirst();
        QCOMPARE(event.getTopic(), kAddResource);
        QStringList keys = event.getPropertyNames();
        keys.sort();
        QCOMPARE(keys, (QStringList { "md5", "path", "url" }));
        QCOMPARE(event.getProperty("url").toString(), QStringLiteral("http://store.invalid/201"));
        QCOMPARE(event.getProperty("path").toString(), QStringLiteral("notes.pdf"));
        QCOMPARE(event.getProperty("md5").toString(), md5OfSeeded(*seeded(QStringLiteral("notes.pdf"))));
        QVERIFY(m_opened.urls.isEmpty()); // nothing goes to the desktop from a room
        view->close();
        QVERIFY(roomplugin::leaveRoom(m_loaded));
    }

    // Leaving a room deletes both cloud disks: the hall's next click builds a new one. Leaving the hall
    // keeps its cloud disk.
    void leavingARoomDropsTheHallCloud()
    {
        enterHall();
        QPointer<QQuickWidget> first = openHallPage();
        QVERIFY(first);
        m_loaded.core->clearContext();
        enterHall();
        QCOMPARE(openHallPage(), first.data());
        m_loaded.core->clearContext();

        roomplugin::openRoom(m_loaded, QStringLiteral("r1"), 1, 1);
        QTest::mouseClick(roomButton(), Qt::LeftButton);
        QPointer<QQuickWidget> roomPage = roomView();
        QVERIFY(roomPage);
        roomPage->close();
        QVERIFY(roomplugin::leaveRoom(m_loaded));
        QVERIFY(!first);
        QVERIFY(!roomPage);

        enterHall();
        QQuickWidget *second = openHallPage();
        QVERIFY(second);
        QCOMPARE(hall()->currentPage(), second);
        m_loaded.core->clearContext();
    }

    // The hall's close request: with a transfer running the user is asked; declining changes nothing,
    // accepting pauses the transfers, logs out, closes the hall and ends the loop, in that order. No
    // transfer: no question.
    void closeHall_data()
    {
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<bool>("accept");
        QTest::newRow("transfer, declined") << true << false;
        QTest::newRow("transfer, accepted") << true << true;
        QTest::newRow("no transfer") << false << true;
    }
    void closeHall()
    {
        QFETCH(bool, transfer);
        QFETCH(bool, accept);
        QVERIFY(signIn());
        const QString loginId = LoginSession::getInstance()->loginId();
        enterHall();
        QPointer<QQuickWidget> view = openHallPage();
        QVERIFY(view);
        CCloudControl *cloud = cloudOf(view);
        if (!transfer) { // a hall window of its own (the one before was closed): one button, the page
            QVERIFY(cloudtest::settle(view, kBound));
            QVERIFY(hall()->hallMainWidget()->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/cloud-hall-page.png")));
        }
        if (transfer)
            startHeldDownload(cloud);
        if (QTest::currentTestFailed())
            return;
        QPointer<QWidget> hallWindow = hall()->hallMainWidget();
        CloseSteps steps(cloud, hallWindow);
        QString question;
        ModalHand hand([&](QDialog *dialog) {
            question = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
            QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("closeBtn"))->isVisible());
            QTest::mouseClick(dialog->findChild<QPushButton *>(accept ? "okButton" : "closeBtn"), Qt::LeftButton);
        });
        const int logoutsBefore = gatewayLogouts();

        // The program's own loop: the plug-in ends it with 0; a close that goes on leaves it to the test (7).
        // Timers of this case only: none may fire into a later case's loop.
        QTimer goesOn, guard;
        goesOn.setSingleShot(true);
        guard.setSingleShot(true);
        connect(&goesOn, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        QTimer::singleShot(0, this, [this, &goesOn] {
            emit hall()->closeHall();
            goesOn.start(100);
        });
        guard.start(60000);
        const int result = QCoreApplication::exec();
        steps.add(QStringLiteral("loop"));

        QCOMPARE(hand.seen(), transfer ? 1 : 0);
        if (transfer)
            QCOMPARE(question, QStringLiteral("After exiting, the task is suspended"));
        if (transfer && !accept) {
            QCOMPARE(result, 7);
            QCOMPARE(steps.steps, QStringList { "loop" });
            QCOMPARE(LoginSession::getInstance()->loginId(), loginId);
            QVERIFY(hallWindow && hallWindow->isVisible());
            QVERIFY(cloud->transferring());
            QCOMPARE(gatewayLogouts(), logoutsBefore);
            endHeldDownload(cloud);
            m_loaded.core->clearContext();
            return;
        }
        QCOMPARE(result, 0);
        const QStringList order = transfer ? QStringList { "pause", "hall", "loop" } : QStringList { "hall", "loop" };
        QCOMPARE(steps.steps, order);
        // Signed in while pausing, signed out before the hall closed.
        const QList<bool> signedIn = transfer ? QList<bool> { true, false, false } : QList<bool> { false, false };
        QCOMPARE(steps.signedIn, signedIn);
        QVERIFY(!hall()->hallMainWidget());
        QVERIFY(!cloud->transferring());
        QTRY_COMPARE_WITH_TIMEOUT(gatewayLogouts(), logoutsBefore + 1, kBound);
        if (transfer)
            endHeldDownload(cloud);
        // The hall window goes; the cloud disk and its page stay the plug-in's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!hallWindow);
        QVERIFY(view);
    }
};

QTEST_MAIN(tst_CloudPlugin)
#include "tst_cloudplugin.moc"
