#pragma once
#include "zucloudbase_global.h"

#include <QObject>

// Base of the controllers the cloud view talks to: the page's selection state, the common signals
// and the constants of the QML type "CloudCtr" ("CloudEnums" 1.1). GUI thread.
class ZUCLOUDBASE_EXPORT CCloudControllerI : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int checkState READ checkState NOTIFY checkStateChanged)
public:
    enum ENUM_FILECHECK {
        ENUM_UNCHECKED = 0,
        ENUM_CHECKED = 1,
        ENUM_CHECKED_FOLDER = 2,
        ENUM_CHECKED_FOLDER_ONLY = 4,
        ENUM_CHECKEDALL = 8,
        ENUM_CHECKED_RUN = 16,
        ENUM_CHECKED_PAUSE = 32,
    };
    Q_ENUM(ENUM_FILECHECK)
    enum ENUM_PAGECTR { CTR_NONE = 0, CTR_LEFT = 1, CTR_RIGHT = 2, CTR_ALL = 4 };
    Q_ENUM(ENUM_PAGECTR)
    enum ENUM_SORT { SORT_NONE = 0, SORT_NAME = 1, SORT_SIZE = 2, SORT_TIME = 3 };
    Q_ENUM(ENUM_SORT)
    enum ENUM_HANDLE { DELETE_FILE = 0, DELETE_FILES = 1, IGNORE_FILE = 2, CLEAR_HISTORY = 3 };
    Q_ENUM(ENUM_HANDLE)
    enum ENUM_FILESTATUS { STATUS_NORMAL = 1, STATUS_SHARED = 2, STATUS_DOWNLOAD = 4, STATUS_ALL = 7 };
    Q_ENUM(ENUM_FILESTATUS)

    explicit CCloudControllerI(QObject *parent = nullptr);
    ~CCloudControllerI() override;

    int checkState() const { return m_checkState; }

    // Shows the folder that holds path (whether or not the file exists) in the desktop's file
    // browser, through QDesktopServices.
    static void openFolderOf(const QString &path);

signals:
    void checkStateChanged(int checkState);
    void errorString(const QString &error);
    void msgString(const QString &msg);
    void quit();

protected:
    void announceCheckState(int state); // stores and emits, also when unchanged

    int m_checkState = ENUM_UNCHECKED;
};
