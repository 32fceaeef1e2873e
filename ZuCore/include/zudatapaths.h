#pragma once
// Where the program's files are: the application folder, which is only read, and the user's own data
// folder (Qt's AppLocalDataLocation) with the settings files. The controller library's getSettingFile and
// its kin hand these out; libraries below it take the same files from here. Any thread.
#include "zucore_global.h"

#include <QString>

namespace ZuDataPaths {

// The application folder, or folder while no application object exists yet.
ZUCORE_EXPORT QString dataPath(const QString &folder = QString());

// The user's own data folder. programPath: the program's path before the application object exists (it
// supplies the program name and folder), empty text afterwards.
ZUCORE_EXPORT QString localDataPath(const QString &programPath = QString());

// localDataPath + "/" + relative. A file at relative in the application folder (shipped, or left by an
// older installation) is copied there once, never over the user's own file; the application folder's
// file stays as it is.
ZUCORE_EXPORT QString localDataFile(const QString &relative, const QString &programPath = QString());

// The per-user "/config/setting.ini" and "/config/video.ini" under localDataPath, each copied once from
// the application folder's file when missing.
ZUCORE_EXPORT QString settingFile(const QString &programPath = QString());
ZUCORE_EXPORT QString videoSettingFile(const QString &programPath = QString());

} // namespace ZuDataPaths
