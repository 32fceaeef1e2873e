// The real bin/wplugins/ZuPersonalCenter.so, installed and started by the plug-in framework and driven
// as the controller drives a hall plug-in: the head button in the hall's head slot, its one refresh, the
// account page beside the hall's corner, clearContext and repeated install cycles; with screenshots of
// the hall, the page and the clip dialog at 1920 x 1080 against the platform stand-in.
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "messagecapture.h"
#include "modalhand.h"
#include "platformpeer.h"
#include "zucoreinterface.h"
#include "zuhallmaincontrol.h"
#include "zurestart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Upper bound for the polled waits. They return as soon as their condition holds, so only a
// failing run takes this long.
constexpr int kWaitMs = 30000;
const QString kHallJson = QStringLiteral(R"({"role":0})");
// Full path as the platform records it, "/gateway" included. It serves both for counting account
// loads and for scripting the answer, so both uses must match what the plug-in requests.
const QString kAccount = QStringLiteral("/gateway/user/edu/cloud/get/account/by/userId");

// Matches by class name as text, so the plug-in's own header is not needed here. The static_cast
// relies on that class deriving from QPushButton. A button waiting for its deferred delete is
// still a live widget and is still counted.
QList<QPushButton *> headButtons()
{
    QList<QPushButton *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("ZuPersonal::CLfHeadButton") && widget->objectName() == QLatin1String("ZuPersonalCenterHead"))
            found << static_cast<QPushButton *>(widget);
    }
    return found;
}

// allWidgets() holds hidden widgets too, so a closed page still counts. That is how a case can
// tell a reused page from a second one.
QList<QWidget *> pages()
{
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("ZuPersonalCenter"))
            found << widget;
    }
    return found;
}

QWidget *hall() { return ZuHallMainControl::getInstance()->hallMainWidget(); }

// A QVERIFY that fails in here marks the case as failed but returns only from this helper; the
// caller goes on.
void saveShot(const QImage &image, const QString &name)
{
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    QVERIFY(image.save(QStringLiteral(ZU_TEST_ARTEFACTS "/") + name));
}

// Compares each channel on its own. Against #E8A33C (232, 163, 60) with tolerance 8, a green of
// 155 to 171 passes and 172 does not.
bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// One installed plug-in is shared by the cases, which Qt Test runs in the order of their
// declaration; installCycles alone replaces it. init() and cleanup() renew the hall and the
// application properties around each case, so a case calls initContext itself.
class tst_PersonalCenterPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void initContextTwice();
    void noLocalPictureNoRefresh();
    void pageBesideTheHall();
    void clearContextBeforeClick();
    void installCycles();
    void screenshots();

private:
    bool load();
    void unload();
    ZuCoreInterface *m_core = nullptr;
    QSharedPointer<ctkPlugin> m_plugin;
    // Handed out by the framework launcher and not deleted here.
    ctkPluginContext *m_context = nullptr;
    std::unique_ptr<testsupport::MessageCapture> m_log; // installed in initTestCase, after the test library's
    PlatformPeer m_peer;
    QTemporaryDir m_files;
    // Raised by the restart hook. cleanup() expects zero, so a restart asked for in one case is
    // reported at that case.
    int m_restarts = 0;
};

// Returns false when the install fails, when no service carries the plug-in's name, or when
// initInterface refuses. installCycles calls it again after each unload().
bool tst_PersonalCenterPlugin::load()
{
    m_plugin = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(PERSONAL_PLUGIN)));
    if (!m_plugin)
        return false;
    m_plugin->start();
    // Cleared before the search, so a pointer from an earlier install cannot pass for the new
    // service.
    m_core = nullptr;
    // The interface id alone does not say which plug-in registered a service, so the symbolic name
    // picks the right one.
    for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid)) {
        if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() == QLatin1String("ZuPersonalCenter"))
            m_core = qobject_cast<ZuCoreInterface *>(m_context->getService(reference));
    }
    return m_core && m_core->initInterface();
}

// Clearing m_core matters if a following load() fails: cleanup() then skips clearContext instead
// of calling into an uninstalled plug-in.
void tst_PersonalCenterPlugin::unload()
{
    if (m_plugin)
        m_plugin->uninstall();
    m_plugin.clear();
    m_core = nullptr;
}

void tst_PersonalCenterPlugin::initTestCase()
{
    m_log = std::make_unique<testsupport::MessageCapture>();
    QVERIFY(m_peer.start());
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    // Set before load(), so a restart asked for during installation is counted as well.
    ZuRestart::setRestartHook([this] { ++m_restarts; });
    QVERIFY(load());
}

// Properties on qApp outlive a case. Without the reset, the local picture and flag set by
// initContextTwice would reach the next button.
void tst_PersonalCenterPlugin::init()
{
    QVERIFY(m_peer.platform->reset());
    m_peer.setProperties(0);
    qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
    qApp->setProperty(ZuAppProperty::kIsViaLocal, false);
    qApp->setProperty(ZuAppProperty::kViaLocal, QString());
    ZuHallMainControl::getInstance()->initHall();
    ZuHallMainControl::getInstance()->joinHall(0);
    QVERIFY(QTest::qWaitForWindowExposed(hall()));
}

void tst_PersonalCenterPlugin::cleanup()
{
    // The plug-in lets go of its context while the hall still exists; only then is the hall left.
    if (m_core)
        m_core->clearContext();
    ZuHallMainControl::getInstance()->quitHall();
    // Delivers pending deleteLater() calls now, as the next case counts widgets over the whole
    // application and would otherwise find leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_restarts, 0);
}

// Two initContext calls must give one button and one refresh. The log gathers lines over the whole
// run, so the case compares differences from the counts taken first.
void tst_PersonalCenterPlugin::initContextTwice()
{
    const QString picture = m_files.filePath(QStringLiteral("local.png"));
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(picture));
    const int linesBefore = m_log->count(QStringLiteral("updateHeadButton"));
    const int refreshesBefore = m_log->count(QStringLiteral("isViaLocal"));
    m_core->initContext(kHallJson);
    m_core->initContext(kHallJson);
    QCOMPARE(headButtons().size(), 1);
    QPushButton *button = headButtons().constFirst();
    QCOMPARE(button->size(), QSize(60, 60));
    QVERIFY(hall()->isAncestorOf(button));
    QVERIFY(button->testAttribute(Qt::WA_MouseTracking));
    // The picture written after the button came is shown by the one refresh a second later.
    qApp->setProperty(ZuAppProperty::kViaLocal, picture);
    qApp->setProperty(ZuAppProperty::kIsViaLocal, true);
    // Point (30, 30) is the centre of the 60 x 60 button, well inside the picture.
    QTRY_COMPARE_WITH_TIMEOUT(button->grab().toImage().pixelColor(30, 30), QColor(Qt::red), kWaitMs);
    QTest::qWait(1500); // a second timer would refresh again within this look
    QCOMPARE(m_log->count(QStringLiteral("updateHeadButton")) - linesBefore, 2);
    QCOMPARE(m_log->count(QStringLiteral("isViaLocal")) - refreshesBefore, 1);
}

// The path names a readable picture and only the flag is false, so an unchanged button shows that
// the flag decides on the refresh.
void tst_PersonalCenterPlugin::noLocalPictureNoRefresh()
{
    m_core->initContext(kHallJson);
    QPushButton *button = headButtons().value(0);
    QVERIFY(button);
    const QImage first = button->grab().toImage();
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = m_files.filePath(QStringLiteral("late.png"));
    QVERIFY(red.save(picture));
    qApp->setProperty(ZuAppProperty::kViaLocal, picture); // "isViaLocal" stays false
    QTest::qWait(1600); // past the one refresh
    QCOMPARE(button->grab().toImage(), first);
}

void tst_PersonalCenterPlugin::pageBesideTheHall()
{
    m_core->initContext(kHallJson);
    QPushButton *button = headButtons().value(0);
    QVERIFY(button);
    QTest::qWait(200); // lets the stand-in's lines of earlier cases in
    // Taken after the short wait, so that a late record of an earlier request is not counted as
    // this page's load.
    const int loadsBefore = m_peer.platform->requests(kAccount).size();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(pages().size(), 1);
    QWidget *page = pages().constFirst();
    QTRY_VERIFY(page->isVisible());
    // The page's place follows the hall: with the hall at (100, 50) it is (190, 80).
    const QPoint corner = hall()->geometry().topLeft() + QPoint(90, 30);
    QCOMPARE(page->pos(), corner);
    QCOMPARE(page->size(), QSize(409, 369));
    // The name comes from the platform's account answer, so this also waits for the load to
    // finish.
    QTRY_COMPARE_WITH_TIMEOUT(page->findChild<QLabel *>("labName")->text(), QStringLiteral("Demo Teacher"), kWaitMs);
    page->close();
    // Moves the closed page away, so the later position check passes only if the second click
    // places it again.
    page->move(5, 5);
    QTest::mouseClick(button, Qt::LeftButton);
    // Compares pointers: the second click must show the same page object, not an equal new one.
    QCOMPARE(pages(), QList<QWidget *> { page });
    QTRY_VERIFY(page->isVisible());
    QCOMPARE(page->pos(), corner);
    QTest::qWait(200); // a second load would be on its way by now: a short look
    QCOMPARE(m_peer.platform->requests(kAccount).size(), loadsBefore + 1); // shown again, not loaded again
}

void tst_PersonalCenterPlugin::clearContextBeforeClick()
{
    m_core->initContext(kHallJson);
    QCOMPARE(headButtons().size(), 1);
    m_core->clearContext();
    // A button released with deleteLater() would still be found by headButtons() without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(headButtons().size(), 0);
    QCOMPARE(pages().size(), 0);
    QVERIFY(hall()->isVisible());
    // A later initContext builds a new button.
    m_core->initContext(kHallJson);
    QCOMPARE(headButtons().size(), 1);
}

// Each cycle opens the page first, so both the button and the page have to go with the plug-in.
void tst_PersonalCenterPlugin::installCycles()
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        m_core->initContext(kHallJson);
        QTest::mouseClick(headButtons().value(0), Qt::LeftButton);
        QCOMPARE(pages().size(), 1);
        m_core->clearContext();
        unload();
        // Runs after the uninstall, so deletions posted by clearContext and by the uninstall are
        // both carried out before the counts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(headButtons().size(), 0);
        QCOMPARE(pages().size(), 0);
        // Prepares the next cycle, and after the last one leaves a working m_core for cleanup()
        // and the following case.
        QVERIFY(load());
    }
}

void tst_PersonalCenterPlugin::screenshots()
{
    // The texts as the main program shows them in English.
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_en_US.qm")));
    // Installed before initContext, so the button and the page are built with the English texts.
    QCoreApplication::installTranslator(&catalogue);
    const QString picture = m_files.filePath(QStringLiteral("portrait.png"));
    QImage portrait(120, 120, QImage::Format_RGB32);
    portrait.fill(QColor(QStringLiteral("#E8A33C")));
    QVERIFY(portrait.save(picture));
    // Set before the button exists while the flag stays false from init(). The picture is thus
    // expected from the start, without the later refresh.
    qApp->setProperty(ZuAppProperty::kViaLocal, picture);
    // The empty "email" is what makes the page show "Not bound" further down.
    QVERIFY(m_peer.platform->set(kAccount,
        { { "json", QJsonObject { { "code", 200 }, { "data", QJsonObject { { "name", "Demo Teacher" },
                                                     { "schoolName", "First School" }, { "email", "" },
                                                     { "mobile", "13800000001" }, { "username", "13800000001" } } } } } }));
    m_core->initContext(kHallJson);
    QPushButton *button = headButtons().value(0);
    QVERIFY(button);
    QTest::qWait(200);
    const QImage hallShot = hall()->grab().toImage();
    saveShot(hallShot, QStringLiteral("personalcenter-hall.png"));
    const QImage head = button->grab().toImage();
    // A grab has device pixels: at a ratio of 2 the image is 120 x 120. The sample points below
    // are therefore taken from the image's own size.
    QCOMPARE(head.size(), QSize(60, 60) * button->devicePixelRatioF());
    QVERIFY(near(head.pixelColor(head.width() / 2, head.height() / 2), QColor(QStringLiteral("#E8A33C"))));
    const QColor ring = head.pixelColor(head.width() / 2, 0); // the 1-pixel #2C7DFB ring over the picture
    // The edge pixel may be blended, so only its tendency is checked. The bare portrait colour has
    // red 232 and blue 60 and would fail both conditions.
    QVERIFY2(ring.blue() > ring.red() && ring.blue() > 0x60, qPrintable(ring.name()));

    QTest::mouseClick(button, Qt::LeftButton);
    QWidget *page = pages().value(0);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->findChild<QLabel *>("labEmail")->text(), QStringLiteral("Not bound"), kWaitMs);
    QVERIFY(QTest::qWaitForWindowExposed(page));
    const QImage pageShot = page->grab().toImage();
    saveShot(pageShot, QStringLiteral("personalcenter-page.png"));
    QCOMPARE(page->size(), QSize(409, 369));
    QVERIFY(near(pageShot.pixelColor(20, 340), QColor(QStringLiteral("#0D1E3B"))));
    const QImage pageHead = page->findChild<QWidget *>("headImage")->grab().toImage();
    QVERIFY(near(pageHead.pixelColor(35, 35), QColor(QStringLiteral("#E8A33C"))));

    // The clip dialog, as the page opens it for a chosen picture; cancelled after the picture.
    QImage clipShot;
    // Must exist before changeHeadImage is invoked, since that call does not return until the
    // dialog closes. The timer leaves the dialog 300 ms to be laid out and painted; with the
    // dialog as its context it cannot fire after the dialog is gone.
    testsupport::ModalHand hand([&](QDialog *dialog) {
        QTimer::singleShot(300, dialog, [&clipShot, dialog] {
            clipShot = dialog->grab().toImage();
            dialog->reject();
        });
    });
    // Page and caller share a thread, so this is a direct call that blocks until the reject()
    // above. clipShot is therefore filled on return, and the captured locals are still alive while
    // the dialog runs.
    QMetaObject::invokeMethod(page, "changeHeadImage", Q_ARG(QString, picture));
    // A null image means that no dialog came up to be grabbed.
    QVERIFY(!clipShot.isNull());
    saveShot(clipShot, QStringLiteral("personalcenter-clip.png"));
    QCOMPARE(clipShot.size(), QSize(496, 374));
    QVERIFY(near(clipShot.pixelColor(30, 30), QColor(QStringLiteral("#0D1E3B"))));
    QCOMPARE(page->findChild<QLabel *>("labPhoneTitle")->text(), QStringLiteral("Phone"));
    QCoreApplication::removeTranslator(&catalogue);
}

QTEST_MAIN(tst_PersonalCenterPlugin)
#include "tst_personalcenterplugin.moc"
