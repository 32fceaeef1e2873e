// The application object reports every press and release of the space key, auto-repeated ones
// included, whatever widget receives it; other keys report nothing.
#include "qtsingleapplication.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// Sends a press and then a release to a line edit and compares the booleans carried by keyPressed
// with the row's expected list. The rows vary the key and the auto-repeat flag, and main builds
// the QtSingleApplication that the test reaches by casting qApp, so the test cannot run under a
// plain application object.
class tst_QtSingleApplication : public QObject
{
    Q_OBJECT
private slots:
    void spaceKeyIsReported_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<QList<bool>>("reported");
        QTest::newRow("space") << int(Qt::Key_Space) << false << QList<bool> { true, false };
        QTest::newRow("space, auto-repeated") << int(Qt::Key_Space) << true << QList<bool> { true, false };
        QTest::newRow("another key") << int(Qt::Key_A) << false << QList<bool>();
    }
    void spaceKeyIsReported()
    {
        QFETCH(int, key);
        QFETCH(bool, autoRepeat);
        QFETCH(QList<bool>, reported);
        auto *app = static_cast<QtSingleApplication *>(qApp);
        QLineEdit edit;
        QSignalSpy spy(app, &QtSingleApplication::keyPressed);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        // sendEvent delivers before it returns, so the spy is complete when the loop reads it and
        // no waiting is needed.
        QApplication::sendEvent(&edit, &press);
        QApplication::sendEvent(&edit, &release);
        QList<bool> seen;
        for (const QList<QVariant> &arguments : spy)
            seen << arguments.at(0).toBool();
        QCOMPARE(seen, reported);
    }
};

int main(int argc, char **argv)
{
    // Set before the application object exists, because Qt picks its platform plug-in while
    // constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QtSingleApplication app(argc, argv);
    tst_QtSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qtsingleapplication.moc"
