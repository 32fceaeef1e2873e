// Windows kept centred on their owner's window, frame on frame: placed when shown, placed again as the window
// system reports where they and their owner ended up, left where a drag put them. Run on a bare X server and
// under openbox, which maps, frames and places windows after Qt shows them.
#include "textsweep.h"
#include "zuuihelper.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

namespace {

enum class Look { Frameless, Framed };

QDialog *makeWindow(Look look, const QSize &size, QWidget *parent)
{
    auto *window = new QDialog(parent);
    if (look == Look::Frameless)
        window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    window->setFixedSize(size);
    return window;
}

} // namespace

Q_DECLARE_METATYPE(Look)

class tst_ZuCentring : public QObject
{
    Q_OBJECT

    std::unique_ptr<QDialog> m_owner;

    QDialog *owner(Look look)
    {
        m_owner.reset(makeWindow(look, QSize(900, 600), nullptr));
        m_owner->show();
        if (!QTest::qWaitForWindowExposed(m_owner.get()))
            return nullptr;
        m_owner->move(300, 200);
        return m_owner.get();
    }

private slots:
    void cleanup() { m_owner.reset(); }

    void looks_data()
    {
        QTest::addColumn<Look>("ownerLook");
        QTest::addColumn<Look>("look");
        QTest::newRow("frameless on frameless") << Look::Frameless << Look::Frameless;
        QTest::newRow("framed on frameless") << Look::Frameless << Look::Framed;
        QTest::newRow("frameless on framed") << Look::Framed << Look::Frameless;
        QTest::newRow("framed on framed") << Look::Framed << Look::Framed;
    }

    // A dialog run with exec() on its parent, as the program's dialogs run, both with or without frames.
    void shownOnItsParent_data() { looks_data(); }
    void shownOnItsParent()
    {
        QFETCH(Look, ownerLook);
        QFETCH(Look, look);
        QWidget *parent = owner(ownerLook);
        QVERIFY(parent);
        QDialog *dialog = makeWindow(look, QSize(400, 300), parent);
        ZuUIHelper::keepCentredOn(dialog);
        QString fault = QStringLiteral("not shown");
        QTimer::singleShot(0, dialog, [&] {
            if (QTest::qWaitForWindowExposed(dialog))
                fault = textsweep::offCentre(dialog, parent);
            dialog->reject();
        });
        dialog->exec();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The owner's place arrives after the dialog showed (a window manager slow to place it): the dialog
    // follows; a second showing is centred again.
    void followsItsOwnerWhileSettling()
    {
        QWidget *parent = owner(Look::Framed);
        QVERIFY(parent);
        QDialog *dialog = makeWindow(Look::Frameless, QSize(400, 300), parent);
        ZuUIHelper::keepCentredOn(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        parent->move(100, 120);
        const QString fault = textsweep::offCentre(dialog, parent);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        dialog->hide();
        parent->move(350, 250);
        QTRY_COMPARE(parent->frameGeometry().topLeft(), QPoint(350, 250));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QString again = textsweep::offCentre(dialog, parent);
        QVERIFY2(again.isEmpty(), qPrintable(again));
    }

    // A window moved by the program (a drag) after it showed stays where it was put.
    void aDragIsKept()
    {
        QWidget *parent = owner(Look::Frameless);
        QVERIFY(parent);
        QDialog *dialog = makeWindow(Look::Frameless, QSize(400, 300), parent);
        ZuUIHelper::keepCentredOn(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(textsweep::offCentre(dialog, parent).isEmpty());
        dialog->move(40, 50);
        parent->move(500, 300); // would pull a settling dialog along
        QTRY_COMPARE(parent->frameGeometry().topLeft(), QPoint(500, 300));
        QTRY_COMPARE(dialog->frameGeometry().topLeft(), QPoint(40, 50));
    }

    // A named owner that is not the parent (a dialog without parent over a window); an owner hidden since
    // keeps its place, and one never shown leaves the dialog on the middle of the screen.
    void namedOwner()
    {
        QWidget *window = owner(Look::Frameless);
        QVERIFY(window);
        std::unique_ptr<QDialog> dialog(makeWindow(Look::Frameless, QSize(380, 241), nullptr));
        ZuUIHelper::keepCentredOn(dialog.get(), window);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QString fault = textsweep::offCentre(dialog.get(), window);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        dialog->hide();
        window->hide();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        fault = textsweep::offCentre(dialog.get(), window);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        dialog->hide();

        std::unique_ptr<QDialog> neverShown(makeWindow(Look::Frameless, QSize(900, 600), nullptr));
        neverShown->move(0, 0);
        ZuUIHelper::keepCentredOn(dialog.get(), neverShown.get());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QTRY_VERIFY2((dialog->frameGeometry().center() - screenCentre).manhattanLength() <= 2,
            qPrintable(QStringLiteral("%1,%2").arg(dialog->frameGeometry().center().x()).arg(
                dialog->frameGeometry().center().y())));
    }
};

QTEST_MAIN(tst_ZuCentring)
#include "tst_zucentring.moc"
