#pragma once
#include "ccloudtransfercontroller.h"

class CCloudUploadModel;
class QQmlContext;

// The upload queue: turns 1001 (folder id, local paths) into started uploads, cancels the uploads
// of a path on 1004, and lists the unfinished uploads of the record folder on loadCache. GUI thread.
class ZUCLOUDBASE_EXPORT CCloudUploadController : public CCloudTransferController
{
    Q_OBJECT
public:
    explicit CCloudUploadController(QObject *parent = nullptr);
    ~CCloudUploadController() override;

    Q_INVOKABLE void loadCache();
    // Sets the view's context property "cloudUploadModel" to the list.
    void registerContext(QQmlContext *context);
    CCloudUploadModel *model() const { return m_uploadModel; }

protected:
    bool event(QEvent *event) override;

private:
    void onDealUploadFiles(const QString &folderId, const QStringList &paths);

    CCloudUploadModel *m_uploadModel = nullptr;
};
