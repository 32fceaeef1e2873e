#include "zuorganizelogincallback.h"

#include "zuorganizeloginwdiget.h"

#include <QDebug>

ZuOrganizeLoginCallBack::ZuOrganizeLoginCallBack(QObject *parent)
    : QObject(parent)
{
}

ZuOrganizeLoginCallBack::~ZuOrganizeLoginCallBack() = default;

void ZuOrganizeLoginCallBack::setPage(ZuOrganizeLoginWdiget *page) { m_page = page; }

void ZuOrganizeLoginCallBack::loginSuccess(const QVariant &loginName, const QVariant &tgt)
{
    // Any page the view reaches (a link, a redirect) sees the object; only the sign-on server speaks for it.
    if (!m_page || !m_page->showsSignOnServer()) {
        qWarning() << "oauthCall from a page outside the sign-on server ignored";
        return;
    }
    qInfo() << "loginName " << loginName.toString(); // the ticket is a credential: never logged
    emit sig_loginSuccess(loginName.toString(), tgt.toString());
}
