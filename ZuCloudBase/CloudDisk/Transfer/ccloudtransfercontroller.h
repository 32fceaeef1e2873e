#pragma once
#include "ccloudcontrolleri.h"

class CCloudTransferModel;

// Base of the upload and download queue controllers: forwards the transfer page's row actions to
// its list model and republishes the list's selection state and whether a task runs. Without a
// model every operation does nothing. GUI thread.
class ZUCLOUDBASE_EXPORT CCloudTransferController : public CCloudControllerI
{
    Q_OBJECT
    Q_PROPERTY(bool transferring READ transferring NOTIFY transferChanged)
public:
    explicit CCloudTransferController(QObject *parent = nullptr);
    ~CCloudTransferController() override;

    Q_INVOKABLE virtual void checkFile(int row, bool checked);
    Q_INVOKABLE virtual void checkSingle(int row);
    Q_INVOKABLE virtual void checkAll(bool checked);
    Q_INVOKABLE virtual void start(int row);
    Q_INVOKABLE virtual void pause(int row);
    Q_INVOKABLE virtual void resume(int row);
    Q_INVOKABLE virtual void cancel(int row);
    Q_INVOKABLE virtual void open(const QString &path);
    Q_INVOKABLE virtual void retry(int row);
    Q_INVOKABLE virtual void startAll();
    Q_INVOKABLE virtual void pauseAll();
    Q_INVOKABLE virtual void cancelAll();

    bool transferring() const;

signals:
    void transferChanged(bool transferring);

protected:
    void setTransferModel(CCloudTransferModel *model); // once, by the derived controller
    void updateSelection();
    void updateRunning();
    void announceTransferring(); // true, after a request added a task

    CCloudTransferModel *m_model = nullptr;
    bool m_transferring = false;
};
