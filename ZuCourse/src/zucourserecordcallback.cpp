/*
 * Turns the page's calls into signals and keeps no state.
 */
#include "zucourserecordcallback.h"

#include <QDebug>

ZuCourseRecordCallBack::ZuCourseRecordCallBack(QObject *parent)
    : QObject(parent)
{
}

ZuCourseRecordCallBack::~ZuCourseRecordCallBack() = default;

void ZuCourseRecordCallBack::loginSuccess(QString loginName, QString tgt)
{
    qDebug() << "///loginName " << loginName; // the ticket is a secret
    emit sig_loginSuccess(loginName, tgt);
}

// A value with no text form, such as an object, becomes an empty string, which the dialog reports
// as an empty image.
void ZuCourseRecordCallBack::saveImage(const QVariant &path)
{
    qDebug() << "///saveImage " << path.toString();
    emit sig_saveImage(path.toString());
}
