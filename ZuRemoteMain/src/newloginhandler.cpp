/*
 * Takes one text message, splits it into a user name and a password, stores both through pointers
 * owned by the caller, and decides whether the running client has to change to that account. The
 * pair is stored before the question is asked, so it stays stored when the user declines. On
 * acceptance the room is left before the hall, and the exit code is written before the event loop
 * is told to end with the same value.
 */
#include "newloginhandler.h"

#include "askdlg.h"
#include "startup.h"
#include "zuappproperties.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QCoreApplication>
#include <QDebug>

NewLoginHandler::NewLoginHandler(QString *userName, QString *password, int *exitCode, QObject *parent)
    : QObject(parent)
    , m_userName(userName)
    , m_password(password)
    , m_exitCode(exitCode)
{
}

void NewLoginHandler::onMessage(const QString &message)
{
    // The text carries a password: only its size goes into the log.
    qDebug() << "messageReceived" << message.size() << "characters";
    const QString separator = QString::fromLatin1(ZuStartup::kSeparator);
    if (!message.contains(separator))
        return;
    const QStringList parts = message.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    // Exactly two parts are accepted: a separator inside the password makes three, and the message
    // is dropped with the stored pair unchanged.
    if (parts.size() != 2)
        return;
    qDebug() << "username ====" << parts.at(0);
    *m_userName = parts.at(0);
    *m_password = parts.at(1);
    if (m_userName->isEmpty() || m_password->isEmpty())
        return;
    const QString loggedIn = qApp->property(ZuAppProperty::kUsername).toString();
    qDebug() << "loginUsername" << loggedIn;
    // No signed-in name means there is no account to replace, and the same name needs no restart;
    // the new password is stored in both cases.
    if (loggedIn.isEmpty() || loggedIn == *m_userName)
        return;

    auto *dialog = new AskDlg;
    dialog->initUI("NewLoginHandler", QT_TRANSLATE_NOOP("NewLoginHandler", "是否要使用新账号重新登录？"),
        QT_TRANSLATE_NOOP("NewLoginHandler", "确定"), QT_TRANSLATE_NOOP("NewLoginHandler", "取消"));
    dialog->setFixedSize(380, 241);
    dialog->setModal(true);
    // exec runs a nested event loop, so other events are still handled while the question is open.
    if (dialog->exec() == QDialog::Accepted) {
        qDebug() << "new login accepted";
        if (ZuRoomMainControl::getInstance()->roomMainWidget())
            ZuMainController::getInstance()->quitRoom();
        ZuMainController::getInstance()->quitHall();
        *m_exitCode = ZuStartup::kExitRestart;
        delete dialog;
        QCoreApplication::exit(ZuStartup::kExitRestart);
        return;
    }
    delete dialog;
}
