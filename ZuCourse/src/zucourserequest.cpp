/*
 * Delivers a request's first outcome and then schedules its deletion.
 */
#include "zucourserequest.h"

ZuCourseRequest::ZuCourseRequest(QObject *parent)
    : QObject(parent)
{
}

ZuCourseRequest::~ZuCourseRequest() = default;

void ZuCourseRequest::finish(Outcome outcome, const QString &msg, const QJsonValue &data, int code)
{
    if (m_finished)
        return;
    // Set before the signal, so a finish called by a receiver does nothing.
    m_finished = true;
    emit finished(outcome, msg, data, code);
    deleteLater();
}
