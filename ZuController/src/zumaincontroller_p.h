#pragma once
#include "coption.h"

#include <QList>
#include <QMap>
#include <QVariant>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTranslator>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ctkPluginContext;
class ZuCoreInterface;
class ZuMainController;
class UpdateProgramDialog;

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

    // Hall and room life cycle.
    static QStringList hallPlugins();
    static QString roomJson(int role, int mode);
    void addRoomMenu();
    bool runLogin(); // false: refused, failed or missing
    int role = 0;
    int mode = 0;
    QString roomId;
    QStringList roomPlugins; // the three room lists joined, cleared again by quitRoom
    QMap<QString, QVariant> courseInfo;

    // Shown language.
    int language = -1;
    std::function<QStringList(int)> catalogues;
    std::vector<std::unique_ptr<QTranslator>> languageTranslators; // installed in this order
    std::map<QString, std::unique_ptr<QTranslator>> pluginTranslators; // by resource path

    // Interactive update.
    static void placePendingUpdater();
    QPointer<UpdateProgramDialog> updateDialog; // at most one, without parent
    QMetaObject::Connection forcedCheck;         // checkUpdate1's handler, one at a time
    ZuMainController *const q_ptr;
};
