/*
 * Feeds the download list from two sources: dispatcher messages naming files to fetch, and the
 * record files in the download folder. Both make a CFileDownloader owned by this controller and
 * hand it to the model, started for a message and not started for a record. The controller stays
 * registered for its message from construction to destruction.
 */
#include "cclouddownloadcontroller.h"

#include "cclouddownloadmodel.h"
#include "ccloudutil.h"
#include "cfiledownloader.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "messagedispatcher.h"

#include <QDebug>
#include <QQmlContext>
#include <QDir>
#include <QFileInfo>

CCloudDownloadController::CCloudDownloadController(QObject *parent)
    : CCloudTransferController(parent)
{
    m_downloadModel = new CCloudDownloadModel(this);
    setTransferModel(m_downloadModel);
    CloudDispatcher::Register(DEF_CLOUD_DOWNLOAD_FILES, this);
}

CCloudDownloadController::~CCloudDownloadController()
{
    CloudDispatcher::UnRegister(DEF_CLOUD_DOWNLOAD_FILES, this);
}

bool CCloudDownloadController::event(QEvent *event)
{
    // Two type numbers are in play: QEvent's own says that this is a dispatcher event, which makes
    // the cast valid, and CLCustomEvent's carries the message id.
    if (event->QEvent::type() == CLCustomEvent::kEventType) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() != DEF_CLOUD_DOWNLOAD_FILES)
            return false;
        onDealDownloadFiles(custom->data().toList());
    }
    return CCloudTransferController::event(event);
}

void CCloudDownloadController::onDealDownloadFiles(const QVariantList &files)
{
    for (const QVariant &entry : files) {
        if (!entry.canConvert<CLOUD_FILE>())
            continue;
        const CLOUD_FILE file = entry.value<CLOUD_FILE>();
        // A file named twice in one list is caught here too, because the first task is already in
        // the model. Finished tasks leave the model, so their file can be fetched again.
        if (m_downloadModel->containsTask(file.fileId)) {
            qInfo().noquote() << "task exists:" << QFileInfo(file.filePath).fileName();
            continue;
        }
        qInfo().noquote() << "start download" << file.fileId << file.fileName << QFileInfo(file.filePath).path();
        auto *task = new CFileDownloader(this);
        task->setTaskId(file.fileId);
        task->addTask(file);
        m_downloadModel->addItem(task, true);
        announceTransferring();
    }
}

void CCloudDownloadController::loadCache()
{
    const QString folder = CCloudUtil::getDownloadPath();
    const QDir dir(folder);
    if (!dir.exists())
        return;
    for (const QString &name : dir.entryList(QDir::Files, QDir::NoSort)) {
        auto *task = new CFileDownloader(this);
        // The task is made first because it reads the record itself and takes its id from there.
        if (!task->addCache(folder + QLatin1Char('/') + name)) {
            delete task; // a damaged record gives no task
            continue;
        }
        CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_RESTORED, task->taskId());
        m_downloadModel->addItem(task, false);
    }
}

void CCloudDownloadController::registerContext(QQmlContext *context)
{
    if (context)
        context->setContextProperty(QStringLiteral("cloudDownloadModel"), m_downloadModel);
}
