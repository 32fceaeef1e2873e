/*
 * Turns file names, ids and sizes into local paths, icons and display text. The folder getters
 * build on one standard location and read the user's property afresh on each call, so their paths
 * follow a change of user. File kinds are judged by the suffix alone, against constant lists
 * shared by the icon table and the yes/no tests. For paths, joinInFolder accepts just those names
 * that safeFileName would return unchanged, so a raw name has to be reduced first.
 */
#include "ccloudutil.h"
#include "zuappproperties.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace {

// Built once when the library is loaded; compared without regard to case.
const QStringList kWord { QStringLiteral("docx"), QStringLiteral("doc") };
const QStringList kPdf { QStringLiteral("PDF"), QStringLiteral("pdf") };
const QStringList kPresentation { QStringLiteral("pptx"), QStringLiteral("ppt") };
const QStringList kSpreadsheet { QStringLiteral("xlsx"), QStringLiteral("xls") };
const QStringList kPicture { QStringLiteral("PSD"), QStringLiteral("psd"), QStringLiteral("SVG"), QStringLiteral("svg"),
    QStringLiteral("JPEG"), QStringLiteral("jpeg"), QStringLiteral("BMP"), QStringLiteral("bmp"), QStringLiteral("RAW"),
    QStringLiteral("raw"), QStringLiteral("GIF"), QStringLiteral("gif"), QStringLiteral("JPG"), QStringLiteral("jpg"),
    QStringLiteral("PNG"), QStringLiteral("png") };
const QStringList kVideo { QStringLiteral("FLV"), QStringLiteral("flv"), QStringLiteral("MKV"), QStringLiteral("mkv"),
    QStringLiteral("3PG"), QStringLiteral("3pg"), QStringLiteral("MP4"), QStringLiteral("mp4"), QStringLiteral("AVI"),
    QStringLiteral("avi"), QStringLiteral("WMV"), QStringLiteral("wmv"), QStringLiteral("RMVB"), QStringLiteral("rmvb"),
    QStringLiteral("RM"), QStringLiteral("rm") };
const QStringList kAudio { QStringLiteral("AAC"), QStringLiteral("aac"), QStringLiteral("FLAC"), QStringLiteral("flac"),
    QStringLiteral("APE"), QStringLiteral("ape"), QStringLiteral("OGG"), QStringLiteral("ogg"), QStringLiteral("CDA"),
    QStringLiteral("cda"), QStringLiteral("MIDI"), QStringLiteral("midi"), QStringLiteral("RA"), QStringLiteral("ra"),
    QStringLiteral("WMA"), QStringLiteral("wma"), QStringLiteral("MP3"), QStringLiteral("mp3"), QStringLiteral("WAV"),
    QStringLiteral("wav") };
const QStringList kText { QStringLiteral("TXT"), QStringLiteral("txt") };
const QStringList kArchive { QStringLiteral("ZIP"), QStringLiteral("zip"), QStringLiteral("Z"), QStringLiteral("z"),
    QStringLiteral("ISO"), QStringLiteral("iso"), QStringLiteral("JAR"), QStringLiteral("jar"), QStringLiteral("BZ2"),
    QStringLiteral("bz2"), QStringLiteral("UUE"), QStringLiteral("uue"), QStringLiteral("GZIP"), QStringLiteral("gzip"),
    QStringLiteral("TAR"), QStringLiteral("tar"), QStringLiteral("7-ZIP"), QStringLiteral("7-zip"), QStringLiteral("ACE"),
    QStringLiteral("ace"), QStringLiteral("LZH"), QStringLiteral("lzh"), QStringLiteral("ARJ"), QStringLiteral("arj"),
    QStringLiteral("CAB"), QStringLiteral("cab"), QStringLiteral("RAR"), QStringLiteral("rar") };
const QStringList kCourseFile { QStringLiteral("zuba") };

// The last piece after splitting at every "." (empty pieces kept).
QString suffixOf(const QString &name)
{
    // Without a dot lastIndexOf gives -1, so mid(0) returns the whole name and a file called "pdf"
    // counts as a PDF. "a.tar.gz" gives "gz", and a trailing dot gives an empty suffix, which is
    // in no list.
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
}

bool inList(const QStringList &list, const QString &name)
{
    return list.contains(suffixOf(name), Qt::CaseInsensitive);
}

QString dataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString userSegment()
{
    // Before the application object exists the segment is empty, just as for an unset property.
    return qApp ? qApp->property(ZuAppProperty::kUserId).toString() : QString();
}

QString madePath(const QString &path)
{
    QDir dir(path);
    // mkpath also makes missing parents, so the folder getters can be called in any order.
    if (!dir.exists())
        dir.mkpath(path);
    return path;
}

QString userPath(const char *leaf)
{
    return madePath(dataLocation() + QStringLiteral("/cloudCache/") + userSegment() + QLatin1Char('/')
                    + QLatin1String(leaf));
}

} // namespace

CCloudUtil::CCloudUtil() = default;

CCloudUtil &CCloudUtil::getInstance()
{
    static CCloudUtil instance;
    return instance;
}

CCloudUtil &CCloudUtil::operator=(const CCloudUtil &)
{
    // Nothing is copied because the class has no data members.
    return *this;
}

QString CCloudUtil::getCachePath()
{
    return dataLocation() + QStringLiteral("/cloudCache");
}

void CCloudUtil::initCachePath()
{
    madePath(getCachePath());
}

QString CCloudUtil::getDBPath()
{
    return madePath(dataLocation() + QStringLiteral("/bdb"));
}

QString CCloudUtil::getFileCachePath()
{
    return madePath(getCachePath() + QStringLiteral("/fileCache"));
}

QString CCloudUtil::getDownloadPath()
{
    return userPath("downloadCache");
}

QString CCloudUtil::getHistoryPath()
{
    return userPath("historyCache");
}

QString CCloudUtil::getUploadPath()
{
    return userPath("uploadCache");
}

QString CCloudUtil::getFileIcon(const QString &name)
{
    struct Kind
    {
        const QStringList *list;
        const char *icon;
    };
    static const Kind kinds[] = {
        { &kWord, "qrc:/image/icon/word.svg" },       { &kPdf, "qrc:/image/icon/pdf.svg" },
        { &kPresentation, "qrc:/image/icon/ppt.svg" }, { &kSpreadsheet, "qrc:/image/icon/excel.svg" },
        { &kPicture, "qrc:/image/icon/image.svg" },    { &kVideo, "qrc:/image/icon/video.svg" },
        { &kAudio, "qrc:/image/icon/audio.svg" },      { &kText, "qrc:/image/icon/txt.svg" },
        { &kArchive, "qrc:/image/icon/zip.svg" },      { &kCourseFile, "qrc:/image/icon/zuba.svg" },
    };
    // The first row whose list holds the suffix wins. No suffix stands in two lists, so the row
    // order matters only once one is added twice.
    for (const Kind &kind : kinds) {
        if (inList(*kind.list, name))
            return QLatin1String(kind.icon);
    }
    return QStringLiteral("qrc:/image/icon/unknown.svg");
}

// The limits are exclusive, so an exact power stays in the smaller unit: 1024 gives "1024B",
// 1048576 gives "1024K" and 1073741824 gives "1024.0M". K is cut down by integer division, so 1536
// gives "1K", while M and G keep one decimal, so 1572864 gives "1.5M". Negative sizes fall through
// to bytes.
QString CCloudUtil::getFileSize(qint64 size)
{
    // Single precision, as the size texts are defined; double could round a few sizes differently.
    if (size > 1073741824)
        return QString::asprintf("%.1fG", double(float(size) * std::ldexp(1.0f, -30)));
    if (size > 1048576)
        return QString::asprintf("%.1fM", double(float(size) * std::ldexp(1.0f, -20)));
    if (size > 1024)
        return QString::number(size / 1024) + QLatin1Char('K');
    return QStringLiteral("%1B").arg(size);
}

bool CCloudUtil::isAV(const QString &name)
{
    return inList(kAudio, name) || inList(kVideo, name);
}

// Plain text is not counted as a document here; isTxt reports it separately.
bool CCloudUtil::isDocument(const QString &name)
{
    return inList(kWord, name) || inList(kSpreadsheet, name) || inList(kPdf, name) || inList(kPresentation, name);
}

bool CCloudUtil::isPixmap(const QString &name)
{
    return inList(kPicture, name);
}

bool CCloudUtil::isTxt(const QString &name)
{
    return inList(kText, name);
}

// Characters are replaced one for one, so "../a:b" becomes ".._a_b", a single path component of
// the same length. Different names can end up equal, as "a/b" and "a:b" do, so the result is not a
// unique key.
QString CCloudUtil::safeFileName(const QString &name)
{
    QString reduced = name;
    for (QChar &c : reduced) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    if (reduced.isEmpty() || reduced == QLatin1String(".") || reduced == QLatin1String(".."))
        return QString();
    return reduced;
}

bool CCloudUtil::isMd5Text(const QString &text)
{
    if (text.size() != 32)
        return false;
    for (QChar c : text) {
        // Explicit ASCII ranges keep out the digits of other scripts, which QChar::isDigit would
        // accept.
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// Hashing, unlike replacing characters, keeps ids such as "a/b" and "a:b" apart: each becomes its
// own 32 hex digits, while "user_7" stays readable.
QString CCloudUtil::safeIdName(const QString &id)
{
    if (id.isEmpty())
        return QString();
    for (QChar c : id) {
        const ushort u = c.unicode();
        const bool plain = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_'
                           || u == '-';
        if (!plain)
            return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5).toHex());
    }
    return id;
}

QString CCloudUtil::joinInFolder(const QString &folder, const QString &name)
{
    // Refuses "." and ".." as well as separators, since safeFileName changes them all. An empty
    // name gets past this test, because null and empty strings compare equal, and is stopped
    // below.
    if (folder.isEmpty() || safeFileName(name) != name)
        return QString();
    const QString base = QDir::cleanPath(folder);
    const QString joined = QDir::cleanPath(folder + QLatin1Char('/') + name);
    // The added slash keeps "/d/ab" from counting as inside "/d/a". The root needs its own case,
    // because base plus slash would be "//" while the joined path is "/x". With an empty name the
    // joined path equals base and fails both tests.
    if (!joined.startsWith(base + QLatin1Char('/')) && !(base == QLatin1String("/") && joined.size() > 1))
        return QString();
    return folder + QLatin1Char('/') + name;
}
