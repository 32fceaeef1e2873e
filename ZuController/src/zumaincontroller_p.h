#pragma once
#include "coption.h"

#include <QList>
#include <QObject>
#include <QStringList>

class ctkPluginContext;
class ZuCoreInterface;
class ZuMainController;

class ZuMainControllerPrivate : public QObject
{
    Q_OBJECT
public:
    explicit ZuMainControllerPrivate(ZuMainController *owner);

    COption *option;                              // the setting file; child of this object
    ctkPluginContext *context = nullptr;
    QList<ZuCoreInterface *> interfaces;          // initialised plug-ins, in load order, no duplicates
    QString versionInfo;
    QString major, minor, patch;
    QString appId = QStringLiteral("103");
    ZuMainController *const q_ptr;
};
