#pragma once
// The X server's view of whole programs under test, through Debian's xdotool and ImageMagick's import:
// visible top-level windows with their geometry, real pointer clicks, screenshots of the root window.
// For tests on an X server of their own (PRIVATE_X), where no other test's windows or pointer interfere.
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace xdesktop {

// Runs a helper program to its end; true when it ended with 0.
inline bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

struct WindowBox
{
    QString id;
    QRect geometry;
};

// Visible top-level windows of the X server, with their geometry.
inline QList<WindowBox> visibleWindows()
{
    QList<WindowBox> boxes;
    QByteArray ids;
    run("xdotool", { "search", "--onlyvisible", "--name", "" }, &ids); // exits 1 when it finds none
    for (const QByteArray &id : ids.split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        QByteArray shell;
        if (!run("xdotool", { "getwindowgeometry", "--shell", QString::fromLatin1(id.trimmed()) }, &shell))
            continue;
        QMap<QByteArray, int> values;
        for (const QByteArray &line : shell.split('\n')) {
            const int equals = line.indexOf('=');
            if (equals > 0)
                values.insert(line.left(equals), line.mid(equals + 1).toInt());
        }
        boxes.append({ QString::fromLatin1(id.trimmed()),
            QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT")) });
    }
    return boxes;
}

// The first visible window of that size, or an invalid rectangle.
inline QRect windowOfSize(const QSize &size)
{
    for (const WindowBox &box : visibleWindows()) {
        if (box.geometry.size() == size)
            return box.geometry;
    }
    return QRect();
}

// The whole screen into path (its folder made as needed), read back.
inline QImage screenshot(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    run("import", { "-window", "root", path });
    return QImage(path);
}

inline bool click(const QPoint &point)
{
    return run("xdotool", { "mousemove", QString::number(point.x()), QString::number(point.y()), "click", "1" });
}

} // namespace xdesktop
