/*
 * Gathers small helpers for copying files, making folders, formatting text, placing windows and
 * styling the application behind one lazily created object. They build on each other: the disk
 * size conversions divide the result of getDiskFree, mkFilePath goes through mkPath, and SetStyle
 * applies what getStyleString reads. Text passed through encode comes back through decode. The
 * Office and Windows queries answer false, and the key hooks do nothing.
 */
#include "chelper.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>
#include <QWidget>

CHelper *CHelper::instance()
{
    // Built on the first call and never deleted, so the pointer stays usable while other static
    // objects are torn down.
    static CHelper *const helper = new CHelper;
    return helper;
}

CHelper::CHelper(QObject *parent)
    : QObject(parent)
{
}

CHelper::~CHelper() = default;

// Waits by running the event loop, so timers, slots and input handlers run inside the call and may
// re-enter the caller. A slow handler can stretch the wait beyond ms.
void CHelper::mSleep(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer timer;
    timer.start();
    // processEvents returns once the queue is empty, long before ms may have passed; the loop
    // makes up the rest of the time.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

bool CHelper::isInstallOffice() { return false; }
bool CHelper::isInstallPPT() { return false; }
bool CHelper::isInstallWord() { return false; }
bool CHelper::isSystemWin10() { return false; }

// Binary units: 5368709120 free bytes divided by 2^30 give 5.0. An unknown path gives 0.0, since
// getDiskFree returns 0 for it.
double CHelper::getDiskFreeGb(const QString &path) { return double(getDiskFree(path)) / (1ull << 30); }
double CHelper::getDiskFreeMb(const QString &path) { return double(getDiskFree(path)) / (1ull << 20); }

QString CHelper::getAppDataPath() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

// Only read: the program folder always exists and is never made or written by the program.
QString CHelper::getBaseDataPath() { return QCoreApplication::applicationDirPath(); }

// Recurses into subfolders and stops at the first failure, leaving what was copied so far in
// place. Without coverFileIfExist, one file already present in the target makes the whole copy
// return false.
bool CHelper::copyDirectoryFiles(const QString &fromDir, const QString &toDir, bool coverFileIfExist)
{
    const QDir source(fromDir);
    QDir target(toDir);
    if (!target.exists() && !target.mkpath(target.absolutePath()))
        return false;
    const QFileInfoList entries = source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString to = target.filePath(entry.fileName());
        if (entry.isDir()) {
            if (!copyDirectoryFiles(entry.filePath(), to, coverFileIfExist))
                return false;
            continue;
        }
        // QFile::copy never overwrites, so an existing file has to go first.
        if (coverFileIfExist && target.exists(entry.fileName()))
            target.remove(entry.fileName());
        if (!QFile::copy(entry.filePath(), to))
            return false;
    }
    return true;
}

bool CHelper::copyFileToPath(QString sourceDir, QString toDir, bool coverFileIfExist)
{
    toDir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Both paths being equal must end here: with coverFileIfExist set, the removal below would
    // delete the source before it is copied.
    if (sourceDir == toDir)
        return true;
    if (!QFile::exists(sourceDir))
        return false;
    if (coverFileIfExist && QFile::exists(toDir))
        QFile::remove(toDir);
    return QFile::copy(sourceDir, toDir);
}

void CHelper::mkPath(const QString &path)
{
    if (!QDir(path).exists())
        QDir().mkpath(path);
}

// The last part counts as the file name and is not created: "/a/b/c.txt" makes "/a/b".
void CHelper::mkFilePath(const QString &filePath) { mkPath(QFileInfo(filePath).absolutePath()); }

void CHelper::FormInCenter(QWidget *widget)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!widget || !screen)
        return;
    // virtualSize covers all screens of the virtual desktop together. On a single 1920x1080
    // screen, an 800x600 widget moves to 560, 240.
    const QSize desktop = screen->virtualSize();
    widget->move(desktop.width() / 2 - widget->width() / 2, desktop.height() / 2 - widget->height() / 2);
}

bool CHelper::IsIP(QString ip)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\z"));
    return pattern.match(ip).hasMatch();
}

void CHelper::SetChinese(const QString &file)
{
    // The application object owns the translator, which must outlive this call to be used. Qt
    // searches the translator installed last first, so a later file takes precedence over earlier
    // ones.
    auto *translator = new QTranslator(QCoreApplication::instance());
    translator->load(file);
    QCoreApplication::installTranslator(translator);
}

void CHelper::SetStyle(const QString &file)
{
    // Without a QApplication nothing happens. An unreadable file yields an empty string, which
    // clears the current style sheet.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(getStyleString(file));
}

QString CHelper::getStyleString(const QString &file)
{
    QFile style(file);
    if (!style.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(style.readAll());
}

QString CHelper::updateText(const QString &text, int width, const QFont &font)
{
    // width is in pixels for the given font, not a character count.
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

QString CHelper::bytesToHuman(quint64 bytes)
{
    struct Unit
    {
        quint64 size;
        const char *name;
    };
    static const Unit units[]
        = { { 1ull << 40, "TB" }, { 1ull << 30, "GB" }, { 1ull << 20, "MB" }, { 1ull << 10, "KB" } };
    // Ordered from large to small, so the first match is the largest fitting unit: 1536 gives
    // "1.50KB", 1048576 gives "1.00MB", and 512 falls through to "512.0B".
    for (const Unit &unit : units) {
        if (bytes >= unit.size)
            return QString::number(double(bytes) / double(unit.size), 'f', 2) + QLatin1String(unit.name);
    }
    return QString::number(double(bytes), 'f', 1) + QLatin1Char('B');
}

// UTF-8 rather than Latin-1: Latin-1 turns every other letter into "?", so a Chinese name never came back.
QString CHelper::encode(const QString &text) { return QString::fromLatin1(text.toUtf8().toHex().toHex().toBase64()); }

// Undoes the steps of encode in reverse order. "A" becomes hex "41", then hex "3431", then Base64
// "MzQzMQ==", and comes back the same way.
QString CHelper::decode(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromHex(QByteArray::fromHex(QByteArray::fromBase64(text.toLatin1()))));
}

void CHelper::hookKeys() { }
void CHelper::unHookKeys() { }
void CHelper::SetUTF8Code() { }
