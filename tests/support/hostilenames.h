#pragma once
// Names a member may give itself that look like markup, and the checks that a screen shows such a name as
// the text it is: a label draws it in plain text (or it holds nothing a rich-text renderer would take for
// markup), a tooltip's rendered text is the name, and no process opens the picture file an <img> names
// (watched with inotify, so room hosts in processes of their own are seen too). Linux only. GUI thread.
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QTextDocument>
#include <QUrl>

#include <sys/inotify.h>
#include <unistd.h>

namespace hostilenames {

constexpr qint64 kPictureBytes = 128 * 1024 * 1024;

// A real picture of kPictureBytes at path (a PNG followed by zeros, which the file system keeps sparse):
// a renderer that takes <img src=path> reads all of it.
inline bool makePicture(const QString &path)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    if (!image.save(path, "PNG"))
        return false;
    QFile file(path);
    return file.resize(kPictureBytes);
}

// Row names and names, built around the picture's path; the last one is 10,000 characters long.
inline QList<QPair<QString, QString>> names(const QString &picture)
{
    const QString image = QStringLiteral("<img src=%1>").arg(picture);
    return { { QStringLiteral("picture"), image + QStringLiteral("S") },
        { QStringLiteral("bold"), QStringLiteral("<b>bold</b>") },
        { QStringLiteral("link"),
            QStringLiteral("<a href=\"%1\">link</a>").arg(QUrl::fromLocalFile(picture).toString()) },
        { QStringLiteral("entities"), QStringLiteral("&lt;img src=x&gt; &amp; &#60;i&#62;") },
        { QStringLiteral("10,000 characters"), image + QString(10000 - image.size(), QLatin1Char('W')) } };
}

// Opens and reads of one file by any process since the watch began.
class FileOpens
{
public:
    explicit FileOpens(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FileOpens()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileOpens(const FileOpens &) = delete;
    FileOpens &operator=(const FileOpens &) = delete;

    bool isValid() const { return m_watch >= 0; }

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return m_count;
            for (const char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->mask & (IN_OPEN | IN_ACCESS))
                    ++m_count;
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    int m_fd = -1;
    int m_watch = -1;
    int m_count = 0;
};

inline QString shortly(const QString &text)
{
    return text.size() > 60 ? text.left(60) + QStringLiteral("...(%1 characters)").arg(text.size()) : text;
}

// Whether a label hands its text to the rich-text renderer.
inline bool drawsMarkup(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Empty when the label shows shown as its text; else what is wrong.
inline QString shownAsText(const QLabel *label, const QString &where, const QString &shown)
{
    if (!label)
        return QStringLiteral("%1: no label shows \"%2\"").arg(where, shortly(shown));
    if (drawsMarkup(label))
        return QStringLiteral("%1: \"%2\" is drawn as markup").arg(where, shortly(label->text()));
    if (label->text() != shown)
        return QStringLiteral("%1: shows \"%2\" for \"%3\"").arg(where, shortly(label->text()), shortly(shown));
    return QString();
}

// The text a tooltip shows, as Qt renders it (a tooltip has no text format: markup is detected).
inline QString tipText(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Whether shown is name whole or name cut at its end with "…".
inline bool wholeOrElided(const QString &shown, const QString &name)
{
    return shown == name || (shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)));
}

// Empty when a name label shows name whole, or cut with the whole name as its tooltip, all as text.
inline QString nameAsText(const QLabel *label, const QString &where, const QString &name)
{
    if (!label)
        return QStringLiteral("%1: no label shows \"%2\"").arg(where, shortly(name));
    if (drawsMarkup(label))
        return QStringLiteral("%1: \"%2\" is drawn as markup").arg(where, shortly(label->text()));
    if (!wholeOrElided(label->text(), name))
        return QStringLiteral("%1: shows \"%2\" for \"%3\"").arg(where, shortly(label->text()), shortly(name));
    if (label->text() != name && tipText(label->toolTip()) != name)
        return QStringLiteral("%1: the tooltip shows \"%2\" for \"%3\"")
            .arg(where, shortly(tipText(label->toolTip())), shortly(name));
    return QString();
}

// The process's peak resident size in bytes (VmHWM), and a restart of that peak from the present size.
inline qint64 peakBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^VmHWM:\\s*(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : -1;
}

inline bool restartPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace hostilenames
