// The about page against the platform stand-in (tests/peers/platform: feedback and update routes), with
// the interactive updater's dialog it opens; the record page and the message pop-up. The settings file,
// the data folders and the home folder (so Documents) are temporary.
#include "httppeerprocess.h"
#include "loginsession.h"
#include "nginx/cutrelay.h"
#include "nginx/nginxpeer.h"
#include "requestlog.h"
#include "settingpages.h"
#include "updatemain.h"
#include "updateprogramdialog.h"
#include "zuappproperties.h"
#include "zumaincontroller.h"
#include "zusettingkeys.h"
#include "zuwidgetabout.h"
#include "zuwidgetrecord.h"

#include "coption.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ZuSettingKeys;
using namespace settingpages;

namespace {

constexpr int kWaitMs = 20000;
const QString kUpdatePath = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate?appid=103");
const QString kFeedbackPath = QStringLiteral("/gateway/basic/feedbackManage/addFeedback");

QList<ZuMessagePopup *> popups()
{
    QList<ZuMessagePopup *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *popup = qobject_cast<ZuMessagePopup *>(widget))
            found << popup;
    }
    return found;
}

// Runs action on every modal dialog that opens while it lives, from inside the dialog's exec.
class ModalWatcher : public QObject
{
public:
    explicit ModalWatcher(std::function<void(QWidget *)> action)
        : m_action(std::move(action))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible())
                m_action(modal);
        });
        m_timer.start(20);
    }

private:
    std::function<void(QWidget *)> m_action;
    QTimer m_timer;
};

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

QJsonObject offer(const QString &version, int size, int force)
{
    return QJsonObject { { "app_version", version }, { "app_size", size }, { "app_force_update", force },
        { "app_url", "http://127.0.0.1:9/client.sh" }, { "app_name", "Remote" } };
}


} // namespace

class tst_ZuWidgetAbout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void feedbackLength_data();
    void feedbackLength();
    void feedbackSubmit_data();
    void feedbackSubmit();
    void latestWithoutRequest();
    void updateStates_data();
    void updateStates();
    void latestThenSecondClickOnce();
    void networkBackResumesDownload();
    void stagedUpdaterStays();
    void versionText();
    void recordEmptyGroup();
    void recordResolution_data();
    void recordResolution();
    void recordPressCheckedWritesAgain();
    void recordChooser_data();
    void recordChooser();
    void recordOpen();
    void popupsLiveApart();

private:
    ZuWidgetAbout *openAbout();
    void showFeedbackForm(ZuWidgetAbout *page);
    ZuWidgetRecord *openRecord();

    QTemporaryDir m_home;
    HttpPeerProcess m_platform { QStringLiteral(PLATFORM_SCRIPT) };
    RequestLog m_log { &m_platform };
    std::unique_ptr<ZuWidgetAbout> m_about;
    std::unique_ptr<ZuWidgetRecord> m_record;
};

void tst_ZuWidgetAbout::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
    QVERIFY(getSettingFile(QString()).startsWith(m_home.path()));
    QVERIFY(m_platform.start());
    qApp->setProperty(ZuAppProperty::kZuDomain, QStringLiteral("http://") + m_platform.origin());
    qApp->setProperty(ZuAppProperty::kZuAppId, QStringLiteral("103"));
    qApp->setProperty(ZuAppProperty::kToken, QStringLiteral("tk-u1001")); // the stand-in's first account
    qApp->setProperty(ZuAppProperty::kZuSchoolId, QStringLiteral("SC1"));
    qApp->setProperty(ZuAppProperty::kZuAreaId, QStringLiteral("AR9"));
    ZuMainController::getInstance()->setVersion(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
}

void tst_ZuWidgetAbout::init()
{
    QVERIFY(m_platform.reset());
    m_log.mark({ kFeedbackPath, kUpdatePath });
    QFile::remove(getSettingFile(QString()));
    qApp->setProperty(ZuAppProperty::kZuRoleLevel, 1);
}

void tst_ZuWidgetAbout::cleanup()
{
    m_about.reset();
    m_record.reset();
    for (ZuMessagePopup *popup : popups())
        delete popup;
    for (QWidget *tip : tips())
        delete tip;
}

ZuWidgetAbout *tst_ZuWidgetAbout::openAbout()
{
    m_about = std::make_unique<ZuWidgetAbout>();
    m_about->resize(600, 520);
    m_about->show();
    return QTest::qWaitForWindowExposed(m_about.get()) ? m_about.get() : nullptr;
}

// Nothing in the client shows the feedback form; the test does, to use it as a user would.
void tst_ZuWidgetAbout::showFeedbackForm(ZuWidgetAbout *page)
{
    for (const char *name : { "labTitle", "cbType1", "cbType2", "pteMessage", "labWordTotal", "labContact",
             "leContact", "pbSubmit", "labLine" })
        page->findChild<QWidget *>(QLatin1String(name))->show();
}

void tst_ZuWidgetAbout::feedbackLength_data()
{
    QTest::addColumn<int>("pasted");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("4") << 4 << 4 << false;
    QTest::newRow("5") << 5 << 5 << true;
    QTest::newRow("120") << 120 << 120 << true;
    QTest::newRow("130 cut to 120") << 130 << 120 << true;
}

void tst_ZuWidgetAbout::feedbackLength()
{
    QFETCH(int, pasted);
    QFETCH(int, kept);
    QFETCH(bool, enabled);
    ZuWidgetAbout *page = openAbout();
    QVERIFY(page);
    auto *message = page->findChild<QPlainTextEdit *>(QStringLiteral("pteMessage"));
    auto *submit = page->findChild<QPushButton *>(QStringLiteral("pbSubmit"));
    QVERIFY(message->isHidden() && submit->isHidden());
    showFeedbackForm(page);
    QVERIFY(!submit->isEnabled());
    const QString text = QString(pasted, QChar(0x6587)); // one UTF-16 unit each
    QApplication::clipboard()->setText(text);
    message->setFocus();
    QTest::keyClick(message, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(message->toPlainText(), text.left(kept));
    QCOMPARE(submit->isEnabled(), enabled);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("labWordTotal"))->text(), QStringLiteral("(%1/120)").arg(kept));
}

void tst_ZuWidgetAbout::feedbackSubmit_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<int>("roleLevel");
    QTest::addColumn<bool>("type2");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("accepted, school") << QJsonObject {} << 1 << false << "提交成功" << true;
    QTest::newRow("accepted, area level") << QJsonObject {} << 2 << true << "提交成功" << true;
    QTest::newRow("refused") << QJsonObject { { "codes", QJsonArray { 500 } } } << 1 << false << "提交失败，请重试"
                             << false;
    QTest::newRow("network failure") << QJsonObject { { "close", true } } << 1 << false
                                     << "Network exception, please check the network settings" << false;
}

void tst_ZuWidgetAbout::feedbackSubmit()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(int, roleLevel);
    QFETCH(bool, type2);
    QFETCH(QString, tip);
    QFETCH(bool, cleared);
    qApp->setProperty(ZuAppProperty::kZuRoleLevel, roleLevel);
    if (!knobs.isEmpty())
        QVERIFY(m_platform.set(kFeedbackPath, knobs));
    ZuWidgetAbout *page = openAbout();
    QVERIFY(page);
    showFeedbackForm(page);
    auto *message = page->findChild<QPlainTextEdit *>(QStringLiteral("pteMessage"));
    auto *contact = page->findChild<QLineEdit *>(QStringLiteral("leContact"));
    QTest::keyClicks(message, QStringLiteral("camera freezes"));
    QTest::keyClicks(contact, QStringLiteral("13800000000"));
    if (type2) {
        auto *type2Button = page->findChild<QRadioButton *>(QStringLiteral("cbType2"));
        QTest::mouseClick(type2Button, Qt::LeftButton, {}, QPoint(6, 9));
        QVERIFY(type2Button->isChecked());
    }
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pbSubmit")), Qt::LeftButton);
    QVERIFY(m_log.wait(kFeedbackPath, 1));
    QTRY_COMPARE_WITH_TIMEOUT(tipTexts(), QStringList { tip }, kWaitMs);

    const QJsonObject request = m_log.fresh(kFeedbackPath).last();
    QCOMPARE(HttpPeerProcess::header(request, QStringLiteral("access_token")), QStringLiteral("tk-u1001"));
    const QJsonObject body = QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
    QCOMPARE(body.value("feedbackInfo").toString(), QStringLiteral("camera freezes"));
    QCOMPARE(body.value("feedbackSource").toString(), QStringLiteral("PC"));
    QCOMPARE(body.value("feedbackType").toInt(), type2 ? 2 : 1);
    QCOMPARE(body.value("feedbackMobile").toString(), QStringLiteral("13800000000"));
    QCOMPARE(body.value("schoolId").toString(), roleLevel == 2 ? QStringLiteral("AR9") : QStringLiteral("SC1"));
    QCOMPARE(message->toPlainText().isEmpty(), cleared);
    QCOMPARE(contact->text().isEmpty(), cleared);
}

void tst_ZuWidgetAbout::latestWithoutRequest()
{
    ZuWidgetAbout *page = openAbout();
    QVERIFY(page);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pbUpdate")), Qt::LeftButton);
    QCOMPARE(popups().size(), 1);
    QCOMPARE(popups().first()->findChild<QLabel *>()->text(), QStringLiteral("The Latest Version"));
    QTest::qWait(300);
    QVERIFY(m_log.fresh(kUpdatePath).isEmpty());
}

void tst_ZuWidgetAbout::updateStates_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("force");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("state 1") << "1.3.0" << 1048576 << 0 << true;
    QTest::newRow("state 2, shown with close and ignore") << "1.3.0" << 1048576 << 1 << true;
    QTest::newRow("size 0: silent") << "1.3.0" << 0 << 0 << false;
}

void tst_ZuWidgetAbout::updateStates()
{
    QFETCH(QString, version);
    QFETCH(int, size);
    QFETCH(int, force);
    QFETCH(bool, dialog);
    QVERIFY(m_platform.set(kUpdatePath, { { "offer", offer(version, size, force) } }));
    ZuWidgetAbout *page = openAbout();
    QVERIFY(page);
    page->setHasUpdate(true);
    QStringList opened;
    ModalWatcher watcher([&opened](QWidget *modal) {
        QStringList visible;
        for (auto *button : modal->findChildren<QPushButton *>()) {
            if (button->isVisible())
                visible << button->objectName();
        }
        std::sort(visible.begin(), visible.end());
        opened << modal->metaObject()->className() + QStringLiteral(":") + visible.join(',');
        static_cast<QDialog *>(modal)->reject();
    });
    QSignalSpy latest(page, &ZuWidgetAbout::vsersionLatest);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pbUpdate")), Qt::LeftButton);
    QVERIFY(m_log.wait(kUpdatePath, 1));
    if (dialog) {
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, kWaitMs);
        QCOMPARE(opened.first(), QStringLiteral("UpdateProgramDialog:acceptBtn,closeButton,ignoreBtn"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!page->keptUpdateDialog(), kWaitMs);
    QTest::qWait(200);
    QCOMPARE(opened.size(), dialog ? 1 : 0);
    QCOMPARE(latest.count(), 0);
    QVERIFY(popups().isEmpty());
}

void tst_ZuWidgetAbout::latestThenSecondClickOnce()
{
    QVERIFY(m_platform.set(kUpdatePath, { { "offer", offer("1.2.3", 1048576, 0) } }));
    ZuWidgetAbout *page = openAbout();
    QVERIFY(page);
    page->setHasUpdate(true);
    QSignalSpy latest(page, &ZuWidgetAbout::vsersionLatest);
    auto *update = page->findChild<QPushButton *>(QStringLiteral("pbUpdate"));
    QTest::mouseClick(update, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(latest.count(), 1, kWaitMs);
    QPointer<UpdateProgramDialog> kept = page->keptUpdateDialog();
    QVERIFY(kept);
    QTest::mouseClick(update, Qt::LeftButton);
    QVERIFY(m_log.wait(kUpdatePath, 2));
    QTRY_COMPARE_WITH_TIMEOUT(latest.count(), 2, kWaitMs);
    QTest::qWait(300);
    QCOMPARE(latest.count(), 2);
    QCOMPARE(page->keptUpdateDialog(), kept.data());
    // The kept dialog goes with the page.
    m_about.reset();
    QVERIFY(!kept);
}

// The session library's network notice reaches the kept dialog's updater: its package download, broken
// off half-way by the relay, continues from the bytes received once the network is back.
void tst_ZuWidgetAbout::networkBackResumesDownload()
{
    QTemporaryDir docRoot;
    QByteArray package(3 * 1048576, '\0');
    for (int i = 0; i < package.size(); ++i)
        package[i] = char(i * 7 + i / 4099);
    QFile served(docRoot.filePath(QStringLiteral("client.sh")));
    QVERIFY(served.open(QIODevice::WriteOnly) && served.write(package) == package.size());
    served.close();
    NginxPeer nginx;
    QVERIFY(nginx.start(docRoot.path()));
    CutRelay relay(nginx.port(), 1000000);
    QVERIFY(relay.listen());
    QJsonObject latest = offer("1.2.3", package.size(), 0); // the running version: the dialog is kept
    latest.insert("app_url", relay.origin() + QStringLiteral("/client.sh"));
    latest.insert("md5", QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex()));
    QVERIFY(m_platform.set(kUpdatePath, { { "offer", latest } }));
    ZuWidgetAbout *page = openAbout();
    QVERIFY(page);
    page->setHasUpdate(true);
    QSignalSpy latestSpy(page, &ZuWidgetAbout::vsersionLatest);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pbUpdate")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(latestSpy.count(), 1, kWaitMs);
    QPointer<UpdateProgramDialog> kept = page->keptUpdateDialog();
    QVERIFY(kept);

    QSignalSpy finished(kept->updateMain(), &UpdateMain::downloadFinished);
    kept->updateMain()->startDown();
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(relay.cuts(), 1);
    emit LoginSession::getInstance()->networkChanged(true);
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    const QStringList log = nginx.accessLog();
    QCOMPARE(log.size(), 2);
    QVERIFY2(log.at(1).startsWith(QStringLiteral("/client.sh 206 \"bytes=")) && !log.at(1).contains("bytes=0-"),
        qPrintable(log.at(1)));
}

void tst_ZuWidgetAbout::stagedUpdaterStays()
{
    const QString staged = UpdateMain::defaultUpdateFolder() + QStringLiteral("/update");
    QVERIFY(QDir().mkpath(UpdateMain::defaultUpdateFolder()));
    QFile file(staged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    ZuWidgetAbout *page = openAbout();
    QVERIFY(page);
    page->setHasUpdate(true);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("staged update program left where it is: \"%1\"").arg(staged)));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pbUpdate")), Qt::LeftButton);
    // The check goes on (the stand-in offers nothing: the answer is silent) and nothing exits.
    QVERIFY(m_log.wait(kUpdatePath, 1));
    QTRY_VERIFY_WITH_TIMEOUT(!page->keptUpdateDialog(), kWaitMs);
    QVERIFY(QFile::exists(staged));
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/update")));
    QFile::remove(staged);
}

void tst_ZuWidgetAbout::versionText()
{
    ZuWidgetAbout *page = openAbout();
    QVERIFY(page);
    const auto labels = page->findChildren<QLabel *>(QStringLiteral("labVersion"));
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels.at(0)->text(), QStringLiteral("ZuRemote Current Release:"));
    const QString built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString("yyyy/MM/dd hh:mm:ss");
    QCOMPARE(labels.at(1)->text(), QStringLiteral("1.2.3 ") + built);
}

ZuWidgetRecord *tst_ZuWidgetAbout::openRecord()
{
    m_record = std::make_unique<ZuWidgetRecord>();
    m_record->show();
    return QTest::qWaitForWindowExposed(m_record.get()) ? m_record.get() : nullptr;
}

void tst_ZuWidgetAbout::recordEmptyGroup()
{
    const QString folder = m_home.filePath(QStringLiteral("Documents/ZuRemoteRecord"));
    QDir(folder).removeRecursively();
    ZuWidgetRecord *page = openRecord();
    QVERIFY(page);
    page->init();
    QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("lineEditPath"))->text(), folder);
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(page->findChild<QRadioButton *>(QStringLiteral("radioButtonHD"))->isChecked());
    QVERIFY(!QFile::exists(getSettingFile(QString())) || !exists(kRecord, kPath));
    QVERIFY(!exists(kRecord, kWidth) && !exists(kRecord, kHeight));
}

void tst_ZuWidgetAbout::recordResolution_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("uhd");
    QTest::newRow("1920 x 1080") << 1920 << 1080 << true;
    QTest::newRow("1920 x 720") << 1920 << 720 << false;
    QTest::newRow("1280 x 720") << 1280 << 720 << false;
}

void tst_ZuWidgetAbout::recordResolution()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, uhd);
    setValue(kRecord, kWidth, width);
    setValue(kRecord, kHeight, height);
    ZuWidgetRecord *page = openRecord();
    QVERIFY(page);
    page->init();
    QCOMPARE(page->findChild<QRadioButton *>(QStringLiteral("radioButtonUHD"))->isChecked(), uhd);
    QCOMPARE(page->findChild<QRadioButton *>(QStringLiteral("radioButtonHD"))->isChecked(), !uhd);
}

void tst_ZuWidgetAbout::recordPressCheckedWritesAgain()
{
    ZuWidgetRecord *page = openRecord();
    QVERIFY(page);
    page->init();
    auto *hd = page->findChild<QRadioButton *>(QStringLiteral("radioButtonHD"));
    auto *uhd = page->findChild<QRadioButton *>(QStringLiteral("radioButtonUHD"));
    QVERIFY(hd->isChecked());
    QTest::mouseClick(hd, Qt::LeftButton, {}, QPoint(6, hd->height() / 2));
    QCOMPARE(value(kRecord, kWidth).toInt(), 1280);
    QCOMPARE(value(kRecord, kHeight).toInt(), 720);
    QTest::mouseClick(uhd, Qt::LeftButton, {}, QPoint(6, uhd->height() / 2));
    QCOMPARE(value(kRecord, kWidth).toInt(), 1920);
    QCOMPARE(value(kRecord, kHeight).toInt(), 1080);
    // Written at the press, checked or not.
    setValue(kRecord, kWidth, 0);
    QTest::mousePress(uhd, Qt::LeftButton, {}, QPoint(6, uhd->height() / 2));
    QCOMPARE(value(kRecord, kWidth).toInt(), 1920);
    QTest::mouseRelease(uhd, Qt::LeftButton, {}, QPoint(6, uhd->height() / 2));
}

void tst_ZuWidgetAbout::recordChooser_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("cancelled") << false;
    QTest::newRow("chosen") << true;
}

void tst_ZuWidgetAbout::recordChooser()
{
    QFETCH(bool, choose);
    const QString before = m_home.filePath(QStringLiteral("before"));
    const QString chosen = m_home.filePath(QStringLiteral("recordings"));
    QVERIFY(QDir().mkpath(before) && QDir().mkpath(chosen));
    setValue(kRecord, kPath, before);
    ZuWidgetRecord *page = openRecord();
    QVERIFY(page);
    page->init();
    QString caption;
    ModalWatcher watcher([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        caption = dialog->windowTitle();
        if (choose) {
            dialog->setDirectory(chosen);
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
    });
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnChange")), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Select Folder"));
    const QString expected = choose ? chosen : before;
    QCOMPARE(value(kRecord, kPath).toString(), expected);
    QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("lineEditPath"))->text(), expected);
}

void tst_ZuWidgetAbout::recordOpen()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    ZuWidgetRecord *page = openRecord();
    QVERIFY(page);
    page->init();
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnOpen")), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls,
        QList<QUrl> { QUrl::fromLocalFile(m_home.filePath(QStringLiteral("Documents/ZuRemoteRecord"))) });
}

void tst_ZuWidgetAbout::popupsLiveApart()
{
    ZuWidgetAbout *page = openAbout();
    QVERIFY(page);
    auto *update = page->findChild<QPushButton *>(QStringLiteral("pbUpdate"));
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(update, Qt::LeftButton);
    QPointer<ZuMessagePopup> first = popups().value(0);
    QTest::qWait(700);
    QTest::mouseClick(update, Qt::LeftButton);
    const qint64 secondAt = clock.elapsed();
    QCOMPARE(popups().size(), 2);
    QPointer<ZuMessagePopup> second = popups().first() == first ? popups().last() : popups().first();
    QVERIFY(first && second && first != second);
    QCOMPARE(second->size(), QSize(350, 60));
    QTRY_VERIFY_WITH_TIMEOUT(!first, 5000);
    // The second, started later, outlives the first.
    if (clock.elapsed() < secondAt + 1900)
        QVERIFY(second);
    QTRY_VERIFY_WITH_TIMEOUT(!second, 5000);
    QVERIFY(clock.elapsed() >= 2000);
}

QTEST_MAIN(tst_ZuWidgetAbout)
#include "tst_zuwidgetabout.moc"
