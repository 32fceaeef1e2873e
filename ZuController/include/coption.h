#pragma once
#include "zucontroller_global.h"

#include <QObject>
#include <QVariant>

class QSettings;

// The application folder, or folder while no application object exists yet.
ZUCONTROLLER_EXPORT QString getDataPath(const QString &folder = QString());
// The per-user "/config/setting.ini" under the local data location, copied once from the application
// folder's file when missing. programPath: the program's path before the application object exists (it
// supplies the program name and folder), empty text afterwards.
ZUCONTROLLER_EXPORT QString getSettingFile(const QString &programPath = QString());
// The per-user "/config/video.ini" under the local data location, copied once from the application
// folder's file when missing; every reader and writer of video settings uses this file.
ZUCONTROLLER_EXPORT QString getVideoSettingFile(const QString &programPath = QString());

// The user's own data folder (Qt's AppLocalDataLocation) where everything the program writes belongs: the
// program folder is only read. programPath as for getSettingFile.
ZUCONTROLLER_EXPORT QString getLocalDataPath(const QString &programPath = QString());
// getLocalDataPath + "/" + relative. A file at relative in the application folder (shipped, or left by an
// older installation) is copied there once, never over the user's own file; the application folder's
// file stays as it is.
ZUCONTROLLER_EXPORT QString localDataFile(const QString &relative, const QString &programPath = QString());

// INI access (UTF-8). No cache of its own: every write is synced, so an accessor made later reads it.
class ZUCONTROLLER_EXPORT COption : public QObject
{
    Q_OBJECT
public:
    explicit COption(QObject *parent = nullptr); // call setFile before anything else
    explicit COption(const QString &file, QObject *parent = nullptr);
    ~COption() override;

    void setFile(const QString &file);
    QVariant getOption(const QString &group, const QString &key, const QVariant &defaultValue = QVariant());
    void setOption(const QString &group, const QString &key, const QVariant &value);
    // Whether key is a direct key of group (case-sensitive); keys of sub-groups do not count.
    bool isExistKey(const QString &group, const QString &key);

    static QVariant getSettingOption(const QString &file, const QString &group, const QString &key);
    static void setSettingOption(const QString &file, const QString &group, const QString &key,
                                 const QVariant &value);

private:
    QSettings *settings();
    QSettings *m_settings = nullptr; // child of this accessor
};
