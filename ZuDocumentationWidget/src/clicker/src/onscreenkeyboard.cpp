/*
 * Runs the keyboard as a child QProcess, created once the program is first found and reused
 * afterwards; open does nothing while that process is starting or running.
 */
#include "onscreenkeyboard.h"

#include <QDebug>
#include <QProcess>
#include <QStandardPaths>

OnboardKeyboard::OnboardKeyboard(QObject *parent)
    : QObject(parent)
{
}

OnboardKeyboard::~OnboardKeyboard() { close(); }

void OnboardKeyboard::open()
{
    if (m_process && m_process->state() != QProcess::NotRunning)
        return;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("onboard"));
    if (program.isEmpty()) {
        qInfo() << "no on-screen keyboard installed";
        return;
    }
    if (!m_process)
        m_process = new QProcess(this);
    m_process->start(program, QStringList());
}

void OnboardKeyboard::close()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // Asks the process to end, kills it after 2 seconds and waits again; the calling thread blocks
    // meanwhile.
    m_process->terminate();
    if (!m_process->waitForFinished(2000))
        m_process->kill();
    m_process->waitForFinished(2000);
}
