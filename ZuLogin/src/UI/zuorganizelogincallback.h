#pragma once
// The object an organisation's sign-on page reaches as "oauthCall": the page reports the signed-in login
// name and ticket through loginSuccess. A call counts only while the window it is published to shows a
// page of the configured sign-on server. GUI thread only.
#include <QObject>
#include <QPointer>
#include <QVariant>

class ZuOrganizeLoginWdiget;

class ZuOrganizeLoginCallBack : public QObject
{
    Q_OBJECT
public:
    explicit ZuOrganizeLoginCallBack(QObject *parent = nullptr);
    ~ZuOrganizeLoginCallBack() override;

    // The window whose page may call; set when the object is published to it.
    void setPage(ZuOrganizeLoginWdiget *page);

public slots:
    void loginSuccess(const QVariant &loginName, const QVariant &tgt);

signals:
    void sig_loginSuccess(const QString &loginName, const QString &tgt);

private:
    QPointer<ZuOrganizeLoginWdiget> m_page;
};
