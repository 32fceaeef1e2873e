#pragma once
// An X server of a test's own at a given screen size (Debian's Xvfb on a free display), for programs
// that need a screen of that size; ended with its owner.
#include <QProcess>
#include <QSize>
#include <QString>

class XServer
{
public:
    ~XServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Starts Xvfb on a free display; it writes the display number once it accepts clients. Without
    // -noreset the server would drop the root's properties when xprop disconnects.
    bool start(const QSize &size)
    {
        m_process.start(QStringLiteral("Xvfb"),
            { "-displayfd", "1", "-noreset", "-screen", "0",
                QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), "-nolisten", "tcp" });
        QByteArray printed;
        while (!printed.contains('\n')) {
            if (!m_process.waitForReadyRead(20000))
                return false;
            printed += m_process.readAllStandardOutput();
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(printed.trimmed());
        return true;
    }

    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};
