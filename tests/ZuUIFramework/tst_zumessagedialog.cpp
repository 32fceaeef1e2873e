// The three modal dialogs answered for real: keys and clicks reach them while they run modally.
#include "askdlg.h"
#include "ncframelesshelper.h"
#include "zuaskdlg.h"
#include "zumessagedialog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Runs answer on the dialog once it is the active modal widget (polled on the event loop, no sleep).
void whenModal(std::function<void(QDialog *)> answer)
{
    // Must be called before exec(), which blocks: the timer then fires inside the dialog's own
    // event loop. The poll runs until it meets a modal dialog, so each call needs one modal run to
    // follow, or it would answer the next dialog that opens.
    auto *poll = new QTimer;
    // The callback is copied into the lambda because this function returns long before the timer
    // fires. Anything the caller captured by reference must still be alive by then.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (dialog->isVisible()) {
                // Stopped before answering, as the answer may process events and would otherwise
                // be run a second time. deleteLater is used because the timer is still emitting
                // its signal.
                poll->stop();
                poll->deleteLater();
                answer(dialog);
            }
        }
    });
    poll->start(10);
}

void click(QDialog *dialog, const char *name)
{
    // Looking for QAbstractButton finds both the push buttons of two of the dialogs and the tool
    // buttons of ZuAskDlg.
    auto *button = dialog->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(button && button->isVisible(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class tst_ZuMessageDialog : public QObject
{
    Q_OBJECT
private slots:
    void informationAnswers_data();
    void informationAnswers();
    void closeButtonIsRemembered();
    void messageDialogMovesOnlyWhenAllowed();
    void askDlgButtons();
    void zuAskDlgLayout();
    void screenshots();
};

void tst_ZuMessageDialog::informationAnswers_data()
{
    QTest::addColumn<bool>("showCancel");
    QTest::addColumn<bool>("showClose");
    QTest::addColumn<QString>("answer"); // a button's object name, or "Escape"
    QTest::addColumn<int>("result");
    // 1 and 0 are QDialog::Accepted and QDialog::Rejected. Escape rejects a dialog, so it gives
    // the same result as cancel or close.
    QTest::newRow("OK only, OK") << false << false << "okButton" << 1;
    QTest::newRow("OK only, Escape") << false << false << "Escape" << 0;
    QTest::newRow("with cancel, cancel") << true << false << "cancelButton" << 0;
    QTest::newRow("with close, close") << false << true << "closeBtn" << 0;
}

void tst_ZuMessageDialog::informationAnswers()
{
    QFETCH(bool, showCancel);
    QFETCH(bool, showClose);
    QFETCH(QString, answer);
    QFETCH(int, result);
    // Filled from within the running dialog, because the buttons no longer count as visible once
    // it has closed. Capturing by reference works since information() returns only after the
    // dialog was answered.
    QStringList visible;
    whenModal([&](QDialog *dialog) {
        // The names are tried in the order in which the expected list is built below, as
        // QStringList comparison depends on order.
        for (const char *name : { "okButton", "cancelButton", "closeBtn" }) {
            if (dialog->findChild<QPushButton *>(QLatin1String(name))->isVisible())
                visible << QLatin1String(name);
        }
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Leave?"));
        QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
        if (answer == QLatin1String("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            click(dialog, answer.toLatin1().constData());
    });
    QCOMPARE(ZuMessageDialog::information(nullptr, QStringLiteral("Leave?"), showCancel, showClose), result);
    QStringList expected { QStringLiteral("okButton") };
    if (showCancel)
        expected << QStringLiteral("cancelButton");
    if (showClose)
        expected << QStringLiteral("closeBtn");
    // With showCancel alone, for instance, the list is okButton, cancelButton.
    QCOMPARE(visible, expected);
}

void tst_ZuMessageDialog::closeButtonIsRemembered()
{
    ZuMessageDialog dialog;
    dialog.showCloseBtn(true);
    // The flag is false until the close button is really clicked; showing the button does not set
    // it.
    QVERIFY(!dialog.clickedCloseBtn());
    whenModal([](QDialog *d) { click(d, "closeBtn"); });
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(dialog.clickedCloseBtn());

    // Close and cancel both make exec() return 0, so clickedCloseBtn() is the way to tell them
    // apart. A second dialog starts with a fresh flag.
    ZuMessageDialog cancelled;
    cancelled.setIsCancel(true);
    whenModal([](QDialog *d) { click(d, "cancelButton"); });
    QCOMPARE(cancelled.exec(), 0);
    QVERIFY(!cancelled.clickedCloseBtn());
}

void tst_ZuMessageDialog::messageDialogMovesOnlyWhenAllowed()
{
    ZuMessageDialog dialog;
    auto *helper = dialog.findChild<NcFramelessHelper *>();
    QVERIFY(helper);
    // The dialog can be neither moved nor resized by default, and allowing movement must leave
    // resizing off.
    QVERIFY(!helper->isWidgetMovable());
    QVERIFY(!helper->isWidgetResizable());
    dialog.setMovable(true);
    QVERIFY(helper->isWidgetMovable());
    QVERIFY(!helper->isWidgetResizable());
    QCOMPARE(dialog.size(), QSize(424, 284));
}

void tst_ZuMessageDialog::askDlgButtons()
{
    AskDlg kept;
    // Empty button texts fall back to the default captions checked below, and both buttons stay.
    kept.initUI(QStringLiteral("Sign in as another user?"), QString(), QString());
    auto *cancel = kept.findChild<QPushButton *>(QStringLiteral("cancelBtn"));
    auto *ok = kept.findChild<QPushButton *>(QStringLiteral("okBtn"));
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    // The dialog has not been shown yet, so isHidden() is asked for the button's own state.
    QVERIFY(!cancel->isHidden());
    QVERIFY(kept.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(kept.windowModality(), Qt::ApplicationModal);
    whenModal([](QDialog *d) { click(d, "okBtn"); });
    QCOMPARE(kept.exec(), 1);

    AskDlg hidden;
    // An empty last text goes with a hidden cancel button here, unlike in initUI above, where the
    // button stays with its default caption.
    hidden.initUI1(QStringLiteral("Restart now?"), QStringLiteral("Yes"), QString());
    QVERIFY(hidden.findChild<QPushButton *>(QStringLiteral("cancelBtn"))->isHidden());
    QCOMPARE(hidden.findChild<QPushButton *>(QStringLiteral("okBtn"))->text(), QStringLiteral("Yes"));
    QCOMPARE(hidden.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Restart now?"));
}

void tst_ZuMessageDialog::zuAskDlgLayout()
{
    ZuAskDlg plain;
    // A default QSize is invalid (-1 x -1), so the dialog keeps to its minimum of at least 287 x
    // 194. The empty texts hide both answer buttons.
    plain.initUI(QStringLiteral("Delete?"), QString(), QString(), QString(), QSize());
    QVERIFY(plain.minimumWidth() >= 287 && plain.minimumHeight() >= 194);
    QVERIFY(plain.findChild<QToolButton *>(QStringLiteral("firstButton"))->isHidden());
    QVERIFY(plain.findChild<QToolButton *>(QStringLiteral("secondButton"))->isHidden());
    whenModal([](QDialog *d) { click(d, "closeButton"); }); // the only way out
    QCOMPARE(plain.exec(), 0);

    ZuAskDlg sized;
    sized.initUI(QStringLiteral("Delete?"), QStringLiteral("Delete"), QStringLiteral("It cannot be undone."),
        QStringLiteral("Keep"), QSize(320, 200));
    // A valid size is taken over exactly.
    QCOMPARE(sized.size(), QSize(320, 200));
    whenModal([](QDialog *d) { click(d, "secondButton"); });
    // The second button accepts the dialog with 1, while the close button above ended it with 0.
    QCOMPARE(sized.exec(), 1);
}

void tst_ZuMessageDialog::screenshots()
{
    // QImage and QPixmap do not create directories when saving, so the target must exist
    // beforehand. ZU_TEST_ARTEFACTS has to be a string literal set by the build, because it is
    // joined with the file names at compile time.
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    ZuMessageDialog message;
    message.setMsgText(QStringLiteral("确认退出课堂?"));
    message.setIsCancel(true);
    message.showCloseBtn(true);
    // show() returns at once, unlike exec(), so the dialog can be grabbed without anything
    // answering it.
    message.show();
    QVERIFY(QTest::qWaitForWindowExposed(&message));
    const QImage shot = message.grab().toImage();
    QVERIFY(shot.save(QStringLiteral(ZU_TEST_ARTEFACTS "/message-dialog.png")));
    // A spot near the left edge at about half height of the 284 px tall dialog, where the
    // background is expected. The coordinates count image pixels, so a screen scale other than 1
    // would hit a different place.
    QCOMPARE(shot.pixelColor(30, 140).name(), QStringLiteral("#18192c"));

    AskDlg ask;
    ask.initUI(QStringLiteral("Sign in as teacher02?"), QString(), QString());
    ask.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ask));
    // The two ask dialogs are saved for viewing; the test checks that saving works, not what the
    // pictures show.
    QVERIFY(ask.grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/ask-dialog.png")));

    ZuAskDlg white;
    white.initUI(QStringLiteral("Delete the recording?"), QStringLiteral("Delete"),
        QStringLiteral("It cannot be undone."), QStringLiteral("Keep"), QSize());
    white.show();
    QVERIFY(QTest::qWaitForWindowExposed(&white));
    QVERIFY(white.grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/zuask-dialog.png")));
}

QTEST_MAIN(tst_ZuMessageDialog)
#include "tst_zumessagedialog.moc"
