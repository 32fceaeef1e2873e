/*
 * Adapts the general transfer list to downloads by filling the row values from Download_Info and
 * reacting to the tasks' updates. onTransferUpdate finds the row through the sender, then either
 * refreshes it or, for a completed or deleted task, posts the messages and removes the row. The
 * messages come first because they are built from the task.
 */
#include "cclouddownloadmodel.h"

#include "cfiledownloader.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "transferroles_p.h"

#include <QDate>
#include <QDebug>
#include <QVariantMap>

CCloudDownloadModel::CCloudDownloadModel(QObject *parent)
    : CCloudTransferModel(parent)
{
}

CCloudDownloadModel::~CCloudDownloadModel() = default;

void CCloudDownloadModel::addItem(CFileDownloader *task, bool start) { appendTask(task, start); }

bool CCloudDownloadModel::containsTask(const QString &taskId) const
{
    for (const CCloudTransferI *task : m_tasks) {
        if (task->taskId() == taskId)
            return true;
    }
    return false;
}

QVariant CCloudDownloadModel::rowData(const CCloudTransferI *row, int role) const
{
    // addItem accepts only CFileDownloader, so the cast holds for the rows it added.
    const auto *task = static_cast<const CFileDownloader *>(row);
    const Download_Info info = task->downloadInfo();
    return transferRowData(task, role, info.fileName, info.filePath, info.totalSize);
}

void CCloudDownloadModel::onTransferUpdate()
{
    // sender() is set only while a signal is being delivered, so this must run as a slot. A sender
    // that is not in the list gives a negative row and is ignored.
    const int row = rowOf(sender());
    if (row < 0)
        return;
    auto *task = static_cast<CFileDownloader *>(m_tasks.at(row));
    if (task->status() == QmlEnum::Task_Complete) {
        qInfo() << "Download Complete-----------------";
        const Download_Info info = task->downloadInfo();
        // Type 1 marks a download; the uploader's record map carries 0.
        const QVariantMap map { { QStringLiteral("type"), 1 },
                                { QStringLiteral("fileId"), info.fileId },
                                { QStringLiteral("fileName"), info.fileName },
                                { QStringLiteral("fileUrl"), info.fileUrl },
                                { QStringLiteral("fileMd5"), info.fileMd5 },
                                { QStringLiteral("filePath"), info.filePath },
                                { QStringLiteral("fileSize"), info.totalSize },
                                { QStringLiteral("fileTime"), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")) } };
        CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_DONE, map);
        CloudDispatcher::PostLfMessage(DEF_CLOUD_TRANSFER_DONE, map);
        // The row is looked up again instead of reusing the one from above, so it is right even if
        // the list changed during the posts.
        removeTask(rowOf(task));
    } else if (task->status() == QmlEnum::Task_Delete) {
        qInfo() << "Download Delete-----------------";
        CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_DELETED, task->taskId());
        removeTask(rowOf(task));
    } else {
        rowChanged(row);
    }
}
