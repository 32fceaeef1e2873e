#pragma once
// Switches the language of a running test program as the settings dialog does: the controller takes the
// program's catalogues for the new language (catalogueDir, the build's ZuRemoteMain/translations) and Qt
// sends QEvent::LanguageChange to every window. shown gives what those catalogues show for a source text,
// and verifyShown waits until every probed text of open windows reads so. Windows under test are opened
// after choose(English). GUI thread only.
#include "textrecorder.h"
#include "zumaincontroller.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace languageswitch {

enum Language { Chinese = 0, English = 1 };

// The catalogues the program installs for a language, first installed first (so searched last).
inline QStringList catalogues(int language, const QString &catalogueDir)
{
    if (language == Chinese) {
        return { QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_zh_CN.qm"),
            QStringLiteral(":/ZuUIFramework/translations/zuuiframework_zh_CN.qm"),
            catalogueDir + QStringLiteral("/ZuRemoteClass_zh_CN.qm") };
    }
    return { catalogueDir + QStringLiteral("/ZuRemoteClass_en_US.qm") };
}

// What the catalogues of language show for a source text: the last installed that has it wins.
inline QString shown(int language, const QString &catalogueDir, const char *context, const char *source)
{
    const QStringList paths = catalogues(language, catalogueDir);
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

// The controller switches to language with the program's catalogues from catalogueDir.
inline void choose(int language, const QString &catalogueDir)
{
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setLanguageCatalogues([catalogueDir](int l) { return catalogues(l, catalogueDir); });
    controller->setLanguage(language);
}

// For a test function: English chosen while it lives, and at its end no catalogue, as the other test
// functions of the program expect.
class Session
{
public:
    explicit Session(const QString &catalogueDir) { choose(English, catalogueDir); }
    ~Session()
    {
        ZuMainController *controller = ZuMainController::getInstance();
        controller->setLanguageCatalogues({});
        controller->setLanguage(English);
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
};

inline bool &rendering()
{
    static bool flag = false;
    return flag;
}

// The texts the widget's own painting draws (a tool button's text under its icon), one line each.
inline QString drawnText(QWidget *widget)
{
    rendering() = true;
    const QList<textsweep::DrawnText> drawn = textsweep::drawnTexts(widget);
    rendering() = false;
    QStringList texts;
    for (const textsweep::DrawnText &item : drawn)
        texts << item.text;
    return texts.join(QLatin1Char('\n'));
}

// What a widget that draws a text itself shows on screen: text as it read at the widget's last paint for
// the screen. A widget that is not painted again after a switch keeps showing the old language. Lives as
// the widget's child.
class LastPaint : public QObject
{
public:
    LastPaint(QWidget *widget, std::function<QString()> text)
        : QObject(widget)
        , m_text(std::move(text))
    {
        widget->installEventFilter(this);
        widget->update();
    }
    QString painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !rendering()) // drawnText's own paints do not reach the screen
            m_painted = m_text();
        return false;
    }

private:
    std::function<QString()> m_text;
    QString m_painted;
};

// One text a window shows (or draws) and the source it comes from.
struct Probe
{
    QString name;
    std::function<QString()> text;
    const char *context;
    const char *source;
    QString suffix = QString(); // what the window puts around the translated text (a colon, a count)
    QString prefix = QString();
    // In place of prefix + translated source + suffix, for texts made of several translated parts.
    std::function<QString(int language)> expected = {};
};

// Every probe shows its text in language within a generous bound; the failure names those that do not.
inline void verifyShown(const QList<Probe> &probes, int language, const QString &catalogueDir)
{
    QStringList wrong;
    const bool settled = QTest::qWaitFor(
        [&] {
            wrong.clear();
            for (const Probe &probe : probes) {
                const QString expected = probe.expected
                    ? probe.expected(language)
                    : probe.prefix + shown(language, catalogueDir, probe.context, probe.source) + probe.suffix;
                const QString actual = probe.text();
                if (actual != expected)
                    wrong << QStringLiteral("%1: \"%2\", not \"%3\"").arg(probe.name, actual, expected);
            }
            return wrong.isEmpty();
        },
        10000);
    QVERIFY2(settled, qPrintable(wrong.join(QLatin1Char('\n'))));
}

// English (as opened) -> Chinese (inChinese runs there, for a screenshot) -> English, each probe checked at
// each step. chooser switches in place of choose where the test writes the setting too.
inline void switchAndVerify(const QList<Probe> &probes, const QString &catalogueDir,
    const std::function<void()> &inChinese = {}, std::function<void(int)> chooser = {})
{
    if (!chooser)
        chooser = [catalogueDir](int language) { choose(language, catalogueDir); };
    verifyShown(probes, English, catalogueDir);
    if (QTest::currentTestFailed())
        return;
    chooser(Chinese);
    verifyShown(probes, Chinese, catalogueDir);
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(200); // the layouts the longer texts asked for, before a screenshot
    if (inChinese)
        inChinese();
    chooser(English);
    verifyShown(probes, English, catalogueDir);
}

} // namespace languageswitch
