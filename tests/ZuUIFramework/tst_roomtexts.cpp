// The room window itself with the real board, random pick and desktop share plug-ins in it, opened for a
// teacher and for a student in each language with the program's catalogue: the room, its course number
// panel, the student's "not entered yet" notice, the bar and the board's pen and eraser pop-ups are swept
// (no text of another language, no source key, nothing cut or elided), each pop-up lies inside the room
// window over its own button, and every screen is shot under build/test-artefacts/sweep.
#include "modalhand.h"
#include "roomplugin.h"
#include "textsweep.h"

#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

namespace {

QWidget *shownTopLevel(const char *className)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits(className) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

class tst_RoomTexts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    roomplugin::Room m_room;

    void openRoom(int role, int mode, const QString &courseNumber)
    {
        ZuMainController::getInstance()->setCourseInfo({ { QStringLiteral("CourseNumber"), courseNumber } });
        m_room.open(role, mode, QStringLiteral("texts"));
    }

    // A pop-up of a bar button: inside the room window and above its button.
    static QString misplaced(const QWidget *popup, const QWidget *button, const QWidget *room)
    {
        const QRect area(room->mapToGlobal(QPoint()), room->size());
        const QRect shown = popup->frameGeometry();
        const QPoint anchor = button->mapToGlobal(QPoint(button->width() / 2, 0));
        if (!area.contains(shown) || shown.bottom() > anchor.y() || anchor.x() < shown.left()
            || anchor.x() > shown.right())
            return QStringLiteral("%1 at %2,%3 %4x%5 is not inside the room over its button at %6,%7")
                .arg(textsweep::describe(popup))
                .arg(shown.x())
                .arg(shown.y())
                .arg(shown.width())
                .arg(shown.height())
                .arg(anchor.x())
                .arg(anchor.y());
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toUtf8());
        const QString failed = m_room.start({
            { BOARD_PLUGIN, "ZuBoardWidget" },
            { RANDOM_PLUGIN, "ZuRandom" },
            { DESKTOPSHARE_PLUGIN, "ZuDesktopShare" },
        });
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void cleanupTestCase() { m_room.stop(); }

    void cleanup() { QVERIFY(m_room.close()); }

    void room_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("mode"); // 1 a class room, 0 a meeting room
        QTest::addColumn<QString>("courseNumber");
        for (const auto &language : { std::make_pair("Chinese", textsweep::Language::Chinese),
                 std::make_pair("English", textsweep::Language::English),
                 std::make_pair("Japanese", textsweep::Language::Japanese) }) {
            QTest::addRow("%s, teacher", language.first) << language.second << 1 << 1 << QStringLiteral("100161");
            // A meeting's course number is a word of its own, longer than a class's.
            QTest::addRow("%s, student, long course number", language.first)
                << language.second << 2 << 1 << QStringLiteral("cs-meeting-2026");
            QTest::addRow("%s, meeting host", language.first)
                << language.second << 1 << 0 << QStringLiteral("cs-meeting-2026");
        }
    }

    void room()
    {
        QFETCH(textsweep::Language, language);
        QFETCH(int, role);
        QFETCH(int, mode);
        QFETCH(QString, courseNumber);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        openRoom(role, mode, courseNumber);
        QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
        QVERIFY(room);
        QVERIFY(QTest::qWaitForWindowExposed(room));
        if (role == 2)
            ZuRoomMainControl::getInstance()->setNoStartedWidgetVisible(true);
        QTest::qWait(100); // the first paint of the bar and the board
        const QString who = mode == 0 ? QStringLiteral("meeting-host")
            : role == 1                 ? QStringLiteral("teacher")
                                        : QStringLiteral("student");
        textsweep::Options options;
        options.allowed << courseNumber;
        QStringList faults = textsweep::Sweeper(language, options).sweep(room);
        QWidget *panel = roomplugin::inRoom("ZuRoomInfoWidget");
        QVERIFY(panel && panel->findChild<QLabel *>());
        QCOMPARE(panel->findChild<QLabel *>()->text(),
            QCoreApplication::translate("ZuRoomInfoWidget", "CourseID:%1").arg(courseNumber));
        // The course number panel keeps its place at the window's right.
        const QRect info = panel->geometry();
        if (info.right() > room->width() - 14 || info.left() < room->width() / 2)
            faults << QStringLiteral("course number panel at %1..%2 in a room %3 wide")
                          .arg(info.left())
                          .arg(info.right())
                          .arg(room->width());
        textsweep::shoot(room, QStringLiteral("room-") + who, language);

        if (role == 1) {
            for (const auto &tool : { std::make_pair("Pen", "ZuPenPopup"), std::make_pair("Erase", "ZuErasePopup") }) {
                QAbstractButton *button = roomplugin::barButton(room, "ZuBoardWidgetImpl", tool.first);
                QVERIFY2(button, tool.first);
                QWidget *popup = nullptr;
                for (int click = 0; click < 2 && !popup; ++click) { // the first click may only pick the tool
                    QTest::mouseClick(button, Qt::LeftButton);
                    (void)QTest::qWaitFor([&] { return (popup = shownTopLevel(tool.second)) != nullptr; }, 2000);
                }
                QVERIFY2(popup, tool.second);
                QTest::qWait(100);
                faults << textsweep::Sweeper(language, {}).sweep(popup) << misplaced(popup, button, room);
                textsweep::shoot(popup, QStringLiteral("room-board-%1-%2").arg(QString::fromLatin1(tool.first).toLower(), who),
                    language);
                popup->hide();
            }
        }
        if (role == 1) {
            // The board picture's note: the sentence and the folder it names, apart.
            QAbstractButton *image = nullptr;
            for (QWidget *widget : QApplication::allWidgets()) {
                auto *button = qobject_cast<QAbstractButton *>(widget);
                if (button && button->inherits("ZuToolAction")
                    && button->text() == QCoreApplication::translate("ZuBoardWidgetImpl", "banshujietu"))
                    image = button;
            }
            QVERIFY(image);
            image->click();
            QWidget *note = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    for (QWidget *widget : room->findChildren<QWidget *>()) {
                        if (widget->inherits("CFloatTipsWidget") && widget->isVisible())
                            note = widget;
                    }
                    return note != nullptr;
                },
                10000));
            const QString text = note->findChild<QLabel *>()->text();
            const QString sentence = QCoreApplication::translate("ZuBoardWidgetImpl", "banshu save success");
            const QString folder = text.mid(sentence.size());
            QVERIFY2(text.startsWith(sentence) && folder.startsWith(QDir::rootPath()), qPrintable(text));
            // A Latin sentence ends in a space before the folder, a Japanese one in a colon.
            if (language == textsweep::Language::English && !sentence.endsWith(QLatin1Char(' ')))
                faults << QStringLiteral("note runs into its folder: \"%1\"").arg(text);
            if (language == textsweep::Language::Japanese && !sentence.endsWith(QChar(0xff1a)))
                faults << QStringLiteral("note runs into its folder: \"%1\"").arg(text);
            textsweep::Options withFolder;
            withFolder.allowed << folder;
            faults << textsweep::Sweeper(language, withFolder).sweep(note);
            textsweep::shoot(room, QStringLiteral("room-board-picture-saved-") + who, language);
        }
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void leaveQuestion_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::newRow("Chinese") << textsweep::Language::Chinese;
        QTest::newRow("English") << textsweep::Language::English;
        QTest::newRow("Japanese") << textsweep::Language::Japanese;
    }

    // A member's "Quit" in the room menu asks first: the question and its buttons in the language in use,
    // whole, over the middle of the room window; cancelled, the member stays.
    void leaveQuestion()
    {
        QFETCH(textsweep::Language, language);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        openRoom(2, 1, QStringLiteral("100161"));
        QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
        QVERIFY(room);
        QVERIFY(QTest::qWaitForWindowExposed(room));
        QMenu *menu = room->findChild<QMenu *>(QStringLiteral("bordermenu"));
        QVERIFY(menu);
        QAction *quit = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == QCoreApplication::translate("ZuMainControllerPrivate", "Quit"))
                quit = action;
        }
        QVERIFY(quit);
        QSignalSpy quitRoom(ZuMainController::getInstance(), &ZuMainController::sigQuitRoom);
        QStringList faults;
        QString asked;
        testsupport::ModalHand hand([&](QDialog *dialog) {
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            const QLabel *label = dialog->findChild<QLabel *>(QStringLiteral("label"));
            asked = label->text();
            faults << textsweep::Sweeper(language, {}).sweep(dialog) << textsweep::offCentre(dialog, room)
                   << textsweep::untranslated(language, label, asked, QStringLiteral("Confirm withdrawal from class?"));
            textsweep::shoot(dialog, QStringLiteral("room-leave-question"), language);
            dialog->findChild<QAbstractButton *>(QStringLiteral("cancelButton"))->click();
        });
        quit->trigger();
        QCOMPARE(hand.seen(), 1);
        QCOMPARE(asked, QCoreApplication::translate("ZuMainControllerPrivate", "Confirm withdrawal from class?"));
        QCOMPARE(quitRoom.count(), 0);
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_RoomTexts)
#include "tst_roomtexts.moc"
