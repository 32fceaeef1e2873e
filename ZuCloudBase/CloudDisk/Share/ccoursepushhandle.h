#pragma once
#include "cnetworkhandle.h"
#include "zucloudbase_global.h"

#include <QStringList>
#include <QVariantList>

// HTTP client of sharing ("push"): the contacts, the numbers shared to before, and the share of a
// cloud file or folder to phone numbers or as a link. One process-wide instance on the GUI thread;
// every request is independent and answered by one signal (none for a refused link share). A link
// password, "sharePassword" and the returned link never reach a log line.
class ZUCLOUDBASE_EXPORT CCoursePushHandle : public CNetWorkHandle
{
    Q_OBJECT
public:
    static CCoursePushHandle *getInstance();
    ~CCoursePushHandle() override;

    void getAddressList();
    void getPushHistory();
    void pushCourseTel(bool folder, const QString &id, const QStringList &persons);
    // type: 1 private link with pwd, 2 public link; validity: 99, 3, 2, 1 (0 when none was chosen).
    void pushCourseUrl(bool folder, const QString &id, int type, int validity, const QString &pwd);

signals:
    void pushTelRS(bool result);
    void pushUrlRS(const QString &url, const QString &pwd);
    void pushHistory(const QVariantList &list);
    void addressList(const QVariantList &list);

private:
    CCoursePushHandle();
    // Posts body to path; onReply gets the check's verdict and what it read. secret: the reply body
    // and the request's "sharePassword" stay out of the log.
    template<typename Handler>
    void post(const QString &path, const QJsonObject &body, bool secret, Handler onReply);
};
