#pragma once
// Dialogs open while the language is switched: a row opens one dialog in English, switches the program's
// catalogues through the controller to Chinese and back, as the settings dialog does, and compares each
// probed text with what the catalogues of the language show; screenshots of both languages land in the
// test artefacts. Needs CATALOGUE_DIR and ZU_TEST_ARTEFACTS. GUI thread.
#include "zumaincontroller.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace dialoglanguage {

enum Language { Chinese = 0, English = 1 };

// The catalogues the program installs for a language, first installed first (so searched last).
inline QStringList catalogues(int language)
{
    if (language == Chinese) {
        return { QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_zh_CN.qm"),
            QStringLiteral(":/ZuUIFramework/translations/zuuiframework_zh_CN.qm"),
            QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm") };
    }
    return { QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_en_US.qm") };
}

// What the catalogues of language show for a source text: the last installed that has it wins.
inline QString shown(int language, const char *context, const char *source)
{
    const QStringList paths = catalogues(language);
    for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
        QTranslator translator;
        if (!translator.load(*it))
            continue;
        const QString text = translator.translate(context, source);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(source);
}

// One text a dialog shows and what it must be in a language.
struct Probe
{
    QString name;
    std::function<QString()> actual;
    std::function<QString(int language)> expected;
    bool followsLanguage = true; // false: a caller's own text, the same in both languages
};
using Probes = QList<Probe>;

inline QString textOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->placeholderText();
    return widget ? QStringLiteral("(%1 shows no text)").arg(widget->objectName()) : QStringLiteral("(gone)");
}

// The widget of the type under dialog named name, by pointer from now on.
template<class T = QWidget>
Probe child(QWidget *dialog, const char *name, const char *context, const char *source)
{
    QPointer<QWidget> widget = dialog->findChild<T *>(QLatin1String(name));
    return { QString::fromLatin1(name), [widget] { return textOf(widget); },
        [context, source](int language) { return shown(language, context, source); } };
}

inline Probe title(QWidget *dialog, const char *context, const char *source)
{
    QPointer<QWidget> window = dialog;
    return { QStringLiteral("window title"), [window] { return window ? window->windowTitle() : QString(); },
        [context, source](int language) { return shown(language, context, source); } };
}

// The first button under dialog showing now text, followed by pointer.
inline QAbstractButton *buttonShowing(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

inline Probe button(QWidget *dialog, const char *context, const char *source)
{
    QPointer<QAbstractButton> found = buttonShowing(dialog, shown(English, context, source));
    return { QString::fromLatin1(source), [found] { return found ? found->text() : QStringLiteral("(not found)"); },
        [context, source](int language) { return shown(language, context, source); } };
}

// A dialog under test and the texts to follow; the dialog goes with the row.
struct Opened
{
    std::unique_ptr<QWidget> dialog;
    Probes probes;
};
using Opener = std::function<Opened()>;

// As the settings dialog does: the setting written, then the controller switches the catalogues.
inline void choose(int language)
{
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setSettings(QStringLiteral("system"), QStringLiteral("language"), language);
    controller->setLanguage(language);
}

inline void prepare()
{
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    ZuMainController::getInstance()->setLanguageCatalogues(catalogues);
}

// Every probe shows its text in language; the failure names those that do not.
inline void verifyShown(const Probes &probes, int language)
{
    QStringList wrong;
    const bool settled = QTest::qWaitFor(
        [&] {
            wrong.clear();
            for (const Probe &probe : probes) {
                const QString expected = probe.expected(language);
                const QString actual = probe.actual();
                if (actual != expected)
                    wrong << QStringLiteral("%1: \"%2\", not \"%3\"").arg(probe.name, actual, expected);
            }
            return wrong.isEmpty();
        },
        5000);
    QVERIFY2(settled, qPrintable(wrong.join(QLatin1Char('\n'))));
}

// The dialog opened, shown in English, switched to Chinese and back, each probe checked at each step; the
// screenshots are named after name.
inline void run(const QString &name, const Opener &open)
{
    choose(English);
    Opened opened = open();
    QWidget *dialog = opened.dialog.get();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // A probe that reads the same in both languages would prove nothing.
    for (const Probe &probe : qAsConst(opened.probes)) {
        if (probe.followsLanguage)
            QVERIFY2(probe.expected(English) != probe.expected(Chinese), qPrintable(probe.name));
    }
    const QString row = QString(name).replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
    const auto shoot = [&](const char *language) {
        QTest::qWait(100); // the layouts the new texts asked for
        QVERIFY(dialog->grab().save(
            QStringLiteral(ZU_TEST_ARTEFACTS "/dialoglanguage-%1-%2.png").arg(row, QLatin1String(language))));
    };
    verifyShown(opened.probes, English);
    if (QTest::currentTestFailed())
        return;
    choose(Chinese);
    verifyShown(opened.probes, Chinese);
    if (QTest::currentTestFailed())
        return;
    shoot("zh_CN");
    choose(English);
    verifyShown(opened.probes, English);
    if (QTest::currentTestFailed())
        return;
    shoot("en_US");
}

} // namespace dialoglanguage

Q_DECLARE_METATYPE(dialoglanguage::Opener)
