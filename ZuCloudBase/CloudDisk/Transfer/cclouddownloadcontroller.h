#pragma once
#include "ccloudtransfercontroller.h"

class CCloudDownloadModel;
class QQmlContext;

// The download queue: turns 1011 (a list of CLOUD_FILE) into started downloads, one per file id,
// and lists the unfinished downloads of the record folder on loadCache (posting 1014 for each).
// GUI thread.
class ZUCLOUDBASE_EXPORT CCloudDownloadController : public CCloudTransferController
{
    Q_OBJECT
public:
    explicit CCloudDownloadController(QObject *parent = nullptr);
    ~CCloudDownloadController() override;

    Q_INVOKABLE void loadCache();
    // Sets the view's context property "cloudDownloadModel" to the list.
    void registerContext(QQmlContext *context);
    CCloudDownloadModel *model() const { return m_downloadModel; }

protected:
    bool event(QEvent *event) override;

private:
    void onDealDownloadFiles(const QVariantList &files);

    CCloudDownloadModel *m_downloadModel = nullptr;
};
