#pragma once

// The plug-in's video layout service, registered once at the first start and kept with its
// registration until the process ends. Calls run on the caller's thread; the event admin delivers.

#include "zuvideolayoutservice.h"

class ctkPluginContext;

class ZuVideoLayoutServiceImpl : public QObject, public ZuVideoLayoutService
{
    Q_OBJECT
    Q_INTERFACES(ZuVideoLayoutService)
public:
    explicit ZuVideoLayoutServiceImpl(ctkPluginContext *context);
    ~ZuVideoLayoutServiceImpl() override;

    void addVideo(QWidget *widget, const QString &videoId) override;
    void removeVideo(const QString &videoId) override;

private:
    ctkPluginContext *m_context = nullptr;
};
