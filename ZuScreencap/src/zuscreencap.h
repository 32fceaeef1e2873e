#pragma once
// The recorder launcher (a widget that is never shown): finds a running recorder by its executable's
// file name in /proc, brings its window to the front through the window manager, and starts the
// recorder from the setting [Record] "recorderPath" with the login name and password as two lines on its
// standard input (never on its command line or in its environment). GUI thread.
#include <QWidget>

class ZuScreencap : public QWidget
{
    Q_OBJECT
public:
    static const QString kProcessName; // "Lessonreel.exe"
    static const QString kWindowTitle;

    explicit ZuScreencap(QWidget *parent = nullptr);
    ~ZuScreencap() override;

    // The process id of the last process in /proc (by rising id) whose executable's file name is
    // processName less ".exe", exactly, case included; 0 when none.
    qint64 isRunning(const QString &processName);
    void bringToFront();
    void launch(const QString &user, const QString &passwd);

signals:
    void signalStartVK(QString user, QString passwd);
    void signalStartVKLogin();

private:
    void popUp(const QString &text);

    quint32 m_recorderWindow = 0; // the window last found; kept when a later search finds none
};
