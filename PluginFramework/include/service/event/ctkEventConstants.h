/*
 * Names the property key under which an event handler registers its topics.
 */
#pragma once
#include "ctkPluginFramework_global.h"

struct CTK_PLUGINFW_EXPORT ctkEventConstants
{
    static const QString EVENT_TOPIC; // "event.topics"
};
