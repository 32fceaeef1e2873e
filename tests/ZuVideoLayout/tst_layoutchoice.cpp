// The layout dialog: opening checks the kind in use without a report, the checked entry reports
// nothing, another reports its index once; its size, parts and a screenshot at a 1920 x 1080 screen.
#include "zulayoutchoicewidget.h"
#include "textsweep.h"

#include "zuborderbutton.h"
#include "zuimagebutton.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// The dialog's entries in reading order, so that a place in this list can stand for a layout
// index: 0 top strip, 1 right, 2 left, 3 no strip.
QList<ZuBorderButton *> entries(ZuLayoutChoiceWidget &dialog)
{
    QList<ZuBorderButton *> buttons = dialog.findChildren<ZuBorderButton *>();
    // Global positions, because pos() counts from each button's own parent. Height decides first
    // and x only between equal heights: buttons at (40, 90), (400, 90) and (40, 300) come out in
    // that order, and one a pixel higher than its neighbour goes before it whatever its x.
    std::sort(buttons.begin(), buttons.end(), [](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapToGlobal(QPoint());
        const QPoint pb = b->mapToGlobal(QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return buttons;
}

// Returns the first checked entry, or -1 when none is; a second checked entry would go unnoticed
// here.
int checkedIndex(ZuLayoutChoiceWidget &dialog)
{
    const QList<ZuBorderButton *> buttons = entries(dialog);
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked())
            return i;
    }
    return -1;
}

QString artefact(const QString &name)
{
    const QString dir = QStringLiteral(ZU_TEST_ARTEFACTS);
    // mkpath also succeeds for a directory that exists. Its result is not looked at: a directory
    // that cannot be made shows up as a failed save in the caller.
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

} // namespace

// Each test builds its own dialog on the stack, so neither a checked entry nor a signal count
// carries over from one test or data row to the next.
class tst_LayoutChoice : public QObject
{
    Q_OBJECT

private slots:
    void choices_data();
    void choices();
    void unknownIndexChangesNothing();
    void partsAndScreenshot();
    void chineseCaptions();
    void captionsFollowALanguageSwitch();
    void texts_data();
    void texts();
};

void tst_LayoutChoice::choices_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("clicked");
    QTest::newRow("top strip in use, right strip clicked") << 0 << 1;
    QTest::newRow("left strip in use, no strip clicked") << 2 << 3;
    QTest::newRow("no strip in use, top strip clicked") << 3 << 0;
    // The one row with both numbers equal; it takes the branch in choices() that expects no
    // signal.
    QTest::newRow("right strip in use, clicked again") << 1 << 1;
}

void tst_LayoutChoice::choices()
{
    QFETCH(int, current);
    QFETCH(int, clicked);
    ZuLayoutChoiceWidget dialog;
    // Connected before the first setCurrentLayout, so a signal sent by that call would be counted
    // too.
    QSignalSpy selected(&dialog, &ZuLayoutChoiceWidget::sigLayoutSelect);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setCurrentLayout(current);
    QCOMPARE(checkedIndex(dialog), current);
    QCOMPARE(selected.size(), 0);
    QTest::mouseClick(entries(dialog).at(clicked), Qt::LeftButton);
    QCOMPARE(checkedIndex(dialog), clicked);
    if (clicked == current) {
        QCOMPARE(selected.size(), 0);
    } else {
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toInt(), clicked);
    }
    // Opening again checks the kind in use, silently, whatever was clicked last.
    dialog.setCurrentLayout(current);
    QCOMPARE(checkedIndex(dialog), current);
    // The spy adds up over the whole test. For the row 0 to 1, the check goes back from 1 to 0
    // while the count stays at the 1 the click made.
    QCOMPARE(selected.size(), clicked == current ? 0 : 1);
}

void tst_LayoutChoice::unknownIndexChangesNothing()
{
    ZuLayoutChoiceWidget dialog;
    QSignalSpy selected(&dialog, &ZuLayoutChoiceWidget::sigLayoutSelect);
    // Starts from 2, not 0, so that falling back to the first entry on a bad index would be seen.
    // 4 and -1 lie just outside the valid 0 to 3.
    dialog.setCurrentLayout(2);
    dialog.setCurrentLayout(4);
    dialog.setCurrentLayout(-1);
    QCOMPARE(checkedIndex(dialog), 2);
    QCOMPARE(selected.size(), 0);
}

void tst_LayoutChoice::partsAndScreenshot()
{
    QWidget room;
    room.setObjectName(QStringLiteral("Room"));
    // The selector names the object because a style sheet also reaches child widgets: a bare
    // background rule would colour the dialog as well.
    room.setStyleSheet(QStringLiteral("QWidget#Room{background: #1B1D2A;}"));
    room.resize(1920, 1080);
    room.show();
    ZuLayoutChoiceWidget dialog(&room);
    dialog.setCurrentLayout(0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(776, 554));
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("WidgetInner"))->styleSheet().contains("#2E3249"));
    const QList<ZuBorderButton *> buttons = entries(dialog);
    QCOMPARE(buttons.size(), 4);
    QStringList captions;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        captions << label->text();
    // No translator is installed here, so the labels carry their source texts. The second argument
    // makes a failure name the missing caption.
    for (const char *text : { "layout", "layout one", "layout two", "layout three", "layout four" })
        QVERIFY2(captions.contains(QLatin1String(text)), text);
    // The pictures keep their 218 x 122 size.
    for (ZuBorderButton *button : buttons)
        QVERIFY(button->width() >= 218 && button->height() >= 122);
    // Inside the dialog, none over another.
    for (int i = 0; i < buttons.size(); ++i) {
        const QRect area(buttons.at(i)->mapTo(&dialog, QPoint()), buttons.at(i)->size());
        // In a dialog of 776 x 554 this leaves 5 pixels free at the left, right and bottom (776 -
        // 5 - 766 and 554 - 67 - 482) and 67 at the top.
        QVERIFY(QRect(5, 67, 766, 482).contains(area));
        // Comparing only with earlier buttons takes each pair once, six pairs for four buttons.
        for (int j = 0; j < i; ++j)
            QVERIFY(!area.intersects(QRect(buttons.at(j)->mapTo(&dialog, QPoint()), buttons.at(j)->size())));
    }
    const QImage shot = dialog.grab().toImage();
    QVERIFY(shot.save(artefact("layoutchoice.png")));
    // The close button ends the dialog.
    QTest::mouseClick(dialog.findChild<ZuImageButton *>(), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
}

void tst_LayoutChoice::chineseCaptions()
{
    QTranslator translator; // the program's: the plug-in's own is never installed
    QVERIFY(translator.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    // Built after the translator is installed, so this covers captions set during construction;
    // the switch on an open dialog has its own test.
    ZuLayoutChoiceWidget dialog;
    QStringList captions;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        captions << label->text();
    // The texts are already copied out, so a label that changes back on removal does not affect
    // the checks below.
    QCoreApplication::removeTranslator(&translator);
    for (const QString &text : { QStringLiteral("布局"), QStringLiteral("布局一"), QStringLiteral("布局二"),
             QStringLiteral("布局三"), QStringLiteral("布局四") })
        QVERIFY2(captions.contains(text), qPrintable(text));
}

// Open while the Chinese catalogue comes and goes: the title and the four captions follow at once.
void tst_LayoutChoice::captionsFollowALanguageSwitch()
{
    ZuLayoutChoiceWidget dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Reads the labels afresh on each call; a list taken once would never show the switch.
    const auto captions = [&dialog] {
        QStringList texts;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    const QStringList chinese { QStringLiteral("布局"), QStringLiteral("布局一"), QStringLiteral("布局二"),
        QStringLiteral("布局三"), QStringLiteral("布局四") };
    const QStringList english = captions();
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    // The macro evaluates this expression again on each try, running the event loop in between, so
    // the lambda is called in place and returns false until all five texts are there.
    QTRY_VERIFY2([&] {
        for (const QString &text : chinese) {
            if (!captions().contains(text))
                return false;
        }
        return true;
    }(), qPrintable(captions().join(QLatin1Char(','))));
    QVERIFY(dialog.grab().save(artefact("layoutchoice-zh_CN.png")));
    QCoreApplication::removeTranslator(&translator);
    // Compares the whole list in order with the one read before the switch, so a label left in
    // Chinese fails it.
    QTRY_COMPARE(captions(), english);
    QVERIFY(dialog.grab().save(artefact("layoutchoice-en_US.png")));
}

// In each language with the program's catalogue, opened over a window as the plug-in opens it over the room:
// title and captions translated and whole, the dialog centred over its window.
void tst_LayoutChoice::texts_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::newRow("Chinese") << textsweep::Language::Chinese;
    QTest::newRow("English") << textsweep::Language::English;
    QTest::newRow("Japanese") << textsweep::Language::Japanese;
}

void tst_LayoutChoice::texts()
{
    QFETCH(textsweep::Language, language);
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    QWidget room;
    // Away from the screen's origin: the window's centre is near (900, 510), while that of a 1920
    // x 1080 screen is (960, 540), so centring on the screen differs from centring on the window.
    room.setGeometry(100, 60, 1600, 900);
    room.show();
    QVERIFY(QTest::qWaitForWindowExposed(&room));
    ZuLayoutChoiceWidget dialog(&room);
    QStringList faults;
    // exec() below blocks until the dialog closes, so the checks are queued first and run inside
    // its event loop. They collect faults instead of using QVERIFY, which would return from the
    // lambda before close() and leave exec() waiting.
    QTimer::singleShot(0, &dialog, [&] {
        if (!QTest::qWaitForWindowExposed(&dialog))
            faults << QStringLiteral("the layout choice never showed");
        faults << textsweep::Sweeper(language, {}).sweep(&dialog) << textsweep::offCentre(&dialog, &room);
        textsweep::shoot(&dialog, QStringLiteral("layout-choice"), language);
        dialog.close();
    });
    dialog.exec();
    // Empty strings stand for no fault and are dropped before the list is judged.
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_LayoutChoice)
#include "tst_layoutchoice.moc"
