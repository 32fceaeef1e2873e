// The create-course dialog against the platform stand-in: the form's checks (one prompt at a time, nothing
// sent), the body the platform gets, the overlap question and its re-send, Submit after every outcome,
// Escape, and screenshots in Chinese with a prompt and with the time picker open.
#include "coursefixture.h"
#include "coursepagefixture.h"
#include "zuappproperties.h"
#include "zucourseadd.h"
#include "zucourseedit.h"
#include "zucourseapi.h"
#include "zucourseclock.h"
#include "zucourselecombobox.h"
#include "zucourselineedit.h"
#include "zucourseswitch.h"
#include "zuhallmaincontrol.h"
#include "zumessagedialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QScopeGuard>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

using namespace coursefixture;
using namespace coursepage;

class tst_ZuCourseAdd : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;
    // Kept as a member because a translator must outlive its installation. textsInEachLanguage()
    // takes it out for a while and puts it back.
    QTranslator m_chinese;

    QString path() const { return PlatformPeer::gatewayPath(0) + QLatin1String(API_CLIENT_OPERATE); }
    // A running total, so tests save it before the click and compare with the difference instead
    // of expecting a fixed number.
    int sent() { return m_peer.platform->requests(path()).size(); }
    // Needs at least one recorded request, since last() on an empty list is not allowed. Call it
    // after waiting for the request or for the outcome.
    QJsonObject lastBody() { return PlatformPeer::body(m_peer.platform->requests(path()).last()); }

    struct Dialog
    {
        // Members are initialised in the order they are declared: the dialog first, then the form
        // found in it, then the widgets found in the form. Moving one above what it depends on
        // would read an uninitialised pointer.
        ZuCourseAdd dialog { ZuHallMainControl::getInstance()->hallMainWidget() };
        QWidget *form = dialog.findChild<QWidget *>(QStringLiteral("widgetContainer"));
        // Looked up by type alone, so this is the first ZuCourseLineEdit in the form. Another one
        // placed before it would be picked up instead.
        ZuCourseLineEdit *title = form->findChild<ZuCourseLineEdit *>();
        QLineEdit *date = form->findChild<QLineEdit *>(QStringLiteral("leOpenDate"));
        ZuCourseLEComboBox *begin = form->findChild<ZuCourseLEComboBox *>(QStringLiteral("cbBegin"));
        ZuCourseLEComboBox *end = form->findChild<ZuCourseLEComboBox *>(QStringLiteral("cbEnd"));
        QLineEdit *password = form->findChild<QLineEdit *>(QStringLiteral("leCoursePasswd"));
        QPushButton *submit = form->findChild<QPushButton *>(QStringLiteral("pbSubmit"));
        // Attached before any click, so no emission is missed. The tests read argument 0 as
        // success, 1 as the error message and 2 as the new course's id.
        QSignalSpy outcome { &dialog, &ZuCourseAdd::signalCourseAddSubmit };
        // show() returns at once, unlike exec(), so the test keeps control and can click in the
        // form.
        Dialog() { dialog.show(); }
        // The visible prompt: its label's name and text.
        QPair<QString, QString> prompt() const
        {
            for (const char *name : { "labPrompt1", "labPrompt2", "labPrompt3", "labPrompt4" }) {
                QLabel *label = form->findChild<QLabel *>(QLatin1String(name));
                // Asks about visibility relative to the dialog, so a label counts as shown even
                // while the dialog itself is hidden.
                if (label->isVisibleTo(&dialog))
                    return { QLatin1String(name), label->text() };
            }
            // An empty pair means that no prompt is up; defaultTimes() compares with exactly this.
            return {};
        }
        // Takes the day as yyyy-MM-dd and the times as hh:mm. The password and the switches stay
        // as the dialog set them, so a test that needs them changes them itself.
        void fill(const QString &day, const QString &from, const QString &to)
        {
            title->setText(QStringLiteral("Weekly review"));
            date->setText(day);
            begin->setText(from);
            end->setText(to);
        }
        ZuCourseSwitch *passwordSwitch() const
        {
            // The third switch of the form.
            return form->findChildren<ZuCourseSwitch *>().at(2);
        }
    };

    // Tests that create courses use days of their own, for example 31 for the blank title and 33
    // and 34 for the two role levels, so their equal hours cannot overlap. Only overlap() picks
    // tomorrow, where a fixture course lies.
    QString day(int offset) const { return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd"); }

private slots:
    void initTestCase()
    {
        QVERIFY(startInChinese(m_peer, m_chinese));
        // Done once, before the first Dialog asks the hall for the widget that becomes its parent.
        ZuHallMainControl::getInstance()->initHall();
    }

    // Qt Test runs this before each data row, not just before each test function, so what one row
    // changes does not reach the next.
    void init()
    {
        QVERIFY(m_peer.platform->reset());
        // Also puts back the token after the row that signs in with one the platform never issued.
        m_peer.setProperties(0);
        qApp->setProperty(ZuAppProperty::kZuRoleLevel, 1);
        // Both ids are set whatever the role level. When bodyAtThePlatform() finds one of them
        // absent from the body, that is the form's choice and not an empty property.
        qApp->setProperty(ZuAppProperty::kZuSchoolId, QStringLiteral("school-9"));
        qApp->setProperty(ZuAppProperty::kZuAreaId, QStringLiteral("area-4"));
        // Drops the clock that defaultTimes() installs; otherwise later dialogs would open 60 days
        // ahead.
        ZuCourseClock::setClock(nullptr);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("password"); // empty: the password switch stays closed
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("text");
        QTest::newRow("no title") << ""
                                  << "10:00"
                                  << "11:00"
                                  << ""
                                  << "labPrompt1"
                                  << "主题不能为空";
        // Equal times are refused too, with the same text as an end before the start: a course
        // must last at least a minute.
        QTest::newRow("equal times") << "T"
                                     << "10:00"
                                     << "10:00"
                                     << ""
                                     << "labPrompt4"
                                     << "结束时间不能早于开始时间";
        // One minute too early is the nearest case below the equal times of the row above.
        QTest::newRow("end first") << "T"
                                   << "10:00"
                                   << "09:59"
                                   << ""
                                   << "labPrompt4"
                                   << "结束时间不能早于开始时间";
        // Three characters are one short of the four the form asks for. The title and times are
        // valid, so only the password can stop this row.
        QTest::newRow("3-character password") << "T"
                                              << "10:00"
                                              << "11:00"
                                              << "ab1"
                                              << "labPrompt3"
                                              << "请输入4位密码";
    }

    void checks()
    {
        QFETCH(QString, title);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, password);
        QFETCH(QString, prompt);
        QFETCH(QString, text);
        Dialog d;
        d.fill(day(30), from, to);
        // Replaces the title that fill() has just set, so that the "no title" row is really empty.
        d.title->setText(title);
        // The switch is opened before typing, because the length is checked here with the password
        // turned on.
        if (!password.isEmpty()) {
            QTest::mouseClick(d.passwordSwitch(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
            QTest::keyClicks(d.password, password);
        }
        const int before = sent();
        QTest::mouseClick(d.submit, Qt::LeftButton);
        QCOMPARE(d.prompt(), qMakePair(prompt, text));
        // The prompt reads as large as the field captions and its row shows it whole.
        QLabel *shown = d.form->findChild<QLabel *>(prompt);
        const QLabel *caption = d.form->findChild<QLabel *>(QStringLiteral("labCourseTitle"));
        QCOMPARE(shown->font().pixelSize(), caption->font().pixelSize());
        QVERIFY(shown->height() >= shown->fontMetrics().height());
        // A request would arrive through the event loop, so the count is compared only after
        // giving a late one time to show up.
        QTest::qWait(200);
        QCOMPARE(sent(), before);
        // One row is enough for the picture; the others would overwrite the same file name.
        if (QTest::currentDataTag() == QLatin1String("3-character password"))
            saveShot(&d.dialog, QStringLiteral("courseadd-prompt"));
    }

    void titleEditing()
    {
        Dialog d;
        // Typed key by key, so the field's input filter is at work: both kinds of quote are
        // dropped while letters and the blank stay.
        QTest::keyClicks(d.title, QStringLiteral("a'b\"c d"));
        QCOMPARE(d.title->text(), QStringLiteral("abc d"));
        d.title->clear();
        // Thirty characters are typed and the field keeps 25, so the limit cuts the input and does
        // not refuse it whole.
        QTest::keyClicks(d.title, QString(30, QLatin1Char('x')));
        QCOMPARE(d.title->text().size(), 25);
        // A title of blanks passes and is sent as it is.
        d.fill(day(31), QStringLiteral("10:00"), QStringLiteral("11:00"));
        d.title->setText(QStringLiteral("   "));
        QTest::mouseClick(d.submit, Qt::LeftButton);
        // The answer comes through the event loop, so the outcome is polled for up to 8 seconds.
        // Once it is there, the request has been recorded and lastBody() may be read.
        QTRY_COMPARE_WITH_TIMEOUT(d.outcome.count(), 1, 8000);
        QCOMPARE(lastBody().value("courseName").toString(), QStringLiteral("   "));
        QVERIFY(!d.dialog.isVisible()); // created: the dialog closed itself
    }

    // The first times are a slot of 40 minutes from the clock's minute that the form takes: one that would
    // run past midnight moves to the first slot of tomorrow. Submitted unchanged, the form asks the platform.
    void defaultTimes_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("midday") << QTime(12, 0) << 0 << "12:00"
                                << "12:40";
        QTest::newRow("23:10, the slot ends before midnight") << QTime(23, 10) << 0 << "23:10"
                                                              << "23:50";
        // 23:30 plus 40 minutes would be 00:10, so the slot becomes 00:00 to 00:40 and the day
        // offset is 1.
        QTest::newRow("23:30, the slot would pass midnight") << QTime(23, 30) << 1 << "00:00"
                                                             << "00:40";
        QTest::newRow("23:59 and some seconds") << QTime(23, 59, 45) << 1 << "00:00"
                                                << "00:40";
        // Midnight itself already is a first slot, so the day must stay: offset 0.
        QTest::newRow("00:00") << QTime(0, 0) << 0 << "00:00"
                               << "00:40";
    }

    void defaultTimes()
    {
        QFETCH(QTime, now);
        QFETCH(int, dayOffset);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QDate today = QDate::currentDate().addDays(60); // clear of every fixture course
        // The lambda holds copies of both values, so it stays valid after this function returns
        // and until init() clears it. It must be set before the dialog is built, which takes its
        // first times from the clock.
        ZuCourseClock::setClock([today, now] { return QDateTime(today, now); });
        Dialog d;
        const QDate day = today.addDays(dayOffset);
        QCOMPARE(d.date->text(), day.toString("yyyy-MM-dd"));
        QCOMPARE(d.begin->text(), from);
        QCOMPARE(d.end->text(), to);
        d.title->setText(QStringLiteral("Late"));
        // The platform refuses it, so the stand-in keeps no course of this row.
        QVERIFY(m_peer.platform->set(path(), { { "codes", QJsonArray { 500 } } }));
        const int before = sent();
        QTest::mouseClick(d.submit, Qt::LeftButton);
        // Checked straight after the click: the default times must pass the form's own checks, or
        // no request would follow.
        QCOMPARE(d.prompt(), (QPair<QString, QString>()));
        QVERIFY(m_peer.platform->waitForRequests(path(), before + 1));
        // Worked out from the expected day and time and not from the dialog's fields, so a wrong
        // day in the body is noticed as well.
        const qint64 start = QDateTime(day, QTime::fromString(from, "hh:mm")).toMSecsSinceEpoch();
        // JSON numbers are doubles, and milliseconds since the epoch are far below 2^53, so the
        // conversion to qint64 loses nothing.
        QCOMPARE(qint64(lastBody().value("teachStime").toDouble()), start);
        QCOMPARE(qint64(lastBody().value("teachEtime").toDouble()), start + 40 * 60 * 1000);
    }

    // The dialogs' own texts in each language: the edit dialog saves with "Save", and the password hint and
    // the password prompt name the same rule (four characters, letters or digits).
    void textsInEachLanguage_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("fourCharacters");
        QTest::newRow("Chinese") << "zh_CN" << "保存"
                                 << "4位";
        QTest::newRow("English") << "en_US"
                                 << "Save"
                                 << "4-character";
        QTest::newRow("Japanese") << "ja_JP" << "保存"
                                  << "4文字";
    }

    void textsInEachLanguage()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, save);
        QFETCH(QString, fourCharacters);
        QTranslator translator;
        // Loaded before anything is swapped: if the catalogue cannot be read, the test ends here
        // with Chinese still installed.
        QVERIFY(translator.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_%1.qm").arg(catalogue)));
        // Qt falls back to translators installed earlier, so with Chinese left in place a text
        // absent from the tested catalogue would show up in Chinese.
        QCoreApplication::removeTranslator(&m_chinese);
        QCoreApplication::installTranslator(&translator);
        // Runs on an early return from a failed check as well. It is declared after the translator
        // and so destroyed before it, which means the translator is taken out while it still
        // exists.
        auto restore = qScopeGuard([this, &translator] {
            QCoreApplication::removeTranslator(&translator);
            QCoreApplication::installTranslator(&m_chinese);
        });
        // Serves both dialogs, as they use the same object names. It returns the hint and the
        // prompt, or an empty pair if a request went out, and then the callers' contains() checks
        // fail.
        auto passwordPrompt = [&](QDialog *dialog, QAbstractButton *submit) -> QPair<QString, QString> {
            QWidget *form = dialog->findChild<QWidget *>(QStringLiteral("widgetContainer"));
            form->findChild<ZuCourseLineEdit *>()->setText(QStringLiteral("T"));
            form->findChild<ZuCourseLEComboBox *>(QStringLiteral("cbBegin"))->setText(QStringLiteral("10:00"));
            form->findChild<ZuCourseLEComboBox *>(QStringLiteral("cbEnd"))->setText(QStringLiteral("11:00"));
            QTest::mouseClick(form->findChildren<ZuCourseSwitch *>().at(2), Qt::LeftButton, Qt::NoModifier,
                QPoint(10, 12));
            // Three characters, so that Submit is stopped by the password prompt and nothing is
            // saved.
            QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("leCoursePasswd")), QStringLiteral("ab1"));
            const int before = sent();
            QTest::mouseClick(submit, Qt::LeftButton);
            QTest::qWait(200);
            if (sent() != before)
                return {};
            const QLabel *hint = form->findChild<QLabel *>(QStringLiteral("labCoursePasswdDesc"));
            const QLabel *prompt = form->findChild<QLabel *>(QStringLiteral("labPrompt3"));
            // The tooltip is preferred when there is one, and the label's own text is used
            // otherwise. A prompt that is not shown gives an empty string, which fails the
            // caller's check.
            return { hint->toolTip().isEmpty() ? hint->text() : hint->toolTip(),
                prompt->isVisibleTo(dialog) ? prompt->text() : QString() };
        };
        {
            Dialog d;
            const QPair<QString, QString> texts = passwordPrompt(&d.dialog, d.submit);
            QVERIFY2(texts.first.contains(fourCharacters), qPrintable(texts.first));
            QVERIFY2(texts.second.contains(fourCharacters), qPrintable(texts.second));
        }
        {
            // Opened after the add dialog's block has ended, so only one of the two exists at a
            // time.
            ZuCourseEdit edit(ZuHallMainControl::getInstance()->hallMainWidget());
            edit.show();
            auto *submit = edit.findChild<QPushButton *>(QStringLiteral("pbSubmit"));
            QCOMPARE(submit->text(), save);
            const QPair<QString, QString> texts = passwordPrompt(&edit, submit);
            QVERIFY2(texts.first.contains(fourCharacters), qPrintable(texts.first));
            QVERIFY2(texts.second.contains(fourCharacters), qPrintable(texts.second));
        }
    }

    void bodyAtThePlatform_data()
    {
        QTest::addColumn<int>("roleLevel");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("other");
        QTest::newRow("role level 2") << 2 << "areaId"
                                      << "schoolId";
        QTest::newRow("role level 1") << 1 << "schoolId"
                                      << "areaId";
    }

    void bodyAtThePlatform()
    {
        QFETCH(int, roleLevel);
        QFETCH(QString, place);
        QFETCH(QString, other);
        // Overrides the level 1 from init() and must come before the dialog is used, since the
        // level decides which place id goes into the body.
        qApp->setProperty(ZuAppProperty::kZuRoleLevel, roleLevel);
        Dialog d;
        // The offset follows the role level, 34 for level 2 and 33 for level 1, so the second
        // row's course does not collide with the first one's.
        d.fill(day(32 + roleLevel), QStringLiteral("08:15"), QStringLiteral("09:00"));
        // A password typed and then switched off is still sent, with "passwordFlag" 0.
        QTest::mouseClick(d.passwordSwitch(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
        QTest::keyClicks(d.password, QStringLiteral("Ab34"));
        // A second click on the same spot closes the switch again, leaving the typed text in the
        // field.
        QTest::mouseClick(d.passwordSwitch(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
        QTest::mouseClick(d.submit, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(d.outcome.count(), 1, 8000);
        const QJsonObject body = lastBody();
        const QDateTime start = QDateTime::fromString(day(32 + roleLevel) + " 08:15:00", "yyyy-MM-dd hh:mm:ss");
        QCOMPARE(body.value("teachStime").toDouble(), double(start.toMSecsSinceEpoch()));
        // 08:15 to 09:00 is 45 minutes, or 2700 seconds.
        QCOMPARE(body.value("teachEtime").toDouble(), double(start.addSecs(45 * 60).toMSecsSinceEpoch()));
        QCOMPARE(body.value("courseName").toString(), QStringLiteral("Weekly review"));
        QCOMPARE(body.value("coursePassword").toString(), QStringLiteral("Ab34"));
        QCOMPARE(body.value("passwordFlag").toInt(), 0);
        // Neither this switch nor the silent one was touched, so these are the values a fresh form
        // sends.
        QCOMPARE(body.value("autoOnstageFlag").toInt(), 1);
        QCOMPARE(body.value("autoSilentFlag").toInt(), 0);
        QCOMPARE(body.value("courseType").toInt(), 2);
        QCOMPARE(body.value("courseSourceType").toInt(), 2);
        // 0 marks a first attempt; overlap() shows it turning to 1 when the user confirms.
        QCOMPARE(body.value("violenceType").toInt(), 0);
        QVERIFY(body.contains(place));
        QVERIFY(!body.contains(other));
        QCOMPARE(PlatformPeer::header(m_peer.platform->requests(path()).last(), "access_token"), kToken);
        QCOMPARE(d.outcome.at(0).at(0).toBool(), true);
        QVERIFY(d.outcome.at(0).at(2).toString().startsWith(QStringLiteral("d-new-")));
    }

    // u1001 presents Algebra tomorrow 09:00-09:45: the same time overlaps.
    void overlap_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("resendFails");
        QTest::newRow("OK") << true << false;
        QTest::newRow("Cancel") << false << false;
        QTest::newRow("OK, the re-send fails") << true << true;
    }

    void overlap()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, resendFails);
        Dialog d;
        // 09:10 to 09:30 lies wholly inside the fixture course.
        d.fill(day(1), QStringLiteral("09:10"), QStringLiteral("09:30"));
        const int before = sent();
        // Set up before the click so that it is ready when the question opens. It works on the
        // local dialog by reference, so both must live until the answer is given.
        Answerer<ZuMessageDialog> answer([&](ZuMessageDialog *ask) {
            QVERIFY(!d.dialog.isVisible());
            QCOMPARE(ask->findChild<QLabel *>(QStringLiteral("label"))->text(),
                QStringLiteral("会议时间冲突，是否继续？"));
            // Set only now, when the first request has already been answered with the overlap, so
            // that it is the re-send that loses its connection.
            if (resendFails)
                QVERIFY(m_peer.platform->set(path(), { { "close", true } }));
            QTest::mouseClick(ask->findChild<QPushButton *>(confirm ? "okButton" : "cancelButton"), Qt::LeftButton);
        });
        QTest::mouseClick(d.submit, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answer.count(), 1, 8000);
        // Confirming means two requests, the first and its repeat; cancelling leaves it at one.
        QTRY_VERIFY_WITH_TIMEOUT(sent() >= before + (confirm ? 2 : 1), 8000);
        const QList<QJsonObject> requests = m_peer.platform->requests(path()).mid(before);
        if (confirm) {
            QJsonObject first = PlatformPeer::body(requests.at(0)), second = PlatformPeer::body(requests.at(1));
            QCOMPARE(second.value("violenceType").toInt(), 1);
            // insert() replaces the existing 0. After that the two bodies must be equal, which
            // proves that the re-send changes this one field and nothing else.
            first.insert("violenceType", 1);
            QCOMPARE(second, first);
        }
        if (confirm && !resendFails) {
            QTRY_COMPARE_WITH_TIMEOUT(d.outcome.count(), 1, 8000);
            QVERIFY(d.outcome.at(0).at(0).toBool());
            QVERIFY(!d.dialog.isVisible());
        } else {
            // Cancelling and a failed re-send end alike: the hidden form comes back and can be
            // submitted again.
            QTRY_VERIFY_WITH_TIMEOUT(d.dialog.isVisible(), 8000);
            QVERIFY(d.submit->isEnabled());
        }
        // Leaves time for an unwanted further request before the exact count is checked.
        QTest::qWait(300);
        if (!resendFails) // a closed connection may make the network layer try once more
            QCOMPARE(sent(), before + (confirm ? 2 : 1));
    }

    void submitComesBackAfterEveryOutcome_data()
    {
        QTest::addColumn<QJsonObject>("knobs");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("outcomes"); // signalCourseAddSubmit emissions
        // The token alone causes this failure, so no knobs are needed, and the dialog emits no
        // outcome.
        QTest::newRow("403") << QJsonObject() << "tk-not-issued" << 0;
        QTest::newRow("reset") << QJsonObject { { "close", true } } << "" << 0;
        // The platform does answer here, with an error code and message, so the signal is emitted
        // once, carrying false and "no".
        QTest::newRow("failure") << QJsonObject { { "json", QJsonObject { { "code", 500 }, { "errorMsg", "no" } } } }
                                 << "" << 1;
    }

    void submitComesBackAfterEveryOutcome()
    {
        QFETCH(QJsonObject, knobs);
        QFETCH(QString, token);
        QFETCH(int, outcomes);
        if (!knobs.isEmpty())
            QVERIFY(m_peer.platform->set(path(), knobs));
        // Replaces the token before the dialog exists; init() brings the valid one back for the
        // next row.
        if (!token.isEmpty())
            m_peer.setProperties(0, token);
        Dialog d;
        d.fill(day(40), QStringLiteral("10:00"), QStringLiteral("11:00"));
        const int before = sent();
        QTest::mouseClick(d.submit, Qt::LeftButton);
        // Checked before the event loop runs again, so the answer cannot have come in yet: Submit
        // must be off while a request is under way, or a second click would send it twice.
        QVERIFY(!d.submit->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(sent() >= before + 1, 8000); // a reset may be tried twice
        // Waiting for the button also makes the count below meaningful, as by then the dialog has
        // dealt with the answer.
        QTRY_VERIFY_WITH_TIMEOUT(d.submit->isEnabled(), 8000);
        QCOMPARE(d.outcome.count(), outcomes);
        if (outcomes) {
            QCOMPARE(d.outcome.at(0).at(0).toBool(), false);
            QCOMPARE(d.outcome.at(0).at(1).toString(), QStringLiteral("no"));
        }
        QVERIFY(d.dialog.isVisible());
    }

    void escapeIsIgnored()
    {
        Dialog d;
        // A plain QDialog closes on Escape, so staying visible shows that the dialog handles the
        // key itself.
        QTest::keyClick(&d.dialog, Qt::Key_Escape);
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(d.dialog.size(), QSize(780, 616));
    }

    void pickerScreenshot()
    {
        Dialog d;
        QTest::mouseClick(d.begin->arrow(), Qt::LeftButton);
        QWidget *picker = nullptr;
        // Opening may take a moment, so the search is repeated until it finds a visible picker. It
        // goes by class name through the meta object, which needs no header for that class, and
        // the visibility test skips pickers that exist but are closed.
        QTRY_VERIFY((picker = [&]() -> QWidget * {
            for (QWidget *w : d.dialog.findChildren<QWidget *>())
                if (qstrcmp(w->metaObject()->className(), "ZuCourseRollingUI") == 0 && w->isVisible())
                    return w;
            return nullptr;
        }()) != nullptr);
        // The picker is a window of its own: draw it into the dialog's picture where it sits.
        QPixmap shot = d.dialog.grab();
        QPainter painter(&shot);
        // The picker's top left corner is turned into screen coordinates and then into the
        // dialog's own, which are those of the picture.
        painter.drawPixmap(d.dialog.mapFromGlobal(picker->mapToGlobal(QPoint(0, 0))), picker->grab());
        // Painting has to end before the pixmap is saved.
        painter.end();
        // save() does not create folders, so the path is made first.
        QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
        QVERIFY(shot.save(QStringLiteral(ZU_TEST_ARTEFACTS "/courseadd-picker.png")));
    }
};

int main(int argc, char **argv)
{
    // Widgets need the application object, so it comes before the test and is destroyed after it.
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    tst_ZuCourseAdd test;
    // qExec() returns the number of failed tests, and the exit code is what LogWatch::verdict()
    // makes of it.
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucourseadd.moc"
