#pragma once

// Posts an event through the event admin found in the plug-in's own context; without one, nothing.

#include "ctkPluginFramework_global.h"

class ctkPluginContext;

void postVideoLayoutEvent(ctkPluginContext *context, const ctkDictionary &properties);
