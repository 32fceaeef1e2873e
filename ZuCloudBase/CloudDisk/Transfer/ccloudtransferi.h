#pragma once
#include "cnetworkhandle.h"
#include "zucloudbase_global.h"

#include <QObject>
#include <QString>

// Status and error values of transfer tasks; the QML type "Transfer" of "CloudEnums" 1.1.
class ZUCLOUDBASE_EXPORT QmlEnum : public QObject
{
    Q_OBJECT
    // The status value Task_Error hides the enumeration's type name, which Q_ENUM needs.
    Q_ENUMS(Task_Error)
public:
    enum Task_Status {
        Task_Stopping = -1,     // read back from its record, or a waiting task held by pause-all
        Task_Waiting = 0,
        Task_Transfering = 1,
        Task_Pausing = 2,
        Task_PauseWainting = 3, // paused, resumes when a slot frees
        Task_Delete = 4,
        Task_Complete = 5,
        Task_Error = 6,
    };
    Q_ENUM(Task_Status)
    enum Task_Error {
        Error_Unknown = -100,
        Error_File_NoExist = -99,
        Error_File_Open = -98,
        Error_Cache_Open = -97,
        Error_Trans = -96,
    };
};

// One upload or download of a transfer list. GUI thread. transferUpdate follows every change a
// list may show; a task that reaches Task_Complete or Task_Delete is deleted (later) by its list.
class ZUCLOUDBASE_EXPORT CCloudTransferI : public CNetWorkHandle
{
    Q_OBJECT
public:
    explicit CCloudTransferI(QObject *parent = nullptr);
    ~CCloudTransferI() override;

    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &id) { m_taskId = id; }
    QString taskGroup() const { return m_taskGroup; }
    void setTaskGroup(const QString &group) { m_taskGroup = group; }
    int status() const { return m_status; }
    void setStatus(int status); // emits transferUpdate
    bool checked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }
    QString errorString() const { return m_errorString; }
    int errorCode() const { return m_errorCode; }
    bool isRunning() const { return m_status == QmlEnum::Task_Transfering; }

    virtual bool start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void cancel() = 0;
    virtual void retry() = 0;

signals:
    void transferUpdate();

protected:
    QString m_taskGroup;
    QString m_taskId;
    int m_status = QmlEnum::Task_Waiting;
    QString m_errorString;
    int m_errorCode = 0;
    bool m_checked = false;
};
