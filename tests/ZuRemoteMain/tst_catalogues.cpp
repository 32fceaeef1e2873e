// The program's catalogues carry the plug-ins' texts (a plug-in's own Chinese catalogue, installed beside
// them, adds only a short list): every Chinese text a plug-in catalogue carries must come out of the
// program's zh_CN catalogue, the room texts have their English and Japanese forms, and every text the code
// marks for translation has a finished translation in each of the three program catalogues, in Japanese no English.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Message
{
    QString context, source, translation;
    QString comment; // disambiguation of tr()'s second argument
    bool numerus = false;
};

// Every message of a Qt Linguist file, translated or not.
QList<Message> readAllMessages(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                current = Message { context, QString(), QString(), QString(),
                    xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes") };
            } else if (xml.name() == QLatin1String("source")) {
                current.source = xml.readElementText();
            } else if (xml.name() == QLatin1String("comment")) {
                current.comment = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            messages.append(current);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// The finished messages of a Qt Linguist file: an unfinished, vanished or empty translation is none (lrelease
// would still ship an unfinished one, so the compiled catalogue cannot tell).
QList<Message> readCatalogue(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    bool finished = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                current = Message();
                current.context = context;
                finished = true;
            } else if (xml.name() == QLatin1String("source")) {
                current.source = xml.readElementText();
            } else if (xml.name() == QLatin1String("comment")) {
                current.comment = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                finished = xml.attributes().value(QLatin1String("type")).isEmpty();
                current.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            if (finished && !current.translation.isEmpty())
                messages.append(current);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// Catalogues whose own code installs them: the board view, the widget library (by the program, for
// Chinese) and the cloud library.
const QStringList kSelfInstalled { QStringLiteral("ZuGraphicsCore_CN.ts"), QStringLiteral("zuuiframework_zh_CN.ts"),
    QStringLiteral("lfcloud_zh_CN.ts") };

// Texts the program's catalogue leaves to the deliverable's own file on purpose, so they show as written.
// Texts the code passes through tr() that are no text a user reads: designer's default captions, which the
// code replaces before the widget shows or which belong to embedded widgets without a title bar, and file
// names built with tr().
bool notForReading(const QString &source)
{
    static const QStringList kTexts { QStringLiteral("Form"), QStringLiteral("Dialog"), QStringLiteral("TextLabel") };
    return kTexts.contains(source) || source.endsWith(QLatin1String(".PNG"));
}

QString messageKey(const Message &m)
{
    return m.context + QChar(0) + m.source + QChar(0) + m.comment;
}

// The source texts that have no finished translation in the catalogue.
QStringList untranslated(const QList<Message> &sources, const QList<Message> &catalogue)
{
    QSet<QString> translated;
    for (const Message &m : catalogue)
        translated.insert(messageKey(m));
    QStringList missing;
    for (const Message &m : sources) {
        if (notForReading(m.source))
            continue;
        if (!translated.contains(messageKey(m)))
            missing << QStringLiteral("%1 \"%2\"").arg(m.context, m.source);
    }
    return missing;
}

bool hasHan(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}\\x{f900}-\\x{faff}]"));
    return han.match(text).hasMatch();
}

// A source that is a key, not a sentence: words joined by "_" ("single_choice"), run together in CamelCase
// ("PrepareLessons") or around a digit ("di1ti"), or a number run into a word ("%1Y%2M" once filled).
bool keyLike(const QString &source)
{
    static const QRegularExpression key(
        QStringLiteral("(^|\\s)([A-Za-z]+_[A-Za-z_]+|[A-Z][a-z]+[A-Z][a-z]+[A-Za-z]*|[a-z]+\\d+[a-z]+)($|[\\s:：])"));
    static const QRegularExpression glued(QStringLiteral("\\d[A-Z][a-z]+|%\\d[A-Z]"));
    return !hasHan(source) && (key.match(source).hasMatch() || glued.match(source).hasMatch());
}

// Japanese words written with the very characters of their Chinese source.
bool sameInChineseAndJapanese(const QString &text)
{
    static const QStringList kWords { QString::fromUtf8("日"), QString::fromUtf8("操作"), QString::fromUtf8("更新"),
        QString::fromUtf8("保存") };
    return kWords.contains(text);
}

// What English or Japanese would show as it stands: a Chinese or key-like source without a finished
// translation, translated to itself, or (a Chinese source) to the Chinese catalogue's text, unless Japanese
// writes the word alike; and in English any translation with a Han character.
QStringList shownAsWritten(const QList<Message> &sources, const QList<Message> &catalogue,
    const QList<Message> &chinese, bool english)
{
    QHash<QString, QString> translated, chineseText;
    for (const Message &m : catalogue)
        translated.insert(messageKey(m), m.translation);
    for (const Message &m : chinese)
        chineseText.insert(messageKey(m), m.translation);
    QStringList faults;
    for (const Message &m : sources) {
        if (notForReading(m.source))
            continue;
        const QString key = messageKey(m);
        const QString shown = translated.value(key);
        const QString where = QStringLiteral("%1 \"%2\"").arg(m.context, m.source);
        if (english && hasHan(shown))
            faults << where + QStringLiteral(": Chinese in English: ") + shown;
        else if (!hasHan(m.source) && !keyLike(m.source))
            continue;
        else if (shown.isEmpty())
            faults << where + QStringLiteral(": no translation");
        else if (!english && sameInChineseAndJapanese(shown))
            continue;
        else if (shown == m.source)
            faults << where + QStringLiteral(": shown as its source");
        else if (hasHan(m.source) && shown == chineseText.value(key))
            faults << where + QStringLiteral(": shown as its Chinese text");
    }
    return faults;
}

// Texts that read the same in Japanese: names, the standard button text and units.
const QStringList kSameInJapanese { QStringLiteral("OK"), QStringLiteral("SaaS"), QStringLiteral("Merovan Edu Cloud"),
    QStringLiteral("ZU remote "), QStringLiteral("fps"), QStringLiteral("MB") };

// A Japanese translation made only of ASCII with a Latin letter in it is English left in place (the English
// catalogue's text, the source, or an older English wording alike); digits and signs alone read the same.
bool englishInJapanese(const QString &japanese)
{
    if (kSameInJapanese.contains(japanese))
        return false;
    bool letter = false;
    for (const QChar c : japanese) {
        if (c.unicode() >= 0x80)
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

QStringList englishShownInJapanese(const QList<Message> &sources, const QList<Message> &japanese)
{
    QHash<QString, QString> translated;
    for (const Message &m : japanese)
        translated.insert(messageKey(m), m.translation);
    QStringList faults;
    for (const Message &m : sources) {
        if (notForReading(m.source))
            continue;
        const QString shown = translated.value(messageKey(m));
        if (englishInJapanese(shown))
            faults << QStringLiteral("%1 \"%2\": English in Japanese: %3").arg(m.context, m.source, shown);
    }
    return faults;
}

} // namespace

class tst_Catalogues : public QObject
{
    Q_OBJECT
private slots:
    void pluginChineseTextsInTheProgram_data();
    void pluginChineseTextsInTheProgram();
    void programTexts_data();
    void programTexts();
    void initTestCase();
    void everySourceTextTranslated_data();
    void everySourceTextTranslated();
    void unfinishedIsUntranslated_data();
    void unfinishedIsUntranslated();
    void noChineseOrKeyShown_data();
    void noChineseOrKeyShown();
    void chineseOrKeyRule_data();
    void chineseOrKeyRule();
    void noEnglishInJapanese();
    void englishInJapaneseRule_data();
    void englishInJapaneseRule();
    void courseDialogsSwitchesAlike_data();
    void courseDialogsSwitchesAlike();

private:
    QTemporaryDir m_work;
    QList<Message> m_sourceTexts;
};

// The source texts as lupdate finds them in the code, designer forms and QML of every deliverable, so a new
// tr() text fails here until the catalogues carry it.
void tst_Catalogues::initTestCase()
{
    QVERIFY(m_work.isValid());
    const QDir top(QStringLiteral(SOURCE_DIR));
    QStringList arguments { QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
        QStringLiteral("-extensions"), QStringLiteral("cpp,h,ui,qml,js") };
    for (const QString &deliverable : top.entryList({ QStringLiteral("Zu*") }, QDir::Dirs | QDir::NoDotAndDotDot))
        arguments << top.filePath(deliverable);
    const QString extracted = m_work.filePath(QStringLiteral("sources.ts"));
    arguments << QStringLiteral("-ts") << extracted;
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lupdate.start(QStringLiteral(LUPDATE_PROGRAM), arguments);
    QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
    QCOMPARE(lupdate.exitCode(), 0);
    QString error;
    m_sourceTexts = readAllMessages(extracted, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(m_sourceTexts.size() > 100);
}

void tst_Catalogues::everySourceTextTranslated_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << "zh_CN";
    QTest::newRow("English") << "en_US";
    QTest::newRow("Japanese") << "ja_JP";
}

void tst_Catalogues::everySourceTextTranslated()
{
    QFETCH(QString, language);
    QString error;
    const QList<Message> catalogue = readCatalogue(
        QStringLiteral(SOURCE_DIR "/ZuRemoteMain/translations/ZuRemoteClass_") + language + QStringLiteral(".ts"),
        &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList missing = untranslated(m_sourceTexts, catalogue);
    QVERIFY2(missing.isEmpty(),
        qPrintable(
            QString::number(missing.size()) + QStringLiteral(" untranslated:\n") + missing.join(QLatin1Char('\n'))));
}

void tst_Catalogues::unfinishedIsUntranslated_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("counts");
    QTest::newRow("finished") << "<source>Continue</source><translation>Weiter</translation>" << true;
    QTest::newRow("unfinished") << "<source>Continue</source><translation type=\"unfinished\">Weiter</translation>"
                                << false;
    QTest::newRow("empty") << "<source>Continue</source><translation></translation>" << false;
    QTest::newRow("vanished") << "<source>Continue</source><translation type=\"vanished\">Weiter</translation>"
                              << false;
    QTest::newRow("under another disambiguation")
        << "<source>Continue</source><comment>button</comment><translation>Weiter</translation>" << false;
}

// The check reads the catalogue's own source form: a fixture with one message shows which states count.
void tst_Catalogues::unfinishedIsUntranslated()
{
    QFETCH(QString, message);
    QFETCH(bool, counts);
    QFile fixture(m_work.filePath(QStringLiteral("fixture.ts")));
    QVERIFY(fixture.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fixture.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\">"
                                 "<context><name>ZuCourseEndDialog</name><message>%1</message></context></TS>")
                      .arg(message)
                      .toUtf8());
    fixture.close();
    QString error;
    const QList<Message> catalogue = readCatalogue(fixture.fileName(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const Message source { QStringLiteral("ZuCourseEndDialog"), QStringLiteral("Continue"), QString(), QString() };
    QCOMPARE(untranslated({ source }, catalogue).isEmpty(), counts);
}

void tst_Catalogues::noChineseOrKeyShown_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en_US";
    QTest::newRow("Japanese") << "ja_JP";
}

// English and Japanese never show a Chinese source or a key.
void tst_Catalogues::noChineseOrKeyShown()
{
    QFETCH(QString, language);
    const QString dir = QStringLiteral(SOURCE_DIR "/ZuRemoteMain/translations/ZuRemoteClass_");
    QString error;
    const QList<Message> catalogue = readCatalogue(dir + language + QStringLiteral(".ts"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<Message> chinese = readCatalogue(dir + QStringLiteral("zh_CN.ts"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList faults = shownAsWritten(m_sourceTexts, catalogue, chinese, language == QLatin1String("en_US"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_Catalogues::chineseOrKeyRule_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation"); // empty: none
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("fault");
    const QString link = QString::fromUtf8("链接");
    QTest::newRow("Chinese source in English") << link << "Link" << true << false;
    QTest::newRow("Chinese source kept") << link << link << false << true;
    QTest::newRow("Chinese source untranslated") << link << QString() << false << true;
    QTest::newRow("Chinese source as the Chinese text")
        << QString::fromUtf8("确认将该成员移出课堂？") << QString::fromUtf8("确认将该成员移出房间？") << false << true;
    QTest::newRow("Chinese source in Japanese") << link << QString::fromUtf8("リンク") << false << false;
    QTest::newRow("Japanese written as the Chinese source")
        << QString::fromUtf8("保存") << QString::fromUtf8("保存") << false << false;
    QTest::newRow("Chinese word in English") << QString::fromUtf8("保存") << QString::fromUtf8("保存") << true << true;
    QTest::newRow("key kept") << "single_choice" << "single_choice" << false << true;
    QTest::newRow("CamelCase key untranslated") << "PrepareLessons" << QString() << false << true;
    QTest::newRow("key translated") << "single_choice" << "Single choice" << false << false;
    QTest::newRow("English sentence untranslated") << "Loading" << QString() << false << false;
    QTest::newRow("Chinese translation in English") << "Pen" << QString::fromUtf8("笔") << true << true;
}

// The rule itself, on one message against a Chinese catalogue that renders every source as "移出房间".
void tst_Catalogues::chineseOrKeyRule()
{
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(bool, english);
    QFETCH(bool, fault);
    const Message message { QStringLiteral("ZuKickedRoomDlg"), source, QString(), QString() };
    QList<Message> catalogue;
    if (!translation.isEmpty())
        catalogue << Message { message.context, source, translation, QString() };
    const QList<Message> chinese { Message { message.context, source,
        source.startsWith(QString::fromUtf8("确认")) ? QString::fromUtf8("确认将该成员移出房间？") : source, QString() } };
    QCOMPARE(!shownAsWritten({ message }, catalogue, chinese, english).isEmpty(), fault);
}

// Japanese shows Japanese: a translation copied from the English catalogue is no translation.
void tst_Catalogues::noEnglishInJapanese()
{
    QString error;
    const QList<Message> japanese = readCatalogue(
        QStringLiteral(SOURCE_DIR "/ZuRemoteMain/translations/ZuRemoteClass_ja_JP.ts"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList faults = englishShownInJapanese(m_sourceTexts, japanese);
    QVERIFY2(faults.isEmpty(),
        qPrintable(QString::number(faults.size()) + QStringLiteral(" in English:\n") + faults.join(QLatin1Char('\n'))));
}

void tst_Catalogues::englishInJapaneseRule_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("fault");
    QTest::newRow("the English text") << "Enter Room" << true;
    QTest::newRow("an older English wording") << "Members are on stage after joining meeting" << true;
    QTest::newRow("English with a placeholder") << "Retry in %1s" << true;
    QTest::newRow("Japanese") << QString::fromUtf8("入室") << false;
    QTest::newRow("Japanese around a name") << QString::fromUtf8("Zu Remoteアプリでスキャンしてログイン") << false;
    QTest::newRow("the standard button") << "OK" << false;
    QTest::newRow("a brand name") << "Merovan Edu Cloud" << false;
    QTest::newRow("a unit") << "fps" << false;
    QTest::newRow("a number") << "12" << false;
    QTest::newRow("a placeholder alone") << "%1" << false;
}

void tst_Catalogues::englishInJapaneseRule()
{
    QFETCH(QString, translation);
    QFETCH(bool, fault);
    const Message source { QStringLiteral("ZuRoomSetting"), QStringLiteral("In the classroom"), QString(), QString() };
    const Message japanese { source.context, source.source, translation, QString() };
    QCOMPARE(!englishShownInJapanese({ source }, { japanese }).isEmpty(), fault);
}

void tst_Catalogues::pluginChineseTextsInTheProgram_data()
{
    QTest::addColumn<QString>("path");
    // Each deliverable's folder at the top of the tree (the build trees beside them are skipped).
    const QDir top(QStringLiteral(SOURCE_DIR));
    int rows = 0;
    for (const QString &deliverable : top.entryList({ QStringLiteral("Zu*") }, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (deliverable == QLatin1String("ZuRemoteMain"))
            continue;
        QDirIterator files(top.filePath(deliverable), { QStringLiteral("*_CN.ts"), QStringLiteral("*zh-CN.ts") },
            QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (kSelfInstalled.contains(files.fileName()))
                continue;
            QTest::newRow(qPrintable(top.relativeFilePath(path))) << path;
            ++rows;
        }
    }
    QVERIFY(rows > 0);
}

void tst_Catalogues::pluginChineseTextsInTheProgram()
{
    QFETCH(QString, path);
    QTranslator program;
    QVERIFY(program.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm")));
    QString error;
    const QList<Message> messages = readCatalogue(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList missing;
    for (const Message &m : messages) {
        const QString shown = program.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData());
        if (shown != m.translation)
            missing << QStringLiteral("%1 \"%2\": \"%3\" (wants \"%4\")").arg(m.context, m.source, shown, m.translation);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void tst_Catalogues::programTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hall navigation") << "zh_CN" << "ZuCourseImpl" << "Course" << QString::fromUtf8("课程");
    QTest::newRow("room menu") << "zh_CN" << "ZuMainControllerPrivate" << "Quit" << QString::fromUtf8("退出课堂");
    QTest::newRow("layout entry") << "zh_CN" << "ZuVideoLayoutImpl" << "layout" << QString::fromUtf8("布局");
    QTest::newRow("reconnecting en") << "en_US" << "RoomSession" << "The broken line is being reconnected"
                                     << "Reconnecting";
    QTest::newRow("class end en") << "en_US" << "RoomSession" << "Quit the course(%1s)" << "Exit(%1s)";
    QTest::newRow("reconnecting ja") << "ja_JP" << "RoomSession" << "The broken line is being reconnected"
                                     << QString::fromUtf8("再接続しています");
    QTest::newRow("course end ja") << "ja_JP" << "ZuCourseEndDialog" << "Continue" << QString::fromUtf8("続ける");
    QTest::newRow("course end en") << "en_US" << "ZuCourseEndDialog" << "Ended(%1s)" << "Ended(%1s)";
    // One row of each table of Japanese texts the room and login plug-ins name.
    QTest::newRow("login failure ja") << "ja_JP" << "HttpSession" << "Captcha retrieval failed"
                                      << QString::fromUtf8("認証コードを取得できませんでした");
    QTest::newRow("member notice ja") << "ja_JP" << "ZuMemberControl" << " enter course"
                                      << QString::fromUtf8(" 部屋に入る");
    QTest::newRow("member heading ja") << "ja_JP" << "ZuMemberWidget" << QString::fromUtf8("互动授权")
                                       << QString::fromUtf8("操作許可");
    QTest::newRow("removal ja") << "ja_JP" << "ZuKickedRoomDlg" << QString::fromUtf8("允许再次加入")
                                << QString::fromUtf8("再参加を許可する");
    QTest::newRow("member button ja") << "ja_JP" << "ZuMemberImpl" << "Hand" << QString::fromUtf8("挙手");
    QTest::newRow("member list heading ja") << "ja_JP" << "ZuMemberWidget" << QString::fromUtf8("成员")
                                            << QString::fromUtf8("メンバー");
    QTest::newRow("removal heading ja") << "ja_JP" << "ZuMemberWidget" << "Kick" << QString::fromUtf8("強制退室");
    QTest::newRow("removal column ja") << "ja_JP" << "ZuMemberWidget" << QString::fromUtf8("移出")
                                       << QString::fromUtf8("強制退室");
    QTest::newRow("raised hands en") << "en_US" << "ZuMemberWidget" << QString::fromUtf8("举手") << "Hands up";
    QTest::newRow("hand button en") << "en_US" << "ZuMemberImpl" << "Hand" << "Raise hand";
    QTest::newRow("calendar year ja") << "ja_JP" << "LfRemoteCalendar" << "Year" << QString::fromUtf8("年");
    QTest::newRow("calendar month ja") << "ja_JP" << "LfRemoteCalendar" << "Month" << QString::fromUtf8("月");
    QTest::newRow("date picker year ja") << "ja_JP" << "LfPopupCalendar" << "Year" << QString::fromUtf8("年");
    QTest::newRow("date picker month ja") << "ja_JP" << "LfPopupCalendar" << "Month" << QString::fromUtf8("月");

    QTest::newRow("board tool ja") << "ja_JP" << "ZuBoardWidgetImpl" << "banshujietu"
                                   << QString::fromUtf8("板書のスクリーンショット");
    QTest::newRow("board page ja") << "ja_JP" << "ZuBoardWidget" << "page" << QString::fromUtf8("ページ番号");
    QTest::newRow("desktop share ja") << "ja_JP" << "ZuDesktopShareImpl" << "%1 Be Sharing,Please Wait."
                                      << QString::fromUtf8("%1は共有中です。他のメンバーが共有を終了するまで待ってください。");
    QTest::newRow("share sound ja") << "ja_JP" << "ZuMenuPopWidget" << "Share computer sound at the same time"
                                    << QString::fromUtf8("コンピュータの音を共有する");
    QTest::newRow("recorder ja") << "ja_JP" << "ZuScreencapImpl" << "Recording" << QString::fromUtf8("録画");
    QTest::newRow("recorder missing ja") << "ja_JP" << "ZuScreencap" << "Please install the micro lesson software and use it"
                                         << QString::fromUtf8("マイクロレッスンソフトをインストールしてからご利用ください");
    QTest::newRow("share page ja") << "ja_JP" << "UrlPush" << QString::fromUtf8("创建链接")
                                   << QString::fromUtf8("リンク作成");
    // The course pages as a user reads them.
    QTest::newRow("join hint en") << "en_US" << "ZuCourseJoin" << "CourseID" << "Course ID";
    QTest::newRow("join hint zh") << "zh_CN" << "ZuCourseJoin" << "CourseID" << QString::fromUtf8("课程号");
    QTest::newRow("join hint ja") << "ja_JP" << "ZuCourseJoin" << "CourseID" << QString::fromUtf8("コースID");
    QTest::newRow("join title en") << "en_US" << "ZuCourseJoin" << "Course Join" << "Join course";
    QTest::newRow("join title ja") << "ja_JP" << "ZuCourseJoin" << "Course Join" << QString::fromUtf8("コース参加");
    QTest::newRow("calendar title en") << "en_US" << "LfRemoteCalendar" << "%1%2%3%4" << "%3 %1%2%4";
    QTest::newRow("date picker title en") << "en_US" << "LfPopupCalendar" << "%1%2%3%4" << "%3 %1%2%4";
    QTest::newRow("empty day en") << "en_US" << "ZuCourseCalendar" << "No course" << "No courses";
    QTest::newRow("series progress en") << "en_US" << "ZuCourseListSeries" << "Course Progress" << "Course progress";
    // The presenter's menu beside Edit: what it cancels is the course, not the menu.
    QTest::newRow("course menu cancel en") << "en_US" << "ZuCourseListTemporary" << "Cancel" << "Cancel course";
    QTest::newRow("course menu cancel ja") << "ja_JP" << "ZuCourseListTemporary" << "Cancel"
                                           << QString::fromUtf8("コース取消");
    // English read as a user reads it: what the button does, what the figure is, a sentence that ends.
    QTest::newRow("random pick invite en") << "en_US" << "ZuRandomWidget" << "Up" << "Invite to stage";
    QTest::newRow("quiz correct answer en") << "en_US" << "QuestionSubmissionDetailsWidget"
                                            << QString::fromUtf8("正确答案：") << "Correct answer:";
    QTest::newRow("quiz correct rate en") << "en_US" << "QuestionSubmissionDetailsWidget"
                                          << QString::fromUtf8("正确率：") << "Accuracy:";
    QTest::newRow("course number en") << "en_US" << "ZuRoomInfoWidget" << "CourseID:%1" << "Course ID: %1";
    // Where the room's and account pages' own English is given, it is shown as given.
    QTest::newRow("room notice button en") << "en_US" << "RoomSession" << "Know" << "I see";
    QTest::newRow("class over en") << "en_US" << "RoomSession" << "The course is over" << "Ended";
    QTest::newRow("log-out question en") << "en_US" << "ZuPersonalCenter" << "Are you sure to quit?"
                                         << "Are you sure to quit?";
    QTest::newRow("phone password en") << "en_US" << "ZuModifiedPhone1" << "Password error" << "Password error";
    QTest::newRow("phone taken en") << "en_US" << "ZuModifiedPhone2" << "The phone number has been registered"
                                    << "Phone is used";
    // The folder follows the sentence: a space keeps them apart.
    QTest::newRow("board saved en") << "en_US" << "ZuBoardWidgetImpl" << "banshu save success" << "Saved to ";
    QTest::newRow("recorder missing en") << "en_US" << "ZuScreencap"
                                         << "Please install the micro lesson software and use it"
                                         << "Please install the micro lesson software first";
}

void tst_Catalogues::programTexts()
{
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, shown);
    QTranslator program;
    QVERIFY(program.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_") + language + QStringLiteral(".qm")));
    QCOMPARE(program.translate(context.toUtf8().constData(), source.toUtf8().constData()), shown);
}

void tst_Catalogues::courseDialogsSwitchesAlike_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("source");
    for (const char *language : { "zh_CN", "en_US", "ja_JP" }) {
        for (const char *source : { "Members join the class automatically", "Members join the course automatically mute",
                 "SwitchOpen", "SwitchClose" })
            QTest::addRow("%s %s", language, source) << language << source;
    }
}

// The create and the edit dialog show one form: its switches read alike in both.
void tst_Catalogues::courseDialogsSwitchesAlike()
{
    QFETCH(QString, language);
    QFETCH(QString, source);
    QTranslator program;
    QVERIFY(program.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_") + language + QStringLiteral(".qm")));
    const QByteArray text = source.toUtf8();
    const QString create = program.translate("ZuCourseAdd", text.constData());
    QVERIFY(!create.isEmpty());
    QCOMPARE(program.translate("ZuCourseEdit", text.constData()), create);
}

QTEST_GUILESS_MAIN(tst_Catalogues)
#include "tst_catalogues.moc"
