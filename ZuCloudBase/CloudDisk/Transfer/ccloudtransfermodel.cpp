/*
 * Holds the tasks of one queue and decides when they may run; the transferring itself is left to
 * the task objects. Row actions go straight to the task, whose transferUpdate signal then leads
 * through onTransferUpdate to a changed or removed row. The number of taken slots is not stored
 * but counted from the task statuses, so whatever sets a status also moves that count. Since a
 * task can answer a call by leaving the list at once, the loops that start, pause or cancel tasks
 * walk a copy of m_tasks. Derived lists supply rowData and onTransferUpdate.
 */
#include "ccloudtransfermodel.h"

#include "ccloudcontrolleri.h"
#include "ccloudtransferi.h"

#include <QTimer>

CCloudTransferModel::CCloudTransferModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    // Nothing tells the list directly that a slot fell free, so a waiting task may idle until the
    // next tick, up to a second.
    connect(m_timer, &QTimer::timeout, this, &CCloudTransferModel::startStep);
    m_timer->start();
}

CCloudTransferModel::~CCloudTransferModel() = default;

int CCloudTransferModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_tasks.size(); }

QVariant CCloudTransferModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !inRange(index.row()))
        return QVariant();
    return rowData(m_tasks.at(index.row()), role);
}

QVariant CCloudTransferModel::rowData(const CCloudTransferI *task, int role) const
{
    Q_UNUSED(task)
    Q_UNUSED(role)
    return QVariant();
}

// appendTask connects this base slot, but the call is virtual and so reaches the derived list's
// override.
void CCloudTransferModel::onTransferUpdate() { }

QHash<int, QByteArray> CCloudTransferModel::roleNames() const
{
    return { { FileNameRole, "fileName" },
             { FileCheckedRole, "fileChecked" },
             { FileIconRole, "fileIcon" },
             { FileSizeRole, "fileSize" },
             { FileSizeStrRole, "fileSizeStr" },
             { TransSizeRole, "transSize" },
             { TransRateRole, "transfeRate" },
             { TransProgressRole, "transfeProgress" },
             { TransProgressStrRole, "transfeProgressStr" },
             { TransStatusRole, "transfeStatus" },
             { FilePathRole, "filePath" },
             { TransErrorRole, "transfeError" },
             { ErrorStringRole, "errorString" } };
}

CCloudTransferI *CCloudTransferModel::taskAt(int row) const
{
    return inRange(row) ? m_tasks.at(row) : nullptr;
}

int CCloudTransferModel::rowOf(const QObject *task) const
{
    for (int row = 0; row < m_tasks.size(); ++row) {
        if (m_tasks.at(row) == task)
            return row;
    }
    return -1;
}

int CCloudTransferModel::runningCount() const
{
    int running = 0;
    for (const CCloudTransferI *task : m_tasks)
        running += task->isRunning() ? 1 : 0;
    return running;
}

bool CCloudTransferModel::isTasking() const
{
    return runningCount() < m_maxRunning;
}

int CCloudTransferModel::getTaskingIndex() const
{
    for (int row = 0; row < m_tasks.size(); ++row) {
        if (m_tasks.at(row)->isRunning())
            return row;
    }
    return -1;
}

void CCloudTransferModel::setTaskCount(int count)
{
    m_taskCount = count;
    emit taskCountChanged();
}

void CCloudTransferModel::rowChanged(int row)
{
    const QModelIndex at = index(row, 0);
    emit dataChanged(at, at);
}

void CCloudTransferModel::appendTask(CCloudTransferI *task, bool start)
{
    if (!task)
        return;
    connect(task, &CCloudTransferI::transferUpdate, this, &CCloudTransferModel::onTransferUpdate);
    // The new task is not in m_tasks yet, so isTasking counts just the others, and updates it
    // emits while starting find no row.
    if (start && isTasking())
        task->start();
    const int row = m_tasks.size();
    beginInsertRows(QModelIndex(), row, row);
    m_tasks.append(task);
    setTaskCount(m_tasks.size());
    endInsertRows();
}

void CCloudTransferModel::removeTask(int row)
{
    if (!inRange(row))
        return; // a receiver of the finishing messages may have removed it already
    beginRemoveRows(QModelIndex(), row, row);
    CCloudTransferI *task = m_tasks.takeAt(row);
    // Cut off first, because the task lives on until the event loop deletes it and may still emit.
    // Deleting it at once would destroy it inside its own transferUpdate.
    disconnect(task, nullptr, this, nullptr);
    task->deleteLater();
    setTaskCount(m_tasks.size());
    endRemoveRows();
}

void CCloudTransferModel::startStep()
{
    int running = runningCount();
    for (CCloudTransferI *task : QList<CCloudTransferI *>(m_tasks)) {
        if (running >= m_maxRunning)
            break;
        if (!m_tasks.contains(task))
            continue; // a task removed by an earlier start in this pass
        if (task->status() == QmlEnum::Task_Waiting)
            task->start();
        else if (task->status() == QmlEnum::Task_PauseWainting)
            task->resume();
        else
            continue;
        // Counted again rather than raised by one, since a start can fail, or finish and remove
        // its task, before it returns.
        running = runningCount();
    }
}

void CCloudTransferModel::checkFile(int row, bool checked)
{
    if (!inRange(row))
        return;
    m_tasks.at(row)->setChecked(checked);
    rowChanged(row);
}

void CCloudTransferModel::checkSingle(int row)
{
    if (!inRange(row))
        return;
    for (int i = 0; i < m_tasks.size(); ++i) {
        m_tasks.at(i)->setChecked(i == row);
        rowChanged(i);
    }
}

void CCloudTransferModel::checkAll(bool checked)
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        m_tasks.at(i)->setChecked(checked);
        rowChanged(i);
    }
}

int CCloudTransferModel::checkState() const
{
    int marked = 0;
    bool anyRunning = false;
    bool anyStill = false;
    for (const CCloudTransferI *task : m_tasks) {
        if (!task->checked())
            continue;
        ++marked;
        (task->isRunning() ? anyRunning : anyStill) = true;
    }
    // Must come before the comparison with the list's size, which an empty list would meet with 0
    // == 0. Example: of three tasks two are marked, one running and one paused; the result is
    // ENUM_CHECKED with the RUN and PAUSE flags but without ENUM_CHECKEDALL.
    if (marked == 0)
        return CCloudControllerI::ENUM_UNCHECKED;
    int state = CCloudControllerI::ENUM_CHECKED;
    if (marked == m_tasks.size())
        state |= CCloudControllerI::ENUM_CHECKEDALL;
    if (anyRunning)
        state |= CCloudControllerI::ENUM_CHECKED_RUN;
    if (anyStill)
        state |= CCloudControllerI::ENUM_CHECKED_PAUSE;
    return state;
}

void CCloudTransferModel::start(int row)
{
    if (!inRange(row))
        return;
    CCloudTransferI *task = m_tasks.at(row);
    // With all slots taken, the first running row gives up its place. The index cannot be -1 here,
    // because a full list has three running tasks.
    if (!isTasking())
        m_tasks.at(getTaskingIndex())->pause();
    task->start();
}

void CCloudTransferModel::resume(int row)
{
    if (!inRange(row))
        return;
    CCloudTransferI *task = m_tasks.at(row);
    if (!isTasking())
        m_tasks.at(getTaskingIndex())->pause();
    task->resume();
}

void CCloudTransferModel::pause(int row)
{
    if (inRange(row))
        m_tasks.at(row)->pause();
}

void CCloudTransferModel::cancel(int row)
{
    if (inRange(row))
        m_tasks.at(row)->cancel();
}

void CCloudTransferModel::retry(int row)
{
    if (inRange(row))
        m_tasks.at(row)->retry();
}

void CCloudTransferModel::startAll()
{
    // Tasks that get no slot are put into a state startStep looks for. With two running and two
    // stopped tasks, the first stopped one starts and the second becomes Task_Waiting. Failed
    // tasks are left as they are.
    for (CCloudTransferI *task : QList<CCloudTransferI *>(m_tasks)) {
        const int status = task->status();
        if (status == QmlEnum::Task_Waiting || status == QmlEnum::Task_Stopping) {
            if (isTasking())
                task->start();
            else
                task->setStatus(QmlEnum::Task_Waiting);
        } else if (status == QmlEnum::Task_Pausing) {
            if (isTasking())
                task->resume();
            else
                task->setStatus(QmlEnum::Task_PauseWainting);
        }
    }
}

void CCloudTransferModel::pauseAll()
{
    // Waiting tasks must change too: left in Task_Waiting or Task_PauseWainting, they would be
    // started by the next timer tick in the slots just freed. The two held states differ so that
    // startAll later knows whether to call start or resume.
    for (CCloudTransferI *task : QList<CCloudTransferI *>(m_tasks)) {
        switch (task->status()) {
        case QmlEnum::Task_Transfering:
            task->pause();
            break;
        case QmlEnum::Task_Waiting:
            task->setStatus(QmlEnum::Task_Stopping);
            break;
        case QmlEnum::Task_PauseWainting:
            task->setStatus(QmlEnum::Task_Pausing);
            break;
        default:
            break;
        }
    }
}

void CCloudTransferModel::cancelAll()
{
    for (CCloudTransferI *task : QList<CCloudTransferI *>(m_tasks))
        task->cancel();
}

bool CCloudTransferModel::transferring()
{
    return runningCount() > 0;
}
