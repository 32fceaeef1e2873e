#pragma once
#include "zucloudbase_global.h"

#include <QString>

// Static helpers of the cloud library: its local folders, file kinds by suffix and size texts, and
// the one reduction that every server-given name or id goes through before it becomes part of a
// local path. Any thread; the folder operations create folders on the file system.
class ZUCLOUDBASE_EXPORT CCloudUtil
{
public:
    static CCloudUtil &getInstance();
    CCloudUtil &operator=(const CCloudUtil &);

    // Folders under QStandardPaths::AppLocalDataLocation (D). U is the application's property
    // "userid" (empty when unset, which leaves "//" in the path). All but getCachePath create the
    // folder when missing; a folder that cannot be made is returned all the same.
    static QString getCachePath();       // D/cloudCache
    static void initCachePath();         // creates D/cloudCache
    static QString getDBPath();          // D/bdb
    static QString getFileCachePath();   // D/cloudCache/fileCache
    static QString getDownloadPath();    // D/cloudCache/U/downloadCache
    static QString getHistoryPath();     // D/cloudCache/U/historyCache
    static QString getUploadPath();      // D/cloudCache/U/uploadCache

    static QString getFileIcon(const QString &name); // a "qrc:" icon address by the name's suffix
    static QString getFileSize(qint64 size);         // "512B", "1K", "1.5M", "50.0G"
    static bool isAV(const QString &name);
    static bool isDocument(const QString &name);
    static bool isPixmap(const QString &name);
    static bool isTxt(const QString &name);

    // A server-given name as one local file name: "/", "\", ":" and control characters become "_".
    // Empty for "", "." and "..", which callers must refuse.
    static QString safeFileName(const QString &name);
    // True for exactly 32 hexadecimal digits.
    static bool isMd5Text(const QString &text);
    // An id used as a file name: kept when it is only [A-Za-z0-9_-], else the hex MD5 of its UTF-8
    // form; empty for an empty id.
    static QString safeIdName(const QString &id);
    // folder + "/" + name when the result lies inside folder (name is one component, not "." or
    // ".."); otherwise empty.
    static QString joinInFolder(const QString &folder, const QString &name);

protected:
    CCloudUtil();
};
