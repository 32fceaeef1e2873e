// What the pen and eraser pop-ups and the pen button look like, rendered offscreen and compared with
// golden PNGs.
#include <zucolorbutton.h>
#include <zucolorselectwidget.h>
#include <zuerasepopup.h>
#include <zupenbutton.h>
#include <zupenpopup.h>

#include <goldenimage.h>

#include <QApplication>
#include <QCursor>
#include <QtTest>

// Renders the pen pop-up, the erase pop-up and the pen button into images with grab() and passes
// them to matchesGolden() along with the data directory and a PNG name. Qt Test runs a slot once
// for each row of its _data() partner, and QFETCH looks the columns up by name, so names and types
// must agree on both sides. The widgets are local to one run, so no state carries over between
// rows. main() chooses the platform plugin before it creates the application.
class tst_ZuPenPopupScreens : public QObject
{
    Q_OBJECT
private slots:
    void penPopup_data();
    void penPopup();
    void erasePopup_data();
    void erasePopup();
    void penButton_data();
    void penButton();
};

void tst_ZuPenPopupScreens::penPopup_data()
{
    QTest::addColumn<bool>("chooserOpen");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("golden");
    QTest::newRow("300 wide") << false << 300 << "screen_penpopup_300.png";
    QTest::newRow("505 wide, custom colour") << true << 505 << "screen_penpopup_505.png";
}

void tst_ZuPenPopupScreens::penPopup()
{
    QFETCH(bool, chooserOpen);
    QFETCH(int, width);
    QFETCH(QString, golden);
    ZuPenPopup popup;
    popup.setPenWidth(12);
    popup.showPen(QPoint(400, 600));
    if (chooserOpen) {
        // The lookup starts at the child named penPage, so a custom colour button elsewhere in the
        // pop-up is not picked by mistake.
        auto *custom = popup.findChild<QWidget *>(QStringLiteral("penPage"))->findChild<ZuCustomColorButton *>();
        // QTest::mouseClick() sends its events to the widget without moving the global cursor, so
        // the cursor is put on the same point first.
        QCursor::setPos(custom->mapToGlobal(QPoint(17, 17)));
        QTest::mouseClick(custom, Qt::LeftButton, {}, QPoint(17, 17));
    }
    // The sizes are compared before the picture, so a layout change fails with plain numbers. The
    // height is 215 in both rows; just the width grows, from 300 to 505, once the custom button is
    // clicked.
    QCOMPARE(popup.width(), width);
    QCOMPARE(popup.height(), 215);
    QVERIFY(testsupport::matchesGolden(popup.grab().toImage(), QFINDTESTDATA("data"), golden));
}

void tst_ZuPenPopupScreens::erasePopup_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("golden");
    QTest::newRow("30") << 30 << "screen_erasepopup_30.png";
    QTest::newRow("120") << 120 << "screen_erasepopup_120.png";
}

void tst_ZuPenPopupScreens::erasePopup()
{
    QFETCH(int, width);
    QFETCH(QString, golden);
    ZuErasePopup popup;
    popup.showErase(QPoint(300, 600));
    // The width is set after the pop-up is shown, so the picture must follow a change made while
    // it is open.
    popup.setEraseWidth(width);
    QCOMPARE(popup.size(), QSize(268, 42));
    QVERIFY(testsupport::matchesGolden(popup.grab().toImage(), QFINDTESTDATA("data"), golden));
}

void tst_ZuPenPopupScreens::penButton_data()
{
    // The type travels as an int and is cast back to PenType in penButton().
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QString>("golden");
    QTest::newRow("pen, checked, red") << int(ZuPenButton::Pen) << true << QColor("#FFD0021B") << 3
                                       << "screen_penbutton_pen.png";
    QTest::newRow("highlighter, yellow") << int(ZuPenButton::Hight) << false << QColor("#FFF8E71C") << 3
                                         << "screen_penbutton_hight.png";
    QTest::newRow("width preview, 21") << int(ZuPenButton::Width) << false << QColor(Qt::white) << 21
                                       << "screen_penbutton_width.png";
}

void tst_ZuPenPopupScreens::penButton()
{
    QFETCH(int, type);
    QFETCH(bool, checked);
    QFETCH(QColor, color);
    QFETCH(int, penWidth);
    QFETCH(QString, golden);
    ZuPenButton button;
    button.setType(ZuPenButton::PenType(type));
    button.setChecked(checked);
    button.setPenColor(color);
    button.setPenWidth(penWidth);
    button.setFixedSize(44, 44);
    // Pixels the button leaves unpainted stay transparent in the grab. The attribute has to be set
    // before show() creates the window.
    button.setAttribute(Qt::WA_TranslucentBackground);
    button.show();
    QVERIFY(testsupport::matchesGolden(button.grab().toImage(), QFINDTESTDATA("data"), golden));
}

int main(int argc, char **argv)
{
    // QApplication loads the platform plugin in its constructor, so the variable must be set
    // before that. A value already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tst_ZuPenPopupScreens test;
    // QTEST_MAIN would do this itself; with a hand-written main() it is needed so that
    // QFINDTESTDATA can also search beside the source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zupenpopupscreens.moc"
