/*
 * Declares the plugin's entry object, which owns the chat implementation between start and stop.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

#include <memory>

class ZuChatImpl;

class ZuChatActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUCHAT_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuChatActivator();
    /* Defined in the source file, where ZuChatImpl is complete, as unique_ptr needs to delete it. */
    ~ZuChatActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuChatImpl> m_impl;
};
