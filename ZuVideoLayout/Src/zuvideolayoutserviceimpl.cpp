/*
 * Turns each call into a map whose "title" names the operation and posts it through the same
 * context the constructor registers the service with.
 */
#include "zuvideolayoutserviceimpl.h"

#include "videolayoutevent.h"

#include "ctkPluginContext.h"

#include <QWidget>

ZuVideoLayoutServiceImpl::ZuVideoLayoutServiceImpl(ctkPluginContext *context)
    : m_context(context)
{
    context->registerService(ZuVideoLayoutService_iid, this);
}

ZuVideoLayoutServiceImpl::~ZuVideoLayoutServiceImpl() = default;

void ZuVideoLayoutServiceImpl::addVideo(QWidget *widget, const QString &videoId)
{
    // The registration lets the pointer type be found by the name "QWidget*" at run time;
    // repeating it returns the same id.
    qRegisterMetaType<QWidget *>("QWidget*");
    postVideoLayoutEvent(m_context,
        { { QStringLiteral("title"), QStringLiteral("addVideo") },
            { QStringLiteral("videoWidget"), QVariant::fromValue(widget) }, { QStringLiteral("videoId"), videoId } });
}

void ZuVideoLayoutServiceImpl::removeVideo(const QString &videoId)
{
    postVideoLayoutEvent(m_context,
        { { QStringLiteral("title"), QStringLiteral("removeVideo") }, { QStringLiteral("videoId"), videoId } });
}
