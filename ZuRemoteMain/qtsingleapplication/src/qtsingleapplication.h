#pragma once
// The main program's application object: a widget application that knows whether another instance of
// its executable runs for this user and session, can send it a text, and reports the space key.
#include <QApplication>

class QtLocalPeer;

class QtSingleApplication : public QApplication
{
    Q_OBJECT
public:
    QtSingleApplication(int &argc, char **argv, bool gui = true);
    ~QtSingleApplication() override;

    bool otherInstanceRunning();
    void setActivationWindow(QWidget *window) { m_activationWindow = window; }
    QWidget *activationWindow() const { return m_activationWindow; }
    QtLocalPeer *peer() const { return m_peer; }

    bool notify(QObject *receiver, QEvent *event) override;

public slots:
    bool sendMessage(const QString &message, int timeout = 5000);
    void activateWindow();

signals:
    void messageReceived(const QString &message);
    void openUrl(const QString &url);
    void keyPressed(bool isPressed);

private:
    QtLocalPeer *m_peer = nullptr;
    QWidget *m_activationWindow = nullptr;
};
