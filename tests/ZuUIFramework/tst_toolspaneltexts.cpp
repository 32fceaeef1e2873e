// The room window's tool bar and its pop-up tools panel with the real room plug-ins (bin/wplugins/*.so)
// started by the plug-in framework, as the controller starts them, in a teacher's room opened in each
// language with the program's catalogue and Qt's own installed first: every tool name is translated, no
// source key or text of another language shows and no name is cut or elided (a long one widens its button);
// the bar's icon-only buttons name themselves in tooltips. Screenshots per language go to build/test-artefacts.
#include "roomplugin.h"
#include "textsweep.h"

#include "zuroommaincontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

class tst_ToolsPanelTexts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    roomplugin::Room m_room;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
        QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
        // The plug-ins whose tools go on the room's main bar or into its tools panel for a teacher.
        const QString failed = m_room.start({
            { BOARD_PLUGIN, "ZuBoardWidget" },
            { DOCUMENT_PLUGIN, "ZuDocumentationWidget" },
            { SCREENSHOT_PLUGIN, "ZuScreenShot" },
            { RANDOM_PLUGIN, "ZuRandom" },
            { DESKTOPSHARE_PLUGIN, "ZuDesktopShare" },
            { SCREENCAP_PLUGIN, "ZuScreencap" },
            { MEMBER_PLUGIN, "ZuMember" },
        });
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void cleanupTestCase() { m_room.stop(); }

    // The room goes after every row, also a failed one, so the next row opens its own.
    void cleanup() { QVERIFY(m_room.close()); }

    void toolsPanel_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::newRow("Chinese") << textsweep::Language::Chinese;
        QTest::newRow("English") << textsweep::Language::English;
        QTest::newRow("Japanese") << textsweep::Language::Japanese;
    }

    void toolsPanel()
    {
        QFETCH(textsweep::Language, language);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        // A teacher's class room as the controller opens one: every plug-in builds its tools in initContext, in
        // the language installed now, and the room lays out its bars and panel when it is shown.
        m_room.open(1, 1, QStringLiteral("texts"));
        QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
        QVERIFY(room);
        QVERIFY(QTest::qWaitForWindowExposed(room));
        QWidget *panel = roomplugin::inRoom("ZuPopupTools");
        QVERIFY(panel);
        QAbstractButton *opener = roomplugin::barButton(room, "ZuToolBar", "Tool");
        QVERIFY(opener);
        QTest::mouseClick(opener, Qt::LeftButton);
        QTRY_VERIFY(panel->isVisible());
        QTest::qWait(200); // the panel's first paint
        QStringList names;
        for (QAbstractButton *tool : panel->findChildren<QAbstractButton *>())
            names << tool->text();
        // Screenshot, quiz, random pick, desktop share and recording all found their way in, by their names in
        // this language.
        for (const auto &tool : { std::make_pair("ZuScreenShotImpl", "ZuScreenShot"),
                 std::make_pair("ZuDocumentImpl", "answer"), std::make_pair("ZuRandomImpl", "Random"),
                 std::make_pair("ZuDesktopShareImpl", "DesktopShare"), std::make_pair("ZuScreencapImpl", "Recording") })
            QVERIFY2(names.contains(QCoreApplication::translate(tool.first, tool.second)),
                qPrintable(names.join(QStringLiteral(", "))));
        QStringList faults = textsweep::Sweeper(language, {}).sweep(panel);
        QWidget *bar = roomplugin::inRoom("ZuToolBar");
        QVERIFY(bar);
        faults << textsweep::Sweeper(language, {}).sweep(bar);
        // The bar's buttons show icons only: each names itself, whole and in this language, on hovering.
        for (QAbstractButton *button : bar->findChildren<QAbstractButton *>()) {
            if (button->inherits("ZuToolAction") && button->window() == bar->window() && button->isVisible()
                && button->toolTip() != button->text())
                faults << QStringLiteral("bar button \"%1\": tooltip \"%2\"").arg(button->text(), button->toolTip());
        }
        textsweep::shoot(panel, QStringLiteral("room-tools-panel"), language);
        textsweep::shoot(room, QStringLiteral("room-tools-panel-open"), language);
        QGuiApplication::primaryScreen()
            ->grabWindow(0)
            .copy(panel->geometry().united(QRect(bar->mapToGlobal(QPoint()), bar->size())).adjusted(-20, -20, 20, 20))
            .save(QStringLiteral(ZU_TEST_ARTEFACTS "/texts-tools-panel-plugins-%1.png").arg(textsweep::code(language)));
        QTest::mouseClick(opener, Qt::LeftButton);
        QVERIFY2(faults.isEmpty(),
            qPrintable(names.join(QStringLiteral(", ")) + QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_ToolsPanelTexts)
#include "tst_toolspaneltexts.moc"
