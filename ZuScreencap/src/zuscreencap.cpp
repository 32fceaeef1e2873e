/*
 * Finds a running recorder, raises its window and starts the program with the login on its
 * standard input. Both start signals end in launch, signalStartVKLogin with empty strings and so
 * without input. bringToFront remembers the window between calls, and a failed launch is told to
 * the user in a pop-up, not to the caller.
 */
#include "zuscreencap.h"

#include "detachedstart.h"
#include "processlist.h"
#include "recorderwindow.h"
#include "zufailurepopup.h"

#include "coption.h"
#include "zuroommaincontrol.h"
#include "zuuihelper.h"

#include <QDebug>
#include <QFileInfo>

const QString ZuScreencap::kProcessName = QStringLiteral("Lessonreel.exe");
const QString ZuScreencap::kWindowTitle = QStringLiteral("澄岭微课");

namespace {
const QString kExe = QStringLiteral(".exe");
} // namespace

ZuScreencap::ZuScreencap(QWidget *parent)
    : QWidget(parent)
{
    connect(this, &ZuScreencap::signalStartVK, this, &ZuScreencap::launch);
    connect(this, &ZuScreencap::signalStartVKLogin, this, [this] { launch(QString(), QString()); });
}

ZuScreencap::~ZuScreencap() = default;

qint64 ZuScreencap::isRunning(const QString &processName)
{
    // "Lessonreel.exe" is looked up as "Lessonreel"; a name without the suffix is used as it is.
    const QString name = processName.endsWith(kExe) ? processName.chopped(kExe.size()) : processName;
    qint64 pid = 0;
    for (const ProcessEntry &process : listProcesses()) {
        // Taking the highest id makes the result independent of the list's order.
        if (process.name == name)
            pid = std::max(pid, process.pid);
    }
    return pid;
}

// A minimised window is only activated; any other known window is asked to stay above the rest. A
// search that finds nothing leaves the remembered id in use.
void ZuScreencap::bringToFront()
{
    if (const quint32 found = recorderwindow::find(kWindowTitle))
        m_recorderWindow = found;
    if (m_recorderWindow && recorderwindow::isMinimised(m_recorderWindow)) {
        recorderwindow::activate(m_recorderWindow);
        return;
    }
    if (const quint32 found = recorderwindow::find(kWindowTitle))
        m_recorderWindow = found;
    if (m_recorderWindow)
        recorderwindow::keepAbove(m_recorderWindow);
}

// The pop-up has no parent (a top-level window); it shows over the middle of the room window.
void ZuScreencap::popUp(const QString &text)
{
    auto *popup = new ZuFailurePopup;
    // Comes before the centring because it settles the note's final size; the note deletes itself,
    // so no pointer is kept.
    popup->showMessage(text);
    ZuUIHelper::centreOn(popup, ZuRoomMainControl::getInstance()->roomMainWidget());
}

// User "ann" with password "pw" sends "ann\npw\n"; if either is empty the recorder meets the end
// of its input at once.
void ZuScreencap::launch(const QString &user, const QString &passwd)
{
    const QString path = COption(getSettingFile()).getOption(QStringLiteral("Record"), QStringLiteral("recorderPath"), QString()).toString();
    const QFileInfo program(path);
    if (path.isEmpty() || !program.isAbsolute() || !program.isFile()) {
        popUp(tr("Please install the micro lesson software and use it"));
        return;
    }
    // Both or nothing, as two lines; the secret stays out of argv, the environment and the log.
    const QByteArray input = !user.isEmpty() && !passwd.isEmpty() ? user.toUtf8() + '\n' + passwd.toUtf8() + '\n'
                                                                 : QByteArray();
    QString error;
    // Input above kMaxInputBytes is refused here too and ends in the same pop-up as a failed
    // start.
    if (!startDetachedWithInput(program.absoluteFilePath(), input, &error)) {
        qWarning() << "the recorder did not start:" << program.absoluteFilePath() << error;
        popUp(tr("Software startup failed"));
        return;
    }
    qInfo() << "recorder started:" << program.absoluteFilePath();
}
