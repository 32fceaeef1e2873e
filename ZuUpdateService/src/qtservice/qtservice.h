#pragma once
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// A small service frame for systemd. Command line:
//   -e            run in the foreground (the unit's ExecStart); a socket systemd handed over is taken
//   -i [folder]   write "<name>.service" and "<name>.socket" (default folder /etc/systemd/system), make
//                 the writable folders, then enable and start the socket unit
//   -u [folder]   stop and disable the socket unit and the service, then remove both units
// systemctl is $ZU_SYSTEMCTL when set (tests), else "systemctl" from PATH.
//   -t, -p, -r    stop, pause, resume the running instance (SIGTERM, SIGUSR1, SIGUSR2)
// Messages go to standard error, where journald picks them up.
class QtServiceBase
{
public:
    enum StartupType { AutoStartup, ManualStartup };
    enum ServiceFlag { Default = 0x00, CanBeSuspended = 0x01 };

    QtServiceBase(int argc, char **argv, const QString &name);
    virtual ~QtServiceBase();

    QString serviceName() const { return m_name; }
    void setStartupType(StartupType type) { m_startupType = type; }
    void setServiceFlags(int flags) { m_flags = flags; }
    // The loopback port of the socket unit (default 32199).
    void setListenPort(quint16 port) { m_listenPort = port; }
    // The only folders the service may write besides /home (ProtectSystem=strict); -i makes them.
    void setWritablePaths(const QStringList &paths) { m_writablePaths = paths; }

    int exec();

    // The datagram socket systemd handed over (sd_listen_fds), -1 when none.
    static int handedOverSocket();
    // The unit texts -i writes, for the program at programPath.
    static QString serviceUnitText(
        const QString &name, const QString &programPath, StartupType type, const QStringList &writablePaths);
    static QString socketUnitText(const QString &name, quint16 port);

protected:
    virtual void start() = 0;
    virtual void stop() {}
    virtual void pause() {}
    virtual void resume() {}
    virtual void createApplication(int &argc, char **argv) = 0;
    virtual int executeApplication() = 0;

private:
    int runForeground();
    int install(const QString &folder);
    int uninstall(const QString &folder);
    int signalRunning(int signalNumber);
    bool systemctl(const QStringList &arguments);
    void handleSignal(int signalNumber);

    int m_argc;
    char **m_argv;
    QStringList m_arguments;
    QString m_name;
    StartupType m_startupType = ManualStartup;
    int m_flags = Default;
    quint16 m_listenPort = 32199;
    QStringList m_writablePaths;
};

template<typename Application>
class QtService : public QtServiceBase
{
public:
    QtService(int argc, char **argv, const QString &name)
        : QtServiceBase(argc, argv, name)
    {
    }
    ~QtService() override { delete m_app; }

protected:
    Application *application() const { return m_app; }
    void createApplication(int &argc, char **argv) override { m_app = new Application(argc, argv); }
    int executeApplication() override { return Application::exec(); }

private:
    Application *m_app = nullptr;
};
