#pragma once
#include "ccloudtransfermodel.h"

class CCloudFileUploader;

// The upload list. A finished upload posts its cloud row as 1002 and then 1021 (sync) before its
// row goes; a failed one posts its file name as 1003 on every change. GUI thread.
class ZUCLOUDBASE_EXPORT CCloudUploadModel : public CCloudTransferModel
{
    Q_OBJECT
public:
    explicit CCloudUploadModel(QObject *parent = nullptr);
    ~CCloudUploadModel() override;

    void addItem(CCloudFileUploader *task, bool start);
    void deleteItem(const QString &path); // cancels every upload of exactly that local path

private:
    void onTransferUpdate() override;
    QVariant rowData(const CCloudTransferI *row, int role) const override;
};
