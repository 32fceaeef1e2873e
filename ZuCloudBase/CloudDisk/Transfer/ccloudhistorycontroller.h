#pragma once
#include "ccloudcontrolleri.h"

class CCloudHistoryModel;

// The transfer history: adds an entry for each 1021 (a finished transfer's map) and keeps it as a
// record of its own in the history folder, named by kind, MD5 and finish time, so an upload and a
// download of one file keep two records. GUI thread.
class ZUCLOUDBASE_EXPORT CCloudHistoryController : public CCloudControllerI
{
    Q_OBJECT
public:
    explicit CCloudHistoryController(QObject *parent = nullptr);
    ~CCloudHistoryController() override;

    Q_INVOKABLE void loadCache();
    Q_INVOKABLE void removeItem(int row);
    Q_INVOKABLE void removeAll();
    Q_INVOKABLE void checkFile(int row, bool checked);
    Q_INVOKABLE void checkSingle(int row);
    Q_INVOKABLE void checkAll(bool checked);
    Q_INVOKABLE void open(const QString &path);

    CCloudHistoryModel *model() const { return m_model; }

protected:
    bool event(QEvent *event) override;

private:
    void addRecord(const QVariantMap &map);
    static QString recordPathFor(int type, const QString &md5);

    CCloudHistoryModel *m_model = nullptr;
};
