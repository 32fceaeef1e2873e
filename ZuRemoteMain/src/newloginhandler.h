#pragma once
// The running instance's side of the new-login message "<user>&*&*@@$#<password>": keeps the last pair
// as the restart credentials and, when the user differs from this instance's own "username", asks whether
// to sign in again with it. Accepted: leaves room and hall and ends the event loop with -10085.
// GUI thread only.
#include <QObject>
#include <QString>

class NewLoginHandler : public QObject
{
    Q_OBJECT
public:
    NewLoginHandler(QString *userName, QString *password, int *exitCode, QObject *parent = nullptr);

public slots:
    void onMessage(const QString &message);

private:
    QString *m_userName;
    QString *m_password;
    int *m_exitCode;
};
