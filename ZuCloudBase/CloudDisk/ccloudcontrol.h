#pragma once
#include "zucloudbase_global.h"

#include <QObject>
#include <QPointF>

class CCloudDownloadController;
class CCloudFileController;
class CCloudHistoryController;
class CCloudUploadController;
class CCoursePushControl;
class QProcess;
class QQuickWidget;

// The one object through which a host uses the cloud disk: creates the controllers, builds the
// QML view ("qrc:/qml/Netdisk.qml") in the hall or room form, forwards the file controller's host
// messages and turns the library's "open file" message (1100) into openFile. GUI thread.
class ZUCLOUDBASE_EXPORT CCloudControl : public QObject
{
    Q_OBJECT
public:
    enum CloudType { CloudHall = 0, CloudRoom = 1 };
    Q_ENUM(CloudType)

    explicit CCloudControl(QObject *parent = nullptr);
    ~CCloudControl() override;

    // Builds the view once; later calls only change the form isHall reports. Always true.
    bool registerQml(CloudType type);
    QQuickWidget *quickWidget() const { return view; }
    bool transferring() const;
    void pauseAll();

    Q_INVOKABLE bool isHall() const { return type == CloudHall; }
    Q_INVOKABLE void close();
    Q_INVOKABLE void move(const QPointF &delta);
    Q_INVOKABLE void quit();
    Q_INVOKABLE void setTouch(bool touched) { touch = touched; }
    // The on-screen keyboard ("onboard", when installed) for touch input only.
    Q_INVOKABLE void showInput();
    Q_INVOKABLE void hideInput();
    Q_INVOKABLE void login(bool logined = false, const QString &username = QString());

    CCloudFileController *fileController() const { return fileCtr; }
    CCloudUploadController *uploadController() const { return uploadCtr; }
    CCloudDownloadController *downloadController() const { return downloadCtr; }
    CCloudHistoryController *historyController() const { return historyCtr; }
    CCoursePushControl *pushController() const { return pushCtr; }

signals:
    void msgString(const QString &msg);
    void openFile(const QString &url, const QString &file, const QString &md5);

protected:
    void customEvent(QEvent *event) override;

private:
    // The host reads view as the first member.
    QQuickWidget *view = nullptr;
    CCloudFileController *fileCtr = nullptr;
    CCloudUploadController *uploadCtr = nullptr;
    CCloudDownloadController *downloadCtr = nullptr;
    CCloudHistoryController *historyCtr = nullptr;
    CCoursePushControl *pushCtr = nullptr;
    CloudType type = CloudHall;
    bool touch = false;
    QProcess *keyboard = nullptr;
};
