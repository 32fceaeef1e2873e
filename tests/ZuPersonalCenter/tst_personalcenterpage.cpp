// The account page against the platform stand-in: what it shows from an answer and keeps after a
// failure, its own one-shot wait on the shared answer signal, closing on an outside press, log-out and
// the device log-out ending in the restart hook, and the head picture change through the clip dialog to
// the upload and the head update.
#include "clickinloop.h"
#include "modalhand.h"
#include "platformpeer.h"
#include "zuhallmaincontrol.h"
#include "zuimageclip.h"
#include "zupersonalcenter.h"
#include "zupersonalhttpsession.h"
#include "zurestart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Upper limit for a wait, not a delay: the waits that take it return as soon as their condition
// holds, so only a failing test spends the full 30 seconds.
constexpr int kWaitMs = 30000;
const QString kAccount = QStringLiteral("/gateway/user/edu/cloud/get/account/by/userId");
const QString kModAccount = QStringLiteral("/gateway/user/edu/cloud/mod/account");
const QString kLogout = QStringLiteral("/gateway/user/user/logout");
const QString kUpload = QStringLiteral("/gateway/basic/upload/brisko/file");

// The label must exist under that object name, since the result of findChild is used without a
// null check.
QString labelText(QWidget *page, const char *name) { return page->findChild<QLabel *>(name)->text(); }

// The texts of the floating tips alive now.
QStringList tips()
{
    QStringList texts;
    // allWidgets also lists hidden widgets, so a tip that is not visible still counts until it is
    // destroyed. The class is matched by name, which spares including its header.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("CFloatTipsWidget")) {
            for (QLabel *label : widget->findChildren<QLabel *>())
                texts << label->text();
        }
    }
    return texts;
}

bool tipShown(const QString &text)
{
    // qWaitFor keeps the event loop running between looks, so a tip raised by a later network
    // answer can still appear. The result is false after the timeout.
    return QTest::qWaitFor([&] { return tips().contains(text); }, kWaitMs);
}

// Presses a dialog's button by object name, or the first button with that text.
// The stand-in's requests of path reach count while the event loop runs (the client needs it to send).
bool requestsReach(HttpPeerProcess &peer, const QString &path, int count)
{
    return QTest::qWaitFor([&] { return peer.requests(path).size() >= count; }, kWaitMs);
}

// Only the first match in findChildren order is clicked. With no match the dialog stays unanswered
// and the warning names the button that was sought.
void press(QDialog *dialog, const QString &nameOrText)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->objectName() == nameOrText || button->text() == nameOrText) {
            clickInLoop(button);
            return;
        }
    }
    qWarning() << "no button" << nameOrText << "in" << dialog->metaObject()->className();
}

// Writes a 300 x 200 single-colour PNG and returns its path. With padTo the file is set to exactly
// that many bytes, which tests a size limit without needing a huge picture.
QString writePicture(const QString &path, qint64 padTo = 0)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(QColor(QStringLiteral("#20C040")));
    image.save(path, "PNG");
    if (padTo > 0) {
        QFile file(path);
        // ReadWrite keeps the PNG just written, where WriteOnly would empty the file. The
        // destructor closes it before the path is used.
        file.open(QIODevice::ReadWrite);
        file.resize(padTo); // trailing bytes after the picture's end
    }
    return path;
}

} // namespace

// Qt Test runs the private slots in the order declared, with init and cleanup around each data
// row. The peer and the temporary directory last for the whole run, while the page, the journal
// and the log-out baseline are renewed for each row.
class tst_PersonalCenterPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fill_data();
    void fill();
    void failureKeepsWhatIsShown();
    void ownWaitOnly();
    void pressOutsideCloses();
    void logout_data();
    void logout();
    void deviceLogout();
    void headUpload_data();
    void headUpload();
    void sizeLimit_data();
    void sizeLimit();

private:
    // Gives the page once an account answer has come, or null after the timeout, so callers check
    // it first. m_page keeps the pointer for cleanup to delete.
    ZuPersonalCenter *loadedPage();
    PlatformPeer m_peer;
    QTemporaryDir m_files;
    QStringList m_hookJournal; // what the restart hook saw
    // Log-out requests already recorded when the row began. Tests compare against it instead of
    // assuming the count starts at zero.
    int m_logoutsBefore = 0;
    // Becomes null by itself if the page is destroyed elsewhere, which keeps the delete in cleanup
    // from hitting a dead object.
    QPointer<ZuPersonalCenter> m_page;
};

void tst_PersonalCenterPage::initTestCase()
{
    QVERIFY(m_peer.start());
    ZuHallMainControl::getInstance()->initHall();
    // The hook records the restart in the journal, where the tests can look for it. It first waits
    // for one log-out request beyond the baseline, so the request is counted even if it is still
    // on its way: with 3 before and 4 now, the entry reads "restart after 1 log-out requests".
    ZuRestart::setRestartHook([this] {
        m_peer.platform->waitForRequests(kLogout, m_logoutsBefore + 1);
        m_hookJournal << QStringLiteral("restart after %1 log-out requests")
                             .arg(m_peer.platform->requests(kLogout).size() - m_logoutsBefore);
    });
}

void tst_PersonalCenterPage::init()
{
    QVERIFY(m_peer.platform->reset());
    m_peer.setProperties(0);
    // Application properties outlive a page, so they are set again here; otherwise a name, role or
    // picture path from one row would leak into the next.
    qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
    qApp->setProperty(ZuAppProperty::kZuRole, QStringLiteral("1"));
    qApp->setProperty(ZuAppProperty::kViaLocal, QString());
    qApp->setProperty(ZuAppProperty::kUserName, QString());
    m_hookJournal.clear();
    // Read after the reset, so the difference taken later covers this row only.
    m_logoutsBefore = m_peer.platform->requests(kLogout).size();
}

void tst_PersonalCenterPage::cleanup()
{
    delete m_page;
    // Objects handed to deleteLater are destroyed now, for all receivers, rather than lingering
    // into the next row, where tips() would still find an old tip.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ZuPersonalCenter *tst_PersonalCenterPage::loadedPage()
{
    // The spy exists before the page because creating the page is what sends the account request.
    // wait() returns after the signal's emission has finished, so slots connected directly have
    // already filled the labels.
    QSignalSpy answer(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    m_page = new ZuPersonalCenter(ZuHallMainControl::getInstance()->hallMainWidget());
    if (!answer.wait(kWaitMs))
        return nullptr;
    return m_page;
}

void tst_PersonalCenterPage::fill_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QJsonObject>("data"); // empty: the stand-in's own account
    QTest::addColumn<QStringList>("shown"); // name, school, phone, e-mail
    QTest::addColumn<QString>("zuUsername");
    QTest::newRow("the stand-in's teacher") << "1" << QJsonObject()
                                            << QStringList { "Demo Teacher", "First School", "13800000001",
                                                   "teacher@example.org" }
                                            << "13800000001";
    // The phone and the user name differ on purpose, so the row shows which of them a role 2 page
    // puts in labPhone: "stu-7", not 13900000001. The empty e-mail has to read "Not bound".
    const QJsonObject student { { "name", "Li Lei" }, { "schoolName", "No. 2 School" }, { "email", "" },
        { "mobile", "13900000001" }, { "username", "stu-7" } };
    QTest::newRow("role 2 shows the user name") << "2" << student
                                                << QStringList { "Li Lei", "No. 2 School", "stu-7", "Not bound" }
                                                << "stu-7";
    // Fields left out of the answer: the missing school stays blank, the missing phone and e-mail
    // read "Not bound", and the stored user name is "hm" instead of a phone number.
    QTest::newRow("role 1, no phone, no e-mail")
        << "1" << QJsonObject { { "name", "Han Mei" }, { "username", "hm" } }
        << QStringList { "Han Mei", "", "Not bound", "Not bound" } << "hm";
}

void tst_PersonalCenterPage::fill()
{
    QFETCH(QString, role);
    QFETCH(QJsonObject, data);
    QFETCH(QStringList, shown);
    QFETCH(QString, zuUsername);
    // Replaces the default role from init and has to come before loadedPage, which creates the
    // page and waits for its answer.
    qApp->setProperty(ZuAppProperty::kZuRole, role);
    if (!data.isEmpty())
        QVERIFY(m_peer.platform->set(kAccount, { { "json", QJsonObject { { "code", 200 }, { "data", data } } } }));
    ZuPersonalCenter *page = loadedPage();
    QVERIFY(page);
    QCOMPARE((QStringList { labelText(page, "labName"), labelText(page, "labCollege"), labelText(page, "labPhone"),
                 labelText(page, "labEmail") }),
        shown);
    QCOMPARE(qApp->property(ZuAppProperty::kUserName).toString(), shown.at(0));
    QCOMPARE(qApp->property(ZuAppProperty::kZuUsername).toString(), zuUsername);
    // isHidden asks about the widget's own state. The page is not shown here, so a check of
    // isVisible would pass for its children whether or not they had been hidden.
    for (const char *hidden : { "pbPhone", "pbEmail", "pbName", "pbPwd", "pbHeader", "labPwd" })
        QVERIFY2(page->findChild<QWidget *>(hidden)->isHidden(), hidden);
    const QJsonObject request = m_peer.platform->requests(kAccount).constLast();
    // The whole body is compared, so an extra field fails as much as a wrong id. The id is the one
    // init stored.
    QCOMPARE(PlatformPeer::body(request), QJsonObject({ { "userId", "u1001" } }));
    QCOMPARE(PlatformPeer::header(request, "access_token"), platformpeer::kToken);
}

void tst_PersonalCenterPage::failureKeepsWhatIsShown()
{
    ZuPersonalCenter *page = loadedPage();
    QVERIFY(page);
    QCOMPARE(labelText(page, "labName"), QStringLiteral("Demo Teacher"));
    // Two kinds of failure: an answer with code 500, and a body that is not JSON.
    for (const QJsonObject &knobs :
        { QJsonObject { { "codes", QJsonArray { 500 } } }, QJsonObject { { "body", "<html>busy</html>" } } }) {
        // Clears the settings of the previous round, so each failure is tested alone.
        QVERIFY(m_peer.platform->reset());
        QVERIFY(m_peer.platform->set(kAccount, knobs));
        QSignalSpy answer(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
        page->getAccountByUserId();
        QVERIFY(answer.wait(kWaitMs));
        // The signal's first argument is the success flag. Checking it proves that a failure was
        // delivered, so the unchanged texts below are not just those of an answer still pending.
        QCOMPARE(answer.at(0).at(0).toBool(), false);
        QCOMPARE(labelText(page, "labName"), QStringLiteral("Demo Teacher"));
        QCOMPARE(labelText(page, "labEmail"), QStringLiteral("teacher@example.org"));
        QCOMPARE(qApp->property(ZuAppProperty::kUserName).toString(), QStringLiteral("Demo Teacher"));
        QCOMPARE(qApp->property(ZuAppProperty::kZuUsername).toString(), QStringLiteral("13800000001"));
    }
}

void tst_PersonalCenterPage::ownWaitOnly()
{
    // A dialog waiting for its own account answer while the page loads still gets it: the page removes
    // only its own connection.
    QObject dialog;
    int dialogAnswers = 0;
    // The local object is the connection's context, so the connection ends with it; without that,
    // a later answer would write to a counter that no longer exists.
    connect(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId, &dialog,
        [&] { ++dialogAnswers; });
    ZuPersonalCenter *page = loadedPage();
    QVERIFY(page);
    QCOMPARE(dialogAnswers, 1);
    // A later answer reaches the dialog again but not the page, which took its one.
    QVERIFY(m_peer.platform->set(kAccount,
        { { "json", QJsonObject { { "code", 200 }, { "data", QJsonObject { { "name", "Other" } } } } } }));
    // Asked through the session and not through the page, whose own call could start a new wait.
    ZuPersonalHttpSession::getInstance()->getAccountByUserId("{\"userId\":\"u1001\"}", {});
    // The count of 2 shows that the second answer was delivered, so the old name in the label
    // means the page no longer listened.
    QTRY_COMPARE_WITH_TIMEOUT(dialogAnswers, 2, kWaitMs);
    QCOMPARE(labelText(page, "labName"), QStringLiteral("Demo Teacher"));
}

void tst_PersonalCenterPage::pressOutsideCloses()
{
    ZuPersonalCenter *page = loadedPage();
    QVERIFY(page);
    // Leaves room to the left, so that the press at x = -60 lands at 200 - 60 = 140 and not at a
    // negative position.
    page->move(200, 150);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(200, 180));
    QVERIFY(page->isVisible());
    // Positions are relative to the page, so a negative x is outside it whatever its width.
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(-60, 40));
    QTRY_VERIFY(!page->isVisible());
}

void tst_PersonalCenterPage::logout_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::newRow("cancelled") << false << QJsonObject();
    QTest::newRow("confirmed") << true << QJsonObject();
    // The 8000 ms delay is well inside the 30000 ms wait, so the restart is still seen even if it
    // comes only after the answer.
    QTest::newRow("confirmed, the answer stalls") << true << QJsonObject { { "delayMs", 8000 } };
    QTest::newRow("confirmed, the request fails") << true << QJsonObject { { "failTimes", 1 } };
}

void tst_PersonalCenterPage::logout()
{
    QFETCH(bool, confirm);
    QFETCH(QJsonObject, knobs);
    ZuPersonalCenter *page = loadedPage();
    QVERIFY(page);
    if (!knobs.isEmpty())
        QVERIFY(m_peer.platform->set(kLogout, knobs));
    page->show();
    QString question;
    // Must be in place before the click: the checks after it read the question without waiting, so
    // the dialog has to be answered while the click is still being handled.
    testsupport::ModalHand hand([&](QDialog *dialog) {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            question += label->text();
        press(dialog, confirm ? QStringLiteral("okButton") : QStringLiteral("cancelButton"));
    });
    QTest::mouseClick(page->findChild<QPushButton *>("pbSubmit"), Qt::LeftButton);
    QVERIFY(question.contains(QStringLiteral("Are you sure to quit?")));
    // Holds for both answers: the page goes away even when log-out is cancelled.
    QVERIFY(!page->isVisible());
    if (!confirm) {
        QTest::qWait(300); // nothing may come: a short look, not a measurement
        QCOMPARE(m_peer.platform->requests(kLogout).size(), m_logoutsBefore);
        QVERIFY(m_hookJournal.isEmpty());
        return;
    }
    // The whole list is compared, so a second restart entry fails as well as a wrong request
    // count.
    QTRY_COMPARE_WITH_TIMEOUT(m_hookJournal, QStringList { "restart after 1 log-out requests" }, kWaitMs);
    const QJsonObject request = m_peer.platform->requests(kLogout).constLast();
    QCOMPARE(request.value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(PlatformPeer::header(request, "access_token"), platformpeer::kToken);
}

void tst_PersonalCenterPage::deviceLogout()
{
    QVERIFY(m_peer.platform->set(kAccount, { { "codes", QJsonArray { 403 } } }));
    QString message;
    // Starts as true, so the check below also fails if no dialog ever sets it.
    bool hookBeforeAnswer = true;
    testsupport::ModalHand hand([&](QDialog *dialog) {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            message += label->text();
        // Taken while the dialog is still open: an empty journal means the restart waits for the
        // button.
        hookBeforeAnswer = !m_hookJournal.isEmpty();
        press(dialog, QStringLiteral("I known"));
    });
    // Created directly rather than through loadedPage, because here the answer leads to a dialog
    // and a restart instead of a filled page.
    m_page = new ZuPersonalCenter(ZuHallMainControl::getInstance()->hallMainWidget());
    QTRY_COMPARE_WITH_TIMEOUT(m_hookJournal.size(), 1, kWaitMs);
    QVERIFY(message.contains(QStringLiteral("The account has been logged in to another device.")));
    QVERIFY(!hookBeforeAnswer);
    QCOMPARE(hand.seen(), 1);
}

void tst_PersonalCenterPage::headUpload_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("clipButton");
    QTest::addColumn<QJsonObject>("uploadKnobs");
    QTest::addColumn<bool>("updated"); // the head update reached the platform
    QTest::addColumn<QString>("tip");
    QTest::newRow("accepted") << "u1001" << "pbSubmit" << QJsonObject() << true << "Modify successfully";
    QTest::newRow("refused") << "u1001" << "pbSubmit" << QJsonObject { { "codes", QJsonArray { 500 } } } << false
                             << "抱歉！更新头像失败，请重试";
    QTest::newRow("clip cancelled") << "u1001" << "pbCancel" << QJsonObject() << false << QString();
    // The update still reaches the platform with this id, but no local copy may be written under
    // it. The empty tip means the text is not checked.
    QTest::newRow("a uuid that is no file name") << "../x" << "pbSubmit" << QJsonObject() << true << QString();
}

void tst_PersonalCenterPage::headUpload()
{
    QFETCH(QString, uuid);
    QFETCH(QString, clipButton);
    QFETCH(QJsonObject, uploadKnobs);
    QFETCH(bool, updated);
    QFETCH(QString, tip);
    ZuPersonalCenter *page = loadedPage();
    QVERIFY(page);
    // Set after loading, so the account request used the id from init and only the picture change
    // sees this row's id.
    qApp->setProperty(ZuAppProperty::kUuid, uuid);
    // Only a marker value: no such file is created, and finding the path again later proves the
    // property was left alone.
    const QString oldLocal = m_files.filePath(QStringLiteral("old.png"));
    qApp->setProperty(ZuAppProperty::kViaLocal, oldLocal);
    qApp->setProperty(ZuAppProperty::kViaUrl, QStringLiteral("old-url"));
    const QString via = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/imageCache/via";
    // Removes copies left by earlier rows or runs, so the file checks below see only what this row
    // writes.
    QDir(via).removeRecursively();
    if (!uploadKnobs.isEmpty())
        QVERIFY(m_peer.platform->set(kUpload, uploadKnobs));
    const int uploadsBefore = m_peer.platform->uploads().size();
    const int updatesBefore = m_peer.platform->requests(kModAccount).size();
    QSignalSpy headUpdated(page, &ZuPersonalCenter::signalUpdateHeader);

    // Needed before changeHeadImage, which has shown the clip dialog and had it answered by the
    // time it returns; the count is checked straight afterwards.
    testsupport::ModalHand hand([&](QDialog *dialog) { press(dialog, clipButton); });
    page->changeHeadImage(writePicture(m_files.filePath(QStringLiteral("chosen.png"))));
    QCOMPARE(hand.seen(), 1);
    if (clipButton == QLatin1String("pbCancel")) {
        QTest::qWait(300); // a short look for an upload that must not come
        QCOMPARE(m_peer.platform->uploads().size(), uploadsBefore);
        QCOMPARE(qApp->property(ZuAppProperty::kViaLocal).toString(), oldLocal);
        return;
    }
    QVERIFY(QTest::qWaitFor([&] { return m_peer.platform->uploads().size() > uploadsBefore; }, kWaitMs));
    const QJsonObject upload = m_peer.platform->uploads().constLast();
    const QImage sent = QImage::fromData(
        QByteArray::fromBase64(upload.value("parts").toArray().at(0).toObject().value("body").toString().toLatin1()));
    // The picture is 70 logical pixels wide, scaled to the screen and cut to whole pixels: 70 at
    // ratio 1, 105 at 1.5, 87 at 1.25.
    const int side = int(70 * qApp->devicePixelRatio());
    QCOMPARE(sent.size(), QSize(side, side));

    if (updated) {
        QVERIFY(requestsReach(*m_peer.platform, kModAccount, updatesBefore + 1));
        const QJsonObject update = PlatformPeer::body(m_peer.platform->requests(kModAccount).constLast());
        QCOMPARE(update.value("userId").toString(), uuid);
        const QString accessUrl = update.value("headPath").toString();
        QVERIFY(accessUrl.startsWith(QStringLiteral("/resDir/upload/")));
        // Waiting for the page's signal comes before reading the properties, since the request
        // reaching the platform does not yet mean its answer was handled.
        QTRY_COMPARE_WITH_TIMEOUT(headUpdated.count(), 1, kWaitMs);
        QCOMPARE(qApp->property(ZuAppProperty::kViaUrl).toString(),
            ZuPersonalHttpSession::getInstance()->baseUrl() + accessUrl);
        if (uuid == QLatin1String("u1001")) {
            QCOMPARE(qApp->property(ZuAppProperty::kViaLocal).toString(), via + "/u1001.png");
            // PNG is lossless, so the local copy must match the uploaded picture pixel for pixel.
            QCOMPARE(QImage(via + "/u1001.png"), sent);
        } else {
            QCOMPARE(qApp->property(ZuAppProperty::kViaLocal).toString(), oldLocal);
            // Joined to the folder, "../x" would name imageCache/x.png, one level up. Both places
            // are checked, and a folder that does not exist lists as empty.
            QCOMPARE(QDir(via).entryList(QDir::Files), QStringList());
            QVERIFY(!QFile::exists(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/imageCache/x.png"));
        }
    } else {
        // The tip marks the failure as handled; only then does the short wait for an unwanted head
        // update mean anything.
        QVERIFY(tipShown(tip));
        QTest::qWait(300);
        QCOMPARE(m_peer.platform->requests(kModAccount).size(), updatesBefore);
        QCOMPARE(qApp->property(ZuAppProperty::kViaLocal).toString(), oldLocal);
        QCOMPARE(qApp->property(ZuAppProperty::kViaUrl).toString(), QStringLiteral("old-url"));
    }
    if (!tip.isEmpty())
        QVERIFY2(tipShown(tip), qPrintable(tips().join(" | ")));
}

void tst_PersonalCenterPage::sizeLimit_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("clipShown");
    // 10 MB is counted as 10 x 1024 x 1024 = 10485760 bytes, and the limit itself is still
    // allowed; one byte more is refused.
    QTest::newRow("10485760 bytes go on") << qint64(10485760) << true;
    QTest::newRow("10485761 bytes are refused") << qint64(10485761) << false;
}

void tst_PersonalCenterPage::sizeLimit()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, clipShown);
    ZuPersonalCenter *page = loadedPage();
    QVERIFY(page);
    // Cancels the clip dialog where it appears, so the accepted size ends without an upload.
    testsupport::ModalHand hand([&](QDialog *dialog) { press(dialog, QStringLiteral("pbCancel")); });
    page->changeHeadImage(writePicture(m_files.filePath(QStringLiteral("large.png")), bytes));
    QCOMPARE(hand.seen(), clipShown ? 1 : 0);
    // Read without waiting, so the refusal has to raise its tip before changeHeadImage returns.
    QCOMPARE(tips().contains(QStringLiteral("Avatar cannot exceed 10MB")), !clipShown);
}

QTEST_MAIN(tst_PersonalCenterPage)
#include "tst_personalcenterpage.moc"
