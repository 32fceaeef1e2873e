/*
 * Lists uploads and reports their ends to the rest of the program through the dispatcher. A task's
 * update is matched to its row by the sender; a completed or deleted task is removed, other states
 * redraw the row. addItem takes nothing but CCloudFileUploader, which is what the downcasts here
 * rely on.
 */
#include "cclouduploadmodel.h"

#include "ccloudfileuploader.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "transferroles_p.h"

#include <QDebug>

CCloudUploadModel::CCloudUploadModel(QObject *parent)
    : CCloudTransferModel(parent)
{
}

CCloudUploadModel::~CCloudUploadModel() = default;

void CCloudUploadModel::addItem(CCloudFileUploader *task, bool start) { appendTask(task, start); }

void CCloudUploadModel::deleteItem(const QString &path)
{
    // A copy, since cancel may take the row out at once.
    for (CCloudTransferI *task : QList<CCloudTransferI *>(m_tasks)) {
        if (static_cast<CCloudFileUploader *>(task)->filePath() == path)
            task->cancel();
    }
}

QVariant CCloudUploadModel::rowData(const CCloudTransferI *row, int role) const
{
    const auto *task = static_cast<const CCloudFileUploader *>(row);
    return transferRowData(task, role, task->fileName(), task->filePath(), task->fileSize());
}

void CCloudUploadModel::onTransferUpdate()
{
    const int row = rowOf(sender());
    if (row < 0)
        return; // announced while addItem starts it, before it is listed
    auto *task = static_cast<CCloudFileUploader *>(m_tasks.at(row));
    switch (task->status()) {
    case QmlEnum::Task_Complete:
        qInfo() << "Complete-----------------";
        CloudDispatcher::PostLfMessage(DEF_CLOUD_UPLOAD_DONE, task->cloudFile());
        CloudDispatcher::PostLfMessage(DEF_CLOUD_TRANSFER_DONE, task->cloudFile());
        // Looked up again, because receivers of the messages above may have moved or removed rows;
        // a task already gone gives -1, which removeTask ignores.
        removeTask(rowOf(task));
        break;
    case QmlEnum::Task_Delete:
        qInfo() << "Delete-----------------";
        removeTask(row);
        break;
    case QmlEnum::Task_Error:
        CloudDispatcher::PostLfMessage(DEF_CLOUD_UPLOAD_ERROR, task->fileName());
        rowChanged(row);
        break;
    default:
        rowChanged(row);
        break;
    }
}
