#pragma once
#include "ccloudtransfermodel.h"

class CFileDownloader;

// The download list. A finished download posts its record map as 1013 and then 1021 (sync) before
// its row goes; a cancelled one posts its file id as 1012. GUI thread.
class ZUCLOUDBASE_EXPORT CCloudDownloadModel : public CCloudTransferModel
{
    Q_OBJECT
public:
    explicit CCloudDownloadModel(QObject *parent = nullptr);
    ~CCloudDownloadModel() override;

    void addItem(CFileDownloader *task, bool start);
    bool containsTask(const QString &taskId) const;

private:
    void onTransferUpdate() override;
    QVariant rowData(const CCloudTransferI *row, int role) const override;
};
