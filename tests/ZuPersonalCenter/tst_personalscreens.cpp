// The change dialogs as a Chinese user sees them over the hall at 1920 x 1080: each dialog alone and
// over the hall into build/test-artefacts, with the panel colour and the red tips checked in the pixels.
#include "modalhand.h"
#include "platformpeer.h"
#include "textsweep.h"
#include "zubindingemail.h"
#include "zuhallmaincontrol.h"
#include "zuinputfields.h"
#include "zumodifiedname.h"
#include "zumodifiedpassword.h"
#include "zumodifiedphone.h"
#include "zumodifiedphone1.h"
#include "zumodifiedphone2.h"
#include "zupersonalcenter.h"
#include "zupersonalhttpsession.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Upper bound for one wait on a session signal. A wait ends as soon as the signal arrives, so only
// a failing run spends the whole time.
constexpr int kWaitMs = 30000;
const QColor kPanel(QStringLiteral("#0D1E3B"));
const QColor kTip(QStringLiteral("#DE6F6F"));

// The largest difference in a single channel, alpha left out: 0 is the same colour and 255 the
// furthest. #0D1E3B against #10203B differs by 3, 2 and 0, which gives 3.
int distance(const QColor &a, const QColor &b)
{
    return qMax(qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}

// The pixel of the label's area in shot (the dialog's grab) closest to colour.
int closest(const QImage &shot, QWidget *dialog, QLabel *label, const QColor &colour)
{
    // Widget geometry is in logical pixels but the picture is in device pixels, so both corner and
    // size are scaled. At ratio 2 a label at (10, 20) of 50 x 12 is searched from (20, 40) over
    // 100 x 24.
    const QRect area(
        label->mapTo(dialog, QPoint(0, 0)) * shot.devicePixelRatio(), label->size() * shot.devicePixelRatio());
    // Starts at the greatest possible distance, so an empty area fails any tolerance. The minimum
    // is sought because smoothed glyph edges blend with the panel and only some pixels come near
    // the pure text colour.
    int best = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = qMin(best, distance(shot.pixelColor(x, y), colour));
    return best;
}

} // namespace

// Qt Test runs the private slots in the order they are declared here, all on one peer, one hall
// and one session object, so whatever a test changes in these is still there for the next.
class tst_PersonalScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void password();
    void name();
    void email_data();
    void email();
    void phone();
    void textsInEachLanguage_data();
    void textsInEachLanguage();

private:
    QImage shoot(QDialog *dialog, const QString &name);
    PlatformPeer m_peer;
    // A member because the application keeps only a pointer to an installed translator; it has to
    // live as long as it is installed.
    QTranslator m_catalogue;
};

void tst_PersonalScreens::initTestCase()
{
    QVERIFY(m_peer.start());
    m_peer.setProperties(0);
    qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
    // password() and phone() type this same text as the current password, so the three places have
    // to change together.
    qApp->setProperty(ZuAppProperty::kZuPwd, QStringLiteral("demo-pass-1"));
    // Loaded and installed before the hall and the dialogs are built, since a text translated
    // during construction keeps the language of that moment.
    QVERIFY(m_catalogue.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm")));
    QCoreApplication::installTranslator(&m_catalogue);
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->initHall();
    hall->joinHall(0);
    QVERIFY(QTest::qWaitForWindowExposed(hall->hallMainWidget()));
}

// The catalogue may already be out if textsInEachLanguage stopped early; removing it again then
// merely returns false.
void tst_PersonalScreens::cleanupTestCase() { QCoreApplication::removeTranslator(&m_catalogue); }

// Saves the dialog alone and drawn over the hall (the shot a compositor would show), checks its size
// and panel colour, and returns the dialog's own picture.
QImage tst_PersonalScreens::shoot(QDialog *dialog, const QString &name)
{
    QTest::qWait(150); // style sheets and SVG icons settle
    const QImage shot = dialog->grab().toImage();
    QWidget *hallWindow = ZuHallMainControl::getInstance()->hallMainWidget();
    QImage over = hallWindow->grab().toImage();
    {
        // A grab of the hall holds only that widget and its children, so the dialog, a window of
        // its own, is painted in at the difference of the global origins. A 496 x 320 dialog
        // centred on a 1920 x 1080 hall lands at (712, 380). The block ends the painter before the
        // picture is saved.
        QPainter painter(&over);
        painter.drawImage(dialog->mapToGlobal(QPoint(0, 0)) - hallWindow->mapToGlobal(QPoint(0, 0)), shot);
    }
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    shot.save(QStringLiteral(ZU_TEST_ARTEFACTS "/personal-%1.png").arg(name));
    over.save(QStringLiteral(ZU_TEST_ARTEFACTS "/personal-%1-hall.png").arg(name));
    // The check macros leave with a plain return, which a function returning QImage cannot
    // contain, hence the void lambda. A failed check is recorded and ends the lambda only; the
    // picture is still returned.
    [&] {
        QCOMPARE(shot.size(), QSize(496, 320) * shot.devicePixelRatio());
        // One sample inside the panel, clear of its corner. A tolerance of 8 per channel accepts
        // red 5 to 21, green 22 to 38 and blue 51 to 67.
        QVERIFY2(distance(shot.pixelColor(30, 30), kPanel) <= 8, qPrintable(shot.pixelColor(30, 30).name()));
    }();
    return shot;
}

void tst_PersonalScreens::password()
{
    ZuModifiedPassword dialog(ZuHallMainControl::getInstance()->hallMainWidget());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QLabel *>("labTopbarTitle")->text(), QStringLiteral("修改密码"));
    const QList<ZuCourseLineEditPassword *> fields = dialog.findChildren<ZuCourseLineEditPassword *>();
    QTest::keyClicks(fields.at(0), QStringLiteral("demo-pass-1"));
    // The current password is right and both new entries match, which leaves the format of the new
    // one as the reason for refusal.
    QTest::keyClicks(fields.at(1), QStringLiteral("abc12"));
    QTest::keyClicks(fields.at(2), QStringLiteral("abc12"));
    QSignalSpy refused(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalModPasswordErrorFormat);
    QTest::mouseClick(dialog.findChild<QPushButton *>("pbSubmit"), Qt::LeftButton);
    // wait() counts only signals emitted after it starts, so the refusal has to come through the
    // event loop and not from within the click.
    QVERIFY(refused.wait(kWaitMs));
    QLabel *tip = dialog.findChild<QLabel *>("labPrompt2");
    QCOMPARE(tip->text(), QStringLiteral("密码设置不符合要求"));
    QTest::mouseClick(fields.at(1), Qt::LeftButton, {}, QPoint(60, 15)); // the hint bubble
    QVERIFY(dialog.findChild<QWidget *>("widgetPrompt")->isVisible());
    const QImage shot = shoot(&dialog, QStringLiteral("password"));
    // The text was compared above; this shows that it is really painted in the tip's red. The
    // wider tolerance of 24 allows for smoothed glyphs.
    QVERIFY(closest(shot, &dialog, tip, kTip) <= 24);
}

void tst_PersonalScreens::name()
{
    QSignalSpy account(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    ZuModifiedName dialog(ZuHallMainControl::getInstance()->hallMainWidget());
    dialog.getAccountByUserId();
    // The dialog is shown only once the account has arrived, so the picture is not taken of a
    // half-filled form.
    QVERIFY(account.wait(kWaitMs));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QLabel *>("labTopbarTitle")->text(), QStringLiteral("修改姓名"));
    shoot(&dialog, QStringLiteral("name"));
}

void tst_PersonalScreens::email_data()
{
    // The address the account answer carries decides the title: an empty one asks to bind, a set
    // one to modify.
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("title");
    QTest::newRow("bind") << ""
                          << "绑定邮箱";
    QTest::newRow("modify") << "teacher@example.org"
                            << "修改邮箱";
}

void tst_PersonalScreens::email()
{
    QFETCH(QString, bound);
    QFETCH(QString, title);
    // Has to precede getAccountByUserId(), whose answer brings the row's address to the dialog.
    QVERIFY(m_peer.platform->set(QStringLiteral("/gateway/user/edu/cloud/get/account/by/userId"),
        { { "json", QJsonObject { { "code", 200 }, { "data", QJsonObject { { "email", bound } } } } } }));
    QSignalSpy account(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    ZuBindingEmail dialog(ZuHallMainControl::getInstance()->hallMainWidget());
    dialog.getAccountByUserId();
    QVERIFY(account.wait(kWaitMs));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QLabel *>("labTopbarTitle")->text(), title);
    if (bound.isEmpty()) {
        // A last label in capitals can be typed but not sent: the format tip.
        QTest::keyClicks(dialog.findChildren<ZuCourseLineEdit *>().at(0), QStringLiteral("new@example.ORG"));
        QTest::mouseClick(dialog.findChild<QPushButton *>("pbbGetCode"), Qt::LeftButton);
    }
    const QImage shot = shoot(&dialog, QStringLiteral("email-") + QTest::currentDataTag());
    QLabel *tip = dialog.findChild<QLabel *>("labPrompt1");
    // Also covers the other row, where nothing was typed or clicked and the tip must stay hidden.
    // isVisible() is true only while the dialog itself is shown.
    QCOMPARE(tip->isVisible(), bound.isEmpty());
    if (bound.isEmpty())
        QVERIFY(closest(shot, &dialog, tip, kTip) <= 24);
    QVERIFY(m_peer.platform->reset());
}

void tst_PersonalScreens::phone()
{
    // Unlike in name() and email(), nothing here requests the account: building the dialog has to
    // do so, and the spy must exist before that.
    QSignalSpy account(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    ZuModifiedPhone dialog(ZuHallMainControl::getInstance()->hallMainWidget());
    QVERIFY(account.wait(kWaitMs));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QLabel *>("labTopbarTitle")->text(), QStringLiteral("修改号码"));
    // Both steps have children named pbSubmit and labPrompt2, so each look-up starts from the
    // step; from the dialog it could find the other step's widget.
    auto *step1 = dialog.findChild<ZuModifiedPhone1 *>();
    auto *password = step1->findChild<ZuCourseLineEditPassword *>();
    // Differs from the account's password only in the capital first letter, so a comparison that
    // ignores case would fail here. The tip is read straight after the click, with no wait.
    QTest::keyClicks(password, QStringLiteral("Demo-pass-1"));
    QTest::mouseClick(step1->findChild<QPushButton *>("pbSubmit"), Qt::LeftButton);
    QLabel *tip = step1->findChild<QLabel *>("labPrompt2");
    QCOMPARE(tip->text(), QStringLiteral("密码错误"));
    QImage shot = shoot(&dialog, QStringLiteral("phone-step1"));
    QVERIFY(closest(shot, &dialog, tip, kTip) <= 24);

    // keyClicks() inserts at the cursor, so the wrong entry would otherwise stay in front of the
    // right one.
    password->clear();
    QTest::keyClicks(password, QStringLiteral("demo-pass-1"));
    QTest::mouseClick(step1->findChild<QPushButton *>("pbSubmit"), Qt::LeftButton);
    auto *step2 = dialog.findChild<ZuModifiedPhone2 *>();
    QVERIFY(step2->isVisible());
    QLineEdit *number = step2->findChildren<ZuCourseLineEdit *>().at(0);
    number->setText(QStringLiteral("13900000091"));
    QSignalSpy captcha(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalRegisterPhoneCaptcha);
    QTest::mouseClick(step2->findChild<QPushButton *>("pbbGetCode"), Qt::LeftButton);
    QVERIFY(captcha.wait(kWaitMs));
    QTest::keyClicks(step2->findChildren<ZuCourseLineEdit *>().at(1), QStringLiteral("000000"));
    QSignalSpy answered(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalModMobile);
    QTest::mouseClick(step2->findChild<QPushButton *>("pbSubmit"), Qt::LeftButton);
    QVERIFY(answered.wait(kWaitMs)); // 3000: the code tip beside the running countdown
    tip = step2->findChild<QLabel *>("labPrompt2");
    QCOMPARE(tip->text(), QStringLiteral("验证码错误"));
    // Only the unit is compared because the seconds keep falling. A refused code must not replace
    // the countdown text.
    QVERIFY(step2->findChild<QLabel *>("labGetCodeTimer")->text().endsWith(QLatin1Char('s')));
    shot = shoot(&dialog, QStringLiteral("phone-step2"));
    QVERIFY(closest(shot, &dialog, tip, kTip) <= 24);
}

// Expands to main(), which needs only the class declaration, so test functions may still be
// defined below it.
QTEST_MAIN(tst_PersonalScreens)
void tst_PersonalScreens::textsInEachLanguage_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::newRow("Chinese") << textsweep::Language::Chinese;
    QTest::newRow("English") << textsweep::Language::English;
    QTest::newRow("Japanese") << textsweep::Language::Japanese;
}

// Every screen of the personal centre in the chosen language: the account page, each change dialog over the
// middle of the hall window (the phone change on both steps), the picture clip over the page and the ask
// before signing out.
void tst_PersonalScreens::textsInEachLanguage()
{
    QFETCH(textsweep::Language, language);
    // Qt asks installed translators in turn until one knows the text, so with this one left in, a
    // string lacking in the chosen language could come out in Chinese.
    QCoreApplication::removeTranslator(&m_catalogue);
    {
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        QWidget *hall = ZuHallMainControl::getInstance()->hallMainWidget();
        QStringList faults;
        // Faults are gathered over all screens and reported together at the end. A failing QVERIFY
        // in here leaves only the lambda, not the test. A null owner skips the centring check.
        const auto sweep = [&](QWidget *shown, const QString &name, QWidget *owner) {
            QVERIFY(QTest::qWaitForWindowExposed(shown));
            QTest::qWait(100); // style sheets and SVG icons settle
            QVERIFY(!textsweep::shoot(shown, name, language).isEmpty());
            for (const QString &fault : textsweep::Sweeper(language, {}).sweep(shown))
                faults << name + QStringLiteral(": ") + fault;
            if (owner)
                faults << textsweep::offCentre(shown, owner);
        };
        ZuModifiedPassword password(hall);
        ZuModifiedName name(hall);
        ZuBindingEmail email(hall);
        ZuModifiedPhone phone(hall);
        const QList<QPair<QDialog *, QString>> dialogs { { &password, QStringLiteral("personal-password") },
            { &name, QStringLiteral("personal-name") }, { &email, QStringLiteral("personal-email") },
            { &phone, QStringLiteral("personal-phone") } };
        for (const auto &entry : dialogs) {
            entry.first->show();
            sweep(entry.first, entry.second, hall);
            entry.first->hide();
        }
        // Turns the hidden dialog's stack straight to the second step, without going through the
        // password check.
        phone.findChild<QStackedWidget *>()->setCurrentWidget(phone.findChild<ZuModifiedPhone2 *>());
        phone.show();
        sweep(&phone, QStringLiteral("personal-phone-new-number"), hall);
        phone.hide();

        // The account page itself, where the plug-in opens it on the hall.
        ZuPersonalCenter page(hall);
        page.move(hall->geometry().topLeft() + QPoint(90, 30));
        page.show();
        sweep(&page, QStringLiteral("personal-page"), nullptr);
        // Each row's title keeps a gap before its value, and the values stand in one column, under the name
        // (the titles' translations fit the titles' own width).
        const int nameX = page.findChild<QLabel *>(QStringLiteral("labName"))->mapTo(&page, QPoint(0, 0)).x();
        for (const char *row : { "Phone", "Email" }) {
            auto *title = page.findChild<QLabel *>(QStringLiteral("lab%1Title").arg(QLatin1String(row)));
            auto *value = page.findChild<QLabel *>(QStringLiteral("lab%1").arg(QLatin1String(row)));
            // The text's own width plus 8 pixels must fit between the two left edges: with the
            // title at 20 and the value at 100, the text may be at most 72 wide.
            QVERIFY2(title->fontMetrics().horizontalAdvance(title->text()) + 8 <= value->x() - title->x(),
                qPrintable(title->text()));
            QCOMPARE(value->x(), page.findChild<QLabel *>(QStringLiteral("labPhone"))->x());
            // Compared in the page's coordinates, as the name label may have another parent than
            // the rows; one pixel of rounding is allowed.
            QVERIFY2(qAbs(value->mapTo(&page, QPoint(0, 0)).x() - nameX) <= 1,
                qPrintable(QStringLiteral("%1: value at x %2, name at %3")
                               .arg(title->text())
                               .arg(value->mapTo(&page, QPoint(0, 0)).x())
                               .arg(nameX)));
        }

        QTemporaryDir folder;
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(QStringLiteral("#3E456B")));
        QVERIFY(picture.save(folder.filePath(QStringLiteral("head.png"))));
        // Both dialogs below run their own event loop and block the caller, so they are swept and
        // closed from this callback. It tells the clip by class name and takes any other dialog
        // for the sign-out question, which belongs over the hall and not the page.
        testsupport::ModalHand hand([&](QDialog *dialog) {
            if (dialog->inherits("ZuImageClip"))
                sweep(dialog, QStringLiteral("personal-picture-clip"), &page);
            else
                sweep(dialog, QStringLiteral("personal-sign-out"), hall);
            // From the loop of its exec, which may not run yet where the dialog is seen while it shows.
            QTimer::singleShot(0, dialog, &QDialog::reject);
        });
        // Called by name through the meta-object. On the same thread this is a direct call that
        // returns after the clip dialog has closed, so the count can be checked at once.
        QVERIFY(QMetaObject::invokeMethod(
            &page, "changeHeadImage", Q_ARG(QString, folder.filePath(QStringLiteral("head.png")))));
        QCOMPARE(hand.seen(), 1);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("pbSubmit")), Qt::LeftButton);
        QCOMPARE(hand.seen(), 2);
        page.hide();
        // offCentre() adds an empty string for a centred window; left in, these would make the
        // list look like faults.
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    // Put back only after the block has destroyed the row's dialogs and catalogues, so the next
    // row starts from the same state.
    QCoreApplication::installTranslator(&m_catalogue);
}

#include "tst_personalscreens.moc"
