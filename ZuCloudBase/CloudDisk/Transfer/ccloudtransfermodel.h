#pragma once
#include "zucloudbase_global.h"

#include <QAbstractListModel>
#include <QList>

class CCloudTransferI;
class QTimer;

// Base of the upload and download lists: one row per task, in the order added. At most three
// tasks of a list run at once; a 1000 ms step starts waiting tasks whenever a slot is free. The
// tasks are children of their queue controller; the list deletes them (later) once they report
// Task_Complete or Task_Delete. GUI thread; rows out of range are ignored.
class ZUCLOUDBASE_EXPORT CCloudTransferModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int taskCount READ taskCount WRITE setTaskCount NOTIFY taskCountChanged)
public:
    enum Role {
        FileNameRole = Qt::UserRole + 1, // 257
        FileCheckedRole,
        FileIconRole,
        FileSizeRole,
        FileSizeStrRole,
        TransSizeRole,
        TransRateRole,
        TransProgressRole,
        TransProgressStrRole,
        TransStatusRole,
        FilePathRole, // 267
        TransErrorRole = Qt::UserRole + 13, // 269; 268 is not used
        ErrorStringRole,
    };
    static constexpr int kMaxRunning = 3;

    explicit CCloudTransferModel(QObject *parent = nullptr);
    ~CCloudTransferModel() override;

    virtual void checkFile(int row, bool checked);
    virtual void checkSingle(int row);
    virtual void checkAll(bool checked);
    virtual int checkState() const;
    virtual void start(int row);
    virtual void pause(int row);
    virtual void resume(int row);
    virtual void cancel(int row);
    virtual void retry(int row);
    virtual void startAll();
    virtual void pauseAll();
    virtual void cancelAll();
    virtual bool transferring();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isTasking() const;      // a slot is free
    int getTaskingIndex() const; // the first running row, or -1
    int taskCount() const { return m_taskCount; }
    void setTaskCount(int count);
    CCloudTransferI *taskAt(int row) const;

signals:
    void taskCountChanged();

protected:
    // Connects the task to onTransferUpdate, starts it when asked and a slot is free, then appends it as
    // the last row. A null task is ignored.
    void appendTask(CCloudTransferI *task, bool start);
    // A listed task's transferUpdate; sender() is the task.
    virtual void onTransferUpdate();
    // data() of a row in range.
    virtual QVariant rowData(const CCloudTransferI *task, int role) const;
    // Takes the row of task out, deletes the task later and updates taskCount.
    void removeTask(int row);
    int rowOf(const QObject *task) const;
    bool inRange(int row) const { return row >= 0 && row < m_tasks.size(); }
    int runningCount() const;
    void rowChanged(int row);

    QList<CCloudTransferI *> m_tasks;

private:
    void startStep();

    int m_maxRunning = kMaxRunning;
    int m_taskCount = 0;
    QTimer *m_timer = nullptr;
};
