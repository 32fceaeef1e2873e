/*
 * Feeds the upload queue from two sources, dispatcher messages and the records left on disk.
 * Messages arrive as events: a file request becomes one task per path, which is set up, handed to
 * the list and asked to start, while a cancel goes to the list by local path. Records read by
 * loadCache are listed without being started here.
 */
#include "cclouduploadcontroller.h"

#include "cclouduploadmodel.h"
#include "ccloudfileuploader.h"
#include "ccloudutil.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "messagedispatcher.h"

#include <QDebug>
#include <QQmlContext>
#include <QDir>

namespace {
constexpr int kUploadKind = 6;
}

CCloudUploadController::CCloudUploadController(QObject *parent)
    : CCloudTransferController(parent)
{
    CloudDispatcher::Register(DEF_CLOUD_UPLOAD_FILES, this);
    CloudDispatcher::Register(DEF_CLOUD_UPLOAD_CANCEL, this);
    m_uploadModel = new CCloudUploadModel(this);
    setTransferModel(m_uploadModel);
}

CCloudUploadController::~CCloudUploadController()
{
    CloudDispatcher::UnRegister(DEF_CLOUD_UPLOAD_FILES, this);
    CloudDispatcher::UnRegister(DEF_CLOUD_UPLOAD_CANCEL, this);
}

bool CCloudUploadController::event(QEvent *event)
{
    // QEvent's own type marks a dispatcher message; the type() of the cast event below is the
    // message id.
    if (event->QEvent::type() == CLCustomEvent::kEventType) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() == DEF_CLOUD_UPLOAD_FILES) {
            // The first entry is the folder id: ["7", "/a", "/b"] uploads two files into folder 7,
            // and an empty list is ignored.
            QStringList paths = custom->data().toStringList();
            if (!paths.isEmpty()) {
                const QString folderId = paths.takeFirst();
                onDealUploadFiles(folderId, paths);
            }
        } else if (custom->type() == DEF_CLOUD_UPLOAD_CANCEL) {
            m_uploadModel->deleteItem(custom->data().toString());
        } else {
            return false;
        }
    }
    return CCloudTransferController::event(event);
}

void CCloudUploadController::onDealUploadFiles(const QString &folderId, const QStringList &paths)
{
    qInfo().noquote() << "onDealUploadFiles:" << folderId << paths.size() << "files";
    for (const QString &path : paths) {
        auto *task = new CCloudFileUploader(this);
        // addTask comes before addItem, which may start the task before it returns.
        task->addTask(path, folderId, kUploadKind);
        m_uploadModel->addItem(task, true);
        announceTransferring();
    }
}

void CCloudUploadController::loadCache()
{
    const QString folder = CCloudUtil::getUploadPath();
    const QDir dir(folder);
    if (!dir.exists())
        return;
    for (const QString &name : dir.entryList(QDir::Files, QDir::NoSort)) {
        auto *task = new CCloudFileUploader(this);
        if (!task->addCache(folder + QLatin1Char('/') + name)) {
            delete task; // a damaged record gives no task
            continue;
        }
        m_uploadModel->addItem(task, false);
    }
}

void CCloudUploadController::registerContext(QQmlContext *context)
{
    if (context)
        context->setContextProperty(QStringLiteral("cloudUploadModel"), m_uploadModel);
}
