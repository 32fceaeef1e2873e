#pragma once
// The object the course-record page calls under the name "ZuRemote". Its methods only pass the page's
// values on as signals; the dialog decides what to do with them. The ticket of loginSuccess is never
// logged. GUI thread.
#include <QObject>
#include <QString>
#include <QVariant>

class ZuCourseRecordCallBack : public QObject
{
    Q_OBJECT
public:
    explicit ZuCourseRecordCallBack(QObject *parent = nullptr);
    ~ZuCourseRecordCallBack() override;

    Q_INVOKABLE void loginSuccess(QString loginName, QString tgt);
    Q_INVOKABLE void saveImage(const QVariant &path); // the address of the record image

signals:
    void sig_loginSuccess(QString loginName, QString tgt);
    void sig_saveImage(QString path);
};
