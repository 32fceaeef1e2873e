// The random pick window on its own: the roll order (in turn below 10 candidates, from where the last
// roll stopped, shared by every window; independent draws from 10 on), the control button's three
// states with the signals and the 2007 record, the head pictures from the member list's cache, the
// student's window without buttons, and the award notice. Screenshots go to test-artefacts.
#include "dispatchlistener.h"
#include "messageids.h"
#include "sdkuser.h"
#include "textsweep.h"
#include "zurandomwidget.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds n users whose name equals their id, so the label text alone tells which candidate is
// shown: users(3) gives u0, u1 and u2. A different prefix tells two windows' lists apart.
QList<Sdk::User> users(int n, const QString &prefix = QStringLiteral("u"))
{
    QList<Sdk::User> list;
    for (int i = 0; i < n; ++i)
        list << Sdk::User(prefix + QString::number(i), 2, prefix + QString::number(i), false, false, false, false,
            false, false, false);
    return list;
}

// Dereferences the label without a check, so an object named labelName has to exist in every
// window passed in.
QString shown(ZuRandomWidget &w) { return w.findChild<QLabel *>(QStringLiteral("labelName"))->text(); }

// Does by hand what the roll timer does, so the order can be checked without waiting. rollStep is
// called by name: a rename has to be repeated here, because the compiler does not check the
// string. In the same thread the call is direct, so the label is already updated when it is read.
QString step(ZuRandomWidget &w)
{
    QMetaObject::invokeMethod(&w, "rollStep");
    return shown(w);
}

QPushButton *control(ZuRandomWidget &w) { return w.findChild<QPushButton *>(QStringLiteral("btnControl")); }

QString artefact(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name + QStringLiteral(".png"); }

} // namespace

// Qt Test runs the private slots in the order they are declared, and the order matters here: the
// roll position belongs to the process, not to a window, so a test that rolls fewer than 10
// candidates moves it for the later ones. Each test builds its own windows. The temporary home
// lasts as long as this object.
class tst_RandomWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    // Points the user's data directories at a temporary one before any window or cache path is
    // asked for, so the pictures written by the head picture test do not land in the real home.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        qputenv("HOME", m_home.path().toUtf8());
        QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    }

    // Runs first: the roll position starts at 0 for the process.
    void rollWalksInTurnAndSharesThePosition()
    {
        QCOMPARE(ZuRandomWidget::rollingPosition(), 0);
        ZuRandomWidget first;
        first.setUserList(users(3));
        QCOMPARE(shown(first), QStringLiteral("u0")); // the reset shows the first candidate
        QStringList seen;
        for (int i = 0; i < 4; ++i)
            seen << step(first);
        // Position 0, 1 and 2 give u0 to u2. The stored position is then 3, which is past the end
        // of three entries, so the fourth step starts again at 0 and leaves the position at 1.
        QCOMPARE(seen, (QStringList { "u0", "u1", "u2", "u0" }));
        // Another window goes on from there.
        ZuRandomWidget second;
        second.setUserList(users(3, QStringLiteral("v")));
        QCOMPARE(step(second), QStringLiteral("v1"));
        // The step of the other window moved the position from 1 to 2, so this window skips its
        // own u1 and shows u2.
        QCOMPARE(step(first), QStringLiteral("u2"));
        // A list shorter than the position starts again at 0.
        second.setUserList(users(2, QStringLiteral("w")));
        // Neither the step before nor the new list wraps the position: it stays 3 until the next
        // step compares it with the list's size. With two entries 3 is out of range, hence w0 and
        // then w1.
        QCOMPARE(ZuRandomWidget::rollingPosition(), 3);
        QCOMPARE(step(second), QStringLiteral("w0"));
        QCOMPARE(step(second), QStringLiteral("w1"));
        // One candidate: always that one.
        second.setUserList(users(1, QStringLiteral("x")));
        QCOMPARE(step(second), QStringLiteral("x0"));
        QCOMPARE(step(second), QStringLiteral("x0"));
        // An empty list shows nothing and keeps the position.
        const int position = ZuRandomWidget::rollingPosition();
        second.setUserList({});
        QCOMPARE(step(second), QString());
        QCOMPARE(ZuRandomWidget::rollingPosition(), position);
    }

    // Ten is the smallest list that is drawn instead of walked, so this checks the limit itself.
    void tenOrMoreAreDrawn()
    {
        ZuRandomWidget w;
        const QList<Sdk::User> list = users(10);
        w.setUserList(list);
        const int position = ZuRandomWidget::rollingPosition();
        QStringList seen;
        for (int i = 0; i < 300; ++i)
            seen << step(w);
        QCOMPARE(ZuRandomWidget::rollingPosition(), position); // draws leave the walk alone
        QSet<QString> distinct(seen.begin(), seen.end());
        // With even draws the chance that one of the ten is missing after 300 is about 10 *
        // 0.9^300, far below one in a billion, so the check does not fail by chance.
        QCOMPARE(distinct.size(), 10); // every candidate comes up in 300 draws
        int inTurn = 0, repeats = 0;
        for (int i = 1; i < seen.size(); ++i) {
            // Cuts off the one-letter prefix to get the index back: "u7" becomes 7. A longer
            // prefix would need another offset.
            const int a = seen.at(i - 1).mid(1).toInt(), b = seen.at(i).mid(1).toInt();
            // Counts the pairs that a walk would give, with 9 followed by 0 included. A pure walk
            // would score 299 of the 299 pairs; independent draws score about a tenth of them.
            inTurn += b == (a + 1) % 10 ? 1 : 0;
            repeats += a == b ? 1 : 0;
        }
        QVERIFY2(inTurn < 100, qPrintable(QString::number(inTurn))); // not a walk (about 30 expected)
        // About 30 repeats are expected as well; a draw that excluded the last candidate would
        // give none.
        QVERIFY(repeats > 0); // the same one twice in a row happens
    }

    // Follows one window through Ready, Rolling and Picked and back to Ready. The spies and the
    // listener are attached before the first click, so the counts cover the whole run.
    void controlButtonStates()
    {
        ZuRandomWidget w;
        QSignalSpy start(&w, &ZuRandomWidget::randomStart);
        QSignalSpy stop(&w, &ZuRandomWidget::randomStop);
        QSignalSpy stage(&w, &ZuRandomWidget::userStage);
        QSignalSpy closed(&w, &ZuRandomWidget::randomClose);
        testsupport::DispatchListener picked(DEF_RANDOM_PICKED);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // No candidates: a tip over the window, still ready.
        w.setUserList({});
        QCOMPARE(control(w)->text(), QStringLiteral("Start"));
        QTest::mouseClick(control(w), Qt::LeftButton);
        QCOMPARE(w.state(), int(ZuRandomWidget::Ready));
        QVERIFY(start.isEmpty());
        bool tip = false;
        // The tip is found by its class name through the meta-object, which needs no header of
        // that class. It has to be a visible descendant of the window.
        for (QWidget *child : w.findChildren<QWidget *>())
            tip = tip || (child->inherits("CFloatTipsWidget") && child->isVisible());
        QVERIFY(tip);

        // A single candidate makes the result certain, so ids, name and record can be compared
        // exactly. The host ends in .invalid, a reserved domain that never resolves, so no picture
        // can be loaded from it.
        Sdk::User only("s7", 2, QStringLiteral("Seven"), false, false, false, false, false, false, false);
        only.setHeadImg(QStringLiteral("http://example.invalid/h/seven.png"));
        w.setUserList({ only });
        QTest::mouseClick(control(w), Qt::LeftButton);
        QCOMPARE(w.state(), int(ZuRandomWidget::Rolling));
        QCOMPARE(start.size(), 1);
        // The start signal already carries the student's id, before the roll has stopped; the stop
        // signal below has to report the same one.
        QCOMPARE(start.first().at(0).toString(), QStringLiteral("s7"));
        QCOMPARE(control(w)->text(), QStringLiteral("Stop"));
        QTRY_COMPARE(shown(w), QStringLiteral("Seven")); // the timer rolls
        QTest::mouseClick(control(w), Qt::LeftButton);
        QCOMPARE(w.state(), int(ZuRandomWidget::Picked));
        QCOMPARE(stop.size(), 1);
        QCOMPARE(stop.first().at(0).toString(), QStringLiteral("s7"));
        QCOMPARE(control(w)->text(), QStringLiteral("Up"));
        // Waited for, since the record comes through the message dispatcher and not as a signal of
        // the window.
        QTRY_COMPARE(picked.values.size(), 1);
        // The whole user travels, head address included, not just the id.
        QCOMPARE(picked.values.first().toMap(), only.toVariantMap());
        QVERIFY(w.grab().save(artefact(QStringLiteral("randomwidget_teacher_picked"))));
        // In the Picked state the button no longer changes state: a click only emits userStage, so
        // two clicks give two signals and the text stays "Up".
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(control(w), Qt::LeftButton);
        QCOMPARE(stage.size(), 2); // every click asks again
        QCOMPARE(control(w)->text(), QStringLiteral("Up"));
        // Opening again resets to "Start"; the next start draws anew.
        w.setUserList({ only });
        QCOMPARE(w.state(), int(ZuRandomWidget::Ready));
        QCOMPARE(control(w)->text(), QStringLiteral("Start"));
        // Closing hides the window and reports it once; the object itself lives on until the end
        // of the test.
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(closed.size(), 1);
    }

    // Takes the picture choice through its cases: no address, address without a file, file that is
    // no image, real image. Only the last gives the cached path.
    void headPictureFromTheMemberCache()
    {
        Sdk::User user("h1", 2, QStringLiteral("Head"), false, false, false, false, false, false, false);
        const QString defaultHead = QStringLiteral(":/ZuRandom/res/img/default_head.png");
        QCOMPARE(ZuRandomWidget::headImagePath(user), defaultHead); // no address
        user.setHeadImg(QStringLiteral("http://example.invalid/a/head.png"));
        QCOMPARE(ZuRandomWidget::headImagePath(user), defaultHead); // not cached
        const QString cached = Sdk::headImageCachePath(user.headImg());
        QVERIFY(QDir().mkpath(QFileInfo(cached).path()));
        // A file at the right path is not enough; its content has to load as an image. It is
        // closed before the check so that the bytes are on disk.
        QFile broken(cached);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        QCOMPARE(ZuRandomWidget::headImagePath(user), defaultHead); // does not load
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(QColor(0xE0, 0x50, 0x50));
        // Replaces the broken file at the same path, so the earlier failure must not be
        // remembered. The format is named, which makes the save independent of the file's suffix.
        QVERIFY(red.save(cached, "PNG"));
        QCOMPARE(ZuRandomWidget::headImagePath(user), cached);
        // Another address ending in the same file name is another picture.
        Sdk::User other = user;
        // /a/head.png and /b/head.png differ only in the directory. A cache keyed by the last part
        // alone would show one student's face for another.
        other.setHeadImg(QStringLiteral("http://example.invalid/b/head.png"));
        QCOMPARE(ZuRandomWidget::headImagePath(other), defaultHead);
        // Shown round in the window.
        ZuRandomWidget w;
        w.setUserList({ user });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QLabel *picture = w.findChild<QLabel *>(QStringLiteral("labelPixmap"));
        QVERIFY(picture->styleSheet().contains(cached));
        const QImage look = picture->grab().toImage();
        const QColor centre = look.pixelColor(look.width() / 2, look.height() / 2);
        // The centre lies inside the round shape, so cut corners do not matter. The margin of 12
        // allows for scaling: red may be 213 to 235 around 224, green 69 to 91 around 80.
        QVERIFY2(qAbs(centre.red() - 0xE0) < 12 && qAbs(centre.green() - 0x50) < 12, qPrintable(centre.name()));
        QVERIFY(w.grab().save(artefact(QStringLiteral("randomwidget_teacher_start"))));
    }

    // The student's window is driven by startRoll and stopRoll instead of clicks, and it is told
    // the result when the roll starts.
    void studentWindowHasNoButtons()
    {
        ZuRandomWidget w;
        const QList<Sdk::User> list = users(3, QStringLiteral("s"));
        w.startRoll(list, list.at(2));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.state(), int(ZuRandomWidget::Rolling));
        // Checked only after the window is exposed: before that every child counts as invisible
        // and the test would prove nothing.
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("btnClose"))->isVisible());
        QVERIFY(!control(w)->isVisible());
        QTRY_VERIFY(!shown(w).isEmpty());
        w.stopRoll();
        // Whatever name the roll had reached, stopping puts the announced student, the third in
        // the list, in its place.
        QCOMPARE(shown(w), QStringLiteral("s2"));
        const QString after = shown(w);
        QTest::qWait(3 * ZuRandomWidget::kRollMs);
        QCOMPARE(shown(w), after); // stopped
        QVERIFY(w.grab().save(artefact(QStringLiteral("randomwidget_student"))));
        // An announced student this client does not know: an empty name and the default head.
        w.startRoll(list, Sdk::User());
        w.stopRoll();
        // The name left over from the roll has to go too, not stay on as if that student had been
        // picked.
        QCOMPARE(shown(w), QString());
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("labelPixmap"))->styleSheet().contains(
            QLatin1String(":/ZuRandom/res/img/default_head.png")));
    }

    void awardFadesInAndClosesItself()
    {
        QWidget room;
        room.resize(800, 600);
        room.show();
        // The guarded pointer turns null when the notice deletes itself, which is the only way the
        // end of this test can see it.
        QPointer<AwardItem> award = new AwardItem(&room);
        QCOMPARE(award->size(), QSize(174, 210));
        QVERIFY(award->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        award->show();
        award->showAward(QStringLiteral(":/ZuRandom/res/img/award.svg"));
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(award->graphicsEffect());
        QVERIFY(effect);
        // Read straight after showAward, before the event loop has had time to run the fade.
        QVERIFY(effect->opacity() < 0.5); // fading in from 0
        QVERIFY(QTest::qWaitForWindowExposed(award));
        // The effect belongs to the notice, so this pointer may be used only while the notice
        // lives; text and picture are checked before it closes.
        QTRY_COMPARE_WITH_TIMEOUT(effect->opacity(), 1.0, 5000);
        QCOMPARE(award->findChild<QPushButton *>(QStringLiteral("btnAwardText"))->text(), QStringLiteral("您被选中了~"));
        QVERIFY(award->grab().save(artefact(QStringLiteral("randomwidget_award"))));
        QTRY_VERIFY_WITH_TIMEOUT(award.isNull(), 10000); // closed and deleted
    }

    // Each window a pick shows, in each language with the program's catalogue: the teacher's at every step of
    // the control button, the student's and the award, with a long name, swept and shot.
    void texts_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::newRow("Chinese") << textsweep::Language::Chinese;
        QTest::newRow("English") << textsweep::Language::English;
        QTest::newRow("Japanese") << textsweep::Language::Japanese;
    }

    void texts()
    {
        QFETCH(textsweep::Language, language);
        // Loaded before any window is built, since a text translated in a constructor keeps the
        // language of that moment.
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        const QString name = QStringLiteral("<b>Demo</b> Alexandra Whitfield"); // markup shows as typed
        textsweep::Options options;
        // The name is data and not a text of the catalogue, so the sweep is told to accept it in
        // every language.
        options.allowed << name;
        Sdk::User picked(QStringLiteral("s9"), 2, name, false, false, false, false, false, false, false);
        // Collects the findings of all windows and reports them together at the end, so one bad
        // text does not hide the others.
        QStringList faults;
        {
            ZuRandomWidget teacher;
            teacher.setUserList({ picked });
            teacher.show();
            QVERIFY(QTest::qWaitForWindowExposed(&teacher));
            const char *steps[] = { "ready", "rolling", "picked" };
            // The first round takes the window as it opens; the click of the second starts the
            // roll and that of the third stops it, which matches the three names in steps.
            for (int step = 0; step < 3; ++step) {
                if (step > 0)
                    QTest::mouseClick(control(teacher), Qt::LeftButton);
                if (step == 1)
                    QTRY_COMPARE(shown(teacher), name);
                faults << textsweep::Sweeper(language, options).sweep(&teacher);
                textsweep::shoot(&teacher, QStringLiteral("random-teacher-") + QLatin1String(steps[step]), language);
            }
        }
        {
            ZuRandomWidget student;
            student.startRoll({ picked }, picked);
            student.show();
            QVERIFY(QTest::qWaitForWindowExposed(&student));
            student.stopRoll();
            QCOMPARE(shown(student), name);
            faults << textsweep::Sweeper(language, options).sweep(&student);
            textsweep::shoot(&student, QStringLiteral("random-student"), language);
        }
        QWidget room;
        room.resize(800, 600);
        room.show();
        QVERIFY(QTest::qWaitForWindowExposed(&room));
        auto *award = new AwardItem(&room);
        award->show();
        award->showAward(QStringLiteral(":/ZuRandom/res/img/award.svg"));
        QVERIFY(QTest::qWaitForWindowExposed(award));
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(award->graphicsEffect());
        QVERIFY(effect);
        QTRY_COMPARE_WITH_TIMEOUT(effect->opacity(), 1.0, 5000); // faded in
        // The notice is given only a picture and no student, so no text needs an exception.
        faults << textsweep::Sweeper(language, {}).sweep(award);
        textsweep::shoot(award, QStringLiteral("random-award"), language);
        // Deleted here instead of waiting for it to close by itself; otherwise the room's
        // destructor would do it.
        delete award;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// Starts a full QApplication, which widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_RandomWidget)
#include "tst_randomwidget.moc"
