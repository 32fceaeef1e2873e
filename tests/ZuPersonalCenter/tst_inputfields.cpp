// The dialogs' text fields driven by pointer events: where the icon sits, what a press on it or on the
// text does (also while the icon is hidden), and the pointer shape round the icon.
#include "zuinputfields.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The same strings go into the setters and are compared with the url read back from the icon
// label, so both sides of the check use one spelling.
const QString kShow = QStringLiteral(":/ZuPersonalCenter/res/img/InputShow.svg");
const QString kHide = QStringLiteral(":/ZuPersonalCenter/res/img/InputHiden.svg");
const QString kClear = QStringLiteral(":/ZuPersonalCenter/res/img/Close3.svg");
// Marks a row without a pointer move. The point lies outside the field, so it can't collide with a
// real target.
const QPoint kNoMove(-1, -1);

// Takes the path out of the label's style sheet: from + 4 skips "url(", and the length runs up to
// the next bracket. For "url(:/a.svg)" from is 0 and the bracket is at 11, so mid(4, 7) gives
// ":/a.svg". Without a url the result is an empty string, which the rows write as "".
QString iconImage(const QLabel *icon)
{
    const QString style = icon->styleSheet();
    const int from = style.indexOf(QLatin1String("url("));
    return from < 0 ? QString() : style.mid(from + 4, style.indexOf(QLatin1Char(')'), from) - from - 4);
}

} // namespace

class tst_InputFields : public QObject
{
    Q_OBJECT
private slots:
    void pointer_data();
    void pointer();
    void clearIconComesBack();
};

void tst_InputFields::pointer_data()
{
    QTest::addColumn<QString>("kind"); // "password" or "icon"
    QTest::addColumn<bool>("paths"); // the icon paths are set before setEditSize
    QTest::addColumn<QSize>("size"); // for setEditSize; invalid: not called
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QPoint>>("presses");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QRect>("iconRect");
    QTest::addColumn<int>("echo");
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("iconClicks");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("cursor"); // the text cursor after the presses; it stands at 0 before
    QTest::addColumn<int>("shape"); // after the move; -1 not looked at

    // The sizes and rects belong together: left is the width less 20 (280 gives 260, 322 gives
    // 302), and the top matches (height - 14) / 2 + 1 in whole numbers (31 gives 9, 33 gives 10,
    // 40 gives 14). Change a size and its rect must follow.
    const QSize password(280, 31), icon(322, 33);
    // The eye covers x 260 to 273 and y 9 to 22, the clear icon x 302 to 315 and y 10 to 23, so
    // the first two points hit their icon and the third is well left of both.
    const QPoint eye(266, 15), clear(308, 16), text(40, 15);
    const int hidden = QLineEdit::Password, normal = QLineEdit::Normal;
    const QRect unplaced(0, 0, 0, 0), eyeRect(260, 9, 14, 14), clearRect(302, 10, 14, 14);
    QTest::newRow("password: hidden echo before any icon") << "password" << false << QSize() << "abc" << QList<QPoint>()
                                                           << kNoMove << unplaced << hidden << "" << 0 << 0 << 0 << -1;
    QTest::newRow("password: icons set, the hide image, a size before the paths places nothing")
        << "password" << true << QSize() << "" << QList<QPoint>() << kNoMove << unplaced << hidden << kHide << 0 << 0
        << 0 << -1;
    QTest::newRow("password: the eye at (260, 9)") << "password" << true << password << "abc" << QList<QPoint>()
                                                   << kNoMove << eyeRect << hidden << kHide << 0 << 0 << 0 << -1;
    // The echo goes Password, Normal, Password, so the row ends as it began and the 2 icon clicks
    // prove that both presses counted. The 0 text clicks show that a press on the icon isn't
    // reported as one on the text.
    QTest::newRow("password: two presses on the eye flip back")
        << "password" << true << password << "abc" << QList<QPoint> { eye, eye } << kNoMove << eyeRect << hidden
        << kHide << 2 << 0 << 0 << -1;
    QTest::newRow("password: a press on the hidden eye of an empty field still flips")
        << "password" << true << password << "" << QList<QPoint> { eye } << kNoMove << eyeRect << normal << kShow << 1
        << 0 << 0 << -1;
    QTest::newRow("password: a press on the text puts the cursor at the end")
        << "password" << true << password << "abc" << QList<QPoint> { text } << kNoMove << eyeRect << hidden << kHide
        << 0 << 1 << 3 << -1;
    // Differs from the password field, where the same press moves the cursor from 0 to 3, the
    // length of "abc".
    QTest::newRow("icon: a press on the text leaves the cursor")
        << "icon" << true << icon << "abc" << QList<QPoint> { text } << kNoMove << clearRect << normal << kClear << 0
        << 1 << 0 << -1;
    QTest::newRow("icon: the clear icon at (302, 10), a press on it")
        << "icon" << true << icon << "abc" << QList<QPoint> { clear } << kNoMove << clearRect << normal << kClear << 1
        << 0 << 0 << -1;
    // QRect's right edge is inclusive, 260 + 14 - 1 = 273, so x = 276 is outside the icon and
    // still gets the arrow. With the 6 px rows this fixes the margin between 3 and 5 px.
    QTest::newRow("password: arrow 3 px right of the eye")
        << "password" << true << password << "abc" << QList<QPoint>() << QPoint(273 + 3, 15) << eyeRect << hidden
        << kHide << 0 << 0 << 0 << int(Qt::ArrowCursor);
    QTest::newRow("password: I-beam 6 px above the eye")
        << "password" << true << QSize(280, 40) << "abc" << QList<QPoint>() << QPoint(266, 14 - 6)
        << QRect(260, 14, 14, 14) << hidden << kHide << 0 << 0 << 0 << int(Qt::IBeamCursor);
    QTest::newRow("icon: arrow 3 px left of the icon")
        << "icon" << true << icon << "abc" << QList<QPoint>() << QPoint(302 - 3, 16) << clearRect << normal << kClear
        << 0 << 0 << 0 << int(Qt::ArrowCursor);
    // 315 + 6 = 321 is the last column of a field 322 px wide, so the move still lands on the
    // field.
    QTest::newRow("icon: I-beam 6 px right of the icon")
        << "icon" << true << icon << "abc" << QList<QPoint>() << QPoint(315 + 6, 16) << clearRect << normal << kClear
        << 0 << 0 << 0 << int(Qt::IBeamCursor);
}

// Builds one field per row, replays the row's presses and its move, then compares the state left
// behind. The field is a child of the window, which deletes it.
void tst_InputFields::pointer()
{
    QFETCH(QString, kind);
    QFETCH(bool, paths);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    QFETCH(QList<QPoint>, presses);
    QFETCH(QPoint, move);
    QFETCH(QRect, iconRect);
    QFETCH(int, echo);
    QFETCH(QString, image);
    QFETCH(int, iconClicks);
    QFETCH(int, clicks);
    QFETCH(int, cursor);
    QFETCH(int, shape);

    QWidget window;
    QLineEdit *field = nullptr;
    if (kind == QLatin1String("password")) {
        auto *password = new ZuCourseLineEditPassword(&window);
        if (paths) {
            password->setShowIcon(kShow);
            password->setHideIcon(kHide);
        }
        // A default QSize is (-1, -1) and counts as invalid, which is how a row skips the call.
        if (size.isValid())
            password->setEditSize(size.width(), size.height());
        field = password;
    } else {
        auto *icon = new ZuCourseLEIcon(&window);
        if (paths)
            icon->setIcon(kClear);
        if (size.isValid())
            icon->setEditSize(size.width(), size.height());
        field = icon;
    }
    // The signals belong to the two subclasses while field is a plain QLineEdit pointer, so they
    // are looked up by name in the object's own meta-object at run time.
    QSignalSpy iconClicked(field, SIGNAL(signalIconClicked()));
    QSignalSpy clicked(field, SIGNAL(signalClicked()));
    // A slot on the eye's signal still sees the echo mode of before the flip.
    QList<int> echoSeenBySlot;
    if (auto *password = qobject_cast<ZuCourseLineEditPassword *>(field)) {
        connect(password, &ZuCourseLineEditPassword::signalIconClicked, this,
            [&echoSeenBySlot, password] { echoSeenBySlot << int(password->echoMode()); });
    }
    field->setText(text);
    // setText leaves the cursor at the end. Moving it to 0 lets the cursor column tell whether a
    // press moved it.
    field->setCursorPosition(0);
    window.resize(400, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (const QPoint &at : presses) {
        QTest::mousePress(field, Qt::LeftButton, {}, at);
        QTest::mouseRelease(field, Qt::LeftButton, {}, at);
    }
    if (move != kNoMove) {
        // Sent straight to the field with no button down, so the result doesn't depend on where
        // the real pointer is, and the shape can be read right after.
        QMouseEvent event(QEvent::MouseMove, move, field->mapToGlobal(move), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(field, &event);
    }

    auto *icon = field->findChild<QLabel *>();
    QVERIFY(icon);
    QCOMPARE(icon->geometry(), iconRect);
    QCOMPARE(int(field->echoMode()), echo);
    QCOMPARE(iconImage(icon), image);
    QCOMPARE(icon->isVisible(), kind == QLatin1String("icon")); // the eye shows only through setIconVisible
    QCOMPARE(iconClicked.count(), iconClicks);
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(field->cursorPosition(), cursor);
    QVERIFY(!field->hasSelectedText());
    if (shape >= 0)
        QCOMPARE(int(field->cursor().shape()), shape);
    if (kind == QLatin1String("password")) {
        // One entry per press on the eye. The first is Password because the field starts hidden
        // and the signal comes before the flip.
        QCOMPARE(echoSeenBySlot.size(), iconClicks);
        if (iconClicks > 0)
            QCOMPARE(echoSeenBySlot.first(), int(QLineEdit::Password));
    }
}

void tst_InputFields::clearIconComesBack()
{
    QWidget window;
    // Declared after the window, so it is destroyed first and has left its parent before the
    // window deletes its children.
    ZuCourseLEIcon field(&window);
    field.setIcon(kClear);
    field.setEditSize(322, 33);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *icon = field.findChild<QLabel *>();
    QVERIFY(icon->isVisible());
    // An empty path hides the icon. Setting a path again must show it at its old place without
    // another setEditSize.
    field.setIcon(QString());
    QVERIFY(!icon->isVisible());
    field.setIcon(kClear);
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->geometry(), QRect(302, 10, 14, 14));
}

QTEST_MAIN(tst_InputFields)
#include "tst_inputfields.moc"
