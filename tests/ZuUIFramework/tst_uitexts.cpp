// The widget library's own windows in Chinese and in English, with the program's catalogue and Qt's own
// installed as the program installs them: the message and ask dialogs (their default buttons), the date
// picker and the label helper (the room's tools panel is swept with the real plug-ins in
// tst_toolspaneltexts). Each is swept for texts in the other language, source keys and texts cut without an
// ellipsis; dialogs must sit over the middle of their window. Screenshots per language go to build/test-artefacts.
#include "askdlg.h"
#include "lfpopupcalendar.h"
#include "textsweep.h"
#include "zumessagedialog.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QString artefact(const QString &name, textsweep::Language language)
{
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    return QStringLiteral(ZU_TEST_ARTEFACTS "/texts-%1-%2.png").arg(name, textsweep::code(language));
}

} // namespace

class tst_UiTexts : public QObject
{
    Q_OBJECT

    QWidget m_owner; // the window the dialogs belong to

    void sweep(QWidget *widget, textsweep::Language language)
    {
        const QStringList faults = textsweep::Sweeper(language, {}).sweep(widget);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        m_owner.setWindowTitle(QStringLiteral("owner"));
        m_owner.setGeometry(150, 100, 1100, 700);
        m_owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_owner));
    }

    void languages_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::newRow("Chinese") << textsweep::Language::Chinese;
        QTest::newRow("English") << textsweep::Language::English;
        QTest::newRow("Japanese") << textsweep::Language::Japanese;
    }

    // ZuMessageDialog::information and AskDlg with their default buttons, over the middle of the window.
    void dialogs_data() { languages_data(); }
    void dialogs()
    {
        QFETCH(textsweep::Language, language);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        QStringList found;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<ZuMessageDialog *>(QApplication::activeModalWidget()));
            auto *dialog = qobject_cast<ZuMessageDialog *>(QApplication::activeModalWidget());
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            dialog->grab().save(artefact(QStringLiteral("message-dialog"), language));
            found = textsweep::Sweeper(language, {}).sweep(dialog);
            found << textsweep::offCentre(dialog, &m_owner);
            dialog->reject();
        });
        ZuMessageDialog::information(&m_owner, QStringLiteral("42"), true, false);
        found.removeAll(QString());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));

        AskDlg ask(&m_owner);
        ask.initUI(QStringLiteral("42"), QString(), QString());
        ask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ask));
        ask.grab().save(artefact(QStringLiteral("ask-dialog"), language));
        sweep(&ask, language);
        QVERIFY2(textsweep::offCentre(&ask, &m_owner).isEmpty(), qPrintable(textsweep::offCentre(&ask, &m_owner)));
    }

    void datePicker_data() { languages_data(); }
    void datePicker()
    {
        QFETCH(textsweep::Language, language);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        LfPopupCalendar picker(&m_owner);
        picker.move(40, 40);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.grab().save(artefact(QStringLiteral("date-picker"), language));
        sweep(&picker, language);
    }

    // The one helper for fixed sizes: elided with "…" and the whole text as tooltip only when cut.
    void elidedLabel()
    {
        QLabel label(&m_owner);
        label.setFixedSize(60, 20);
        const QString longText = QStringLiteral("Members join the class automatically");
        ZuUIHelper::setElidedText(&label, longText);
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        QCOMPARE(label.toolTip(), longText);
        QVERIFY(label.fontMetrics().horizontalAdvance(label.text()) <= 60);
        ZuUIHelper::setElidedText(&label, QStringLiteral("On"));
        QCOMPARE(label.text(), QStringLiteral("On"));
        QVERIFY(label.toolTip().isEmpty());
    }
};

QTEST_MAIN(tst_UiTexts)
#include "tst_uitexts.moc"
