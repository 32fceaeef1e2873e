// NcFramelessHelper on real top-level windows under the X server: which presses resize and which move,
// the minimum-size stop, edge cursors, the shared border width and attaching and detaching.
#include "ncframelesshelper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace {

// Sends the event through the application, so the helper sees it as an event filter would.
void mouse(QWidget *w, QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

struct Window
{
    Window()
    {
        w.setMinimumSize(200, 150);
        w.setGeometry(300, 200, 400, 300);
    }
    bool shown()
    {
        w.show();
        return QTest::qWaitForWindowExposed(&w);
    }
    QWidget w;
};

} // namespace

class tst_NcFramelessHelper : public QObject
{
    Q_OBJECT
private slots:
    void pressNearTheLeftEdge_data();
    void pressNearTheLeftEdge();
    void dragBeyondTheMinimumStopsAtTheStartingEdge();
    void edgeCursors();
    void attachAndDetach();
    void sharedBorderWidth();
};

void tst_NcFramelessHelper::pressNearTheLeftEdge_data()
{
    QTest::addColumn<int>("inside"); // pixels inside the left frame edge
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QRect>("expected"); // geometry after a drag of 30 pixels to the left
    QTest::newRow("5 px inside: resize") << 5 << true << QRect(275, 200, 425, 300); // the edge follows the mouse
    QTest::newRow("6 px inside: move") << 6 << true << QRect(270, 200, 400, 300);
    QTest::newRow("5 px inside, resizing off: move") << 5 << false << QRect(270, 200, 400, 300);
}

void tst_NcFramelessHelper::pressNearTheLeftEdge()
{
    QFETCH(int, inside);
    QFETCH(bool, resizable);
    QFETCH(QRect, expected);
    Window window;
    NcFramelessHelper helper;
    helper.activateOn(&window.w);
    helper.setWidgetResizable(resizable);
    QVERIFY(window.shown());
    QTRY_COMPARE(window.w.frameGeometry().topLeft(), QPoint(300, 200));
    const QPoint press(inside, 150);
    mouse(&window.w, QEvent::MouseButtonPress, press, Qt::LeftButton);
    mouse(&window.w, QEvent::MouseMove, press - QPoint(30, 0), Qt::LeftButton);
    mouse(&window.w, QEvent::MouseButtonRelease, press - QPoint(30, 0), Qt::NoButton);
    QTRY_COMPARE(window.w.geometry(), expected);
}

void tst_NcFramelessHelper::dragBeyondTheMinimumStopsAtTheStartingEdge()
{
    Window window;
    NcFramelessHelper helper;
    helper.activateOn(&window.w);
    QVERIFY(window.shown());
    QTRY_COMPARE(window.w.frameGeometry().topLeft(), QPoint(300, 200));
    mouse(&window.w, QEvent::MouseButtonPress, QPoint(2, 150), Qt::LeftButton);
    // 250 pixels to the right would leave 150 of the minimum 200: the left edge goes back.
    mouse(&window.w, QEvent::MouseMove, QPoint(252, 150), Qt::LeftButton);
    mouse(&window.w, QEvent::MouseButtonRelease, QPoint(252, 150), Qt::NoButton);
    QCoreApplication::processEvents();
    QCOMPARE(window.w.geometry(), QRect(300, 200, 400, 300));
    // Inside the minimum the left edge follows.
    mouse(&window.w, QEvent::MouseButtonPress, QPoint(2, 150), Qt::LeftButton);
    mouse(&window.w, QEvent::MouseMove, QPoint(102, 150), Qt::LeftButton);
    mouse(&window.w, QEvent::MouseButtonRelease, QPoint(102, 150), Qt::NoButton);
    QTRY_COMPARE(window.w.geometry(), QRect(402, 200, 298, 300));
}

void tst_NcFramelessHelper::edgeCursors()
{
    Window window;
    NcFramelessHelper helper;
    helper.activateOn(&window.w);
    QVERIFY(window.shown());
    QTRY_COMPARE(window.w.frameGeometry().topLeft(), QPoint(300, 200));
    const struct
    {
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        { { 2, 2 }, Qt::SizeFDiagCursor },
        { { 398, 298 }, Qt::SizeFDiagCursor },
        { { 398, 2 }, Qt::SizeBDiagCursor },
        { { 2, 298 }, Qt::SizeBDiagCursor },
        { { 2, 150 }, Qt::SizeHorCursor },
        { { 200, 298 }, Qt::SizeVerCursor },
        { { 200, 150 }, Qt::ArrowCursor },
    };
    for (const auto &c : cases) {
        mouse(&window.w, QEvent::MouseMove, c.at, Qt::NoButton);
        QCOMPARE(window.w.cursor().shape(), c.shape);
    }
    // Maximised: the edge cursor set before goes, and no new one comes.
    mouse(&window.w, QEvent::MouseMove, QPoint(2, 150), Qt::NoButton);
    QCOMPARE(window.w.cursor().shape(), Qt::SizeHorCursor);
    window.w.showMaximized();
    QTRY_VERIFY(window.w.isMaximized());
    mouse(&window.w, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    QCOMPARE(window.w.cursor().shape(), Qt::ArrowCursor);
    // Resizing off: no edge cursor either.
    window.w.showNormal();
    QTRY_VERIFY(!window.w.isMaximized());
    helper.setWidgetResizable(false);
    mouse(&window.w, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    QCOMPARE(window.w.cursor().shape(), Qt::ArrowCursor);
}

void tst_NcFramelessHelper::attachAndDetach()
{
    QWidget w;
    w.setWindowFlags(Qt::Window);
    w.show();
    NcFramelessHelper helper;
    helper.removeFrom(&w); // never attached: nothing happens
    QVERIFY(!w.testAttribute(Qt::WA_Hover));
    helper.activateOn(&w);
    QVERIFY(w.isVisible());
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.testAttribute(Qt::WA_Hover));
    QVERIFY(w.hasMouseTracking());
    helper.removeFrom(&w);
    QVERIFY(w.isVisible());
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(!w.testAttribute(Qt::WA_Hover));
    QVERIFY(!w.hasMouseTracking());
    {
        NcFramelessHelper scoped;
        scoped.activateOn(&w);
    } // the helper's end restores the widget too
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));
    // A widget deleted while attached is forgotten, not restored later.
    auto *gone = new QWidget;
    helper.activateOn(gone);
    delete gone;
}

void tst_NcFramelessHelper::sharedBorderWidth()
{
    NcFramelessHelper first, second;
    QCOMPARE(first.borderWidth(), 5);
    first.setBorderWidth(-1);
    QCOMPARE(first.borderWidth(), 5);
    first.setBorderWidth(8);
    QCOMPARE(second.borderWidth(), 8);
    second.setBorderWidth(5);
    QCOMPARE(first.borderWidth(), 5);
}

QTEST_MAIN(tst_NcFramelessHelper)
#include "tst_ncframelesshelper.moc"
