#pragma once
// The row values of the upload and download lists, read from their tasks alike. GUI thread.
#include "ccloudtransfermodel.h"
#include "ccloudutil.h"

#include <QVariant>

// Task: CCloudFileUploader or CFileDownloader, whose file each list names its own way (name, local path,
// size in bytes). An invalid value for a role the lists do not have.
template<typename Task>
QVariant transferRowData(const Task *task, int role, const QString &name, const QString &path, qint64 size)
{
    switch (role) {
    case CCloudTransferModel::FileNameRole:
        return name;
    case CCloudTransferModel::FileIconRole:
        return CCloudUtil::getFileIcon(path);
    case CCloudTransferModel::FileSizeRole:
    case CCloudTransferModel::FileSizeStrRole:
        return size;
    case CCloudTransferModel::FilePathRole:
        return path;
    case CCloudTransferModel::FileCheckedRole:
        return task->checked();
    case CCloudTransferModel::TransSizeRole:
        return task->progressSize();
    case CCloudTransferModel::TransRateRole:
        return task->rate();
    case CCloudTransferModel::TransProgressRole:
        return task->progress();
    case CCloudTransferModel::TransProgressStrRole:
        return task->progressStr();
    case CCloudTransferModel::TransStatusRole:
        return task->status();
    case CCloudTransferModel::TransErrorRole:
        return task->error();
    case CCloudTransferModel::ErrorStringRole:
        return task->errorString();
    default:
        return QVariant();
    }
}
