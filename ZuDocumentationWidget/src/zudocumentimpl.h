#pragma once
// The documents plug-in's service object. Per room it builds the document window manager, the office
// service client, the receivers of the document and quiz room calls and the quiz button (102, teacher
// only); it opens files handed over by "addResource" (office previews, PDF files, pictures on the class
// board), rebuilds windows from other members' room calls and, at joining, from the teacher's kept
// records, and hands the board's tool settings to every document window.
//
// Senders are the transport's: a call counts as the master's when its sender is listed as the room's
// master (or is this member and this member is the teacher); any other sender counts only while the
// member list gives it the drawing right. Own calls are never applied twice.
//
// GUI thread; framework events are queued to it.

#include "ctkServiceRegistration.h"
#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"

#include <QColor>
#include <QPoint>
#include <QVariantMap>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>

class DocumentMinItem;
class QNetworkAccessManager;
class ZuClickerController;
class ZuClickerObject;
class ZuDocReceiveDataObject;
class ZuDocumentNetwork;
class ZuDocumentWidgetManager;
class ZuToolAction;
class ctkPluginContext;
struct RpcMsgHistory;
namespace Sdk {
class User;
}

class ZuDocumentImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    static constexpr int kQuizToolId = 102;
    static constexpr int kMaxWindows = 3;
    static constexpr int kAnnouncedWidth = 832;
    static constexpr int kAnnouncedHeight = 468;

    explicit ZuDocumentImpl(ctkPluginContext *context, QObject *parent = nullptr);
    ~ZuDocumentImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

    // Display size of a picture on the board: (-1, -1) when it does not load.
    Q_INVOKABLE QSize CalPixmapSize(const QString &path) const;
    // Read by the plug-in's tests.
    Q_INVOKABLE QObject *manager() const;
    Q_INVOKABLE QVariantMap state() const;
    Q_INVOKABLE QObject *clicker() const;

public slots:
    void layoutChanged(int dir, QString type, int width, int height);
    void boardSelector();
    void penColorChanged(QColor color);
    void penWidthChanged(int width);
    void hightColorChanged(QColor color);
    void hightWidthChanged(int width);
    void eraseWidthChanged(int width);
    void addResource(QString url, QString path, QString md5);
    void uploadImage(QString path, int type);
    void submitClickerScreenshot(QString url, int type);
    void docPenLoadFinished();
    void getAddResourceRPC();
    void courseEndDialogShow();
    void setQuizButtonVisible(bool visible);

protected:
    bool event(QEvent *event) override;

private:
    void initUI();
    void connectSession();
    void raiseClickerWidget();
    void onClickerData(int type, const QString &data, const QString &senderId);
    void applyToolSettings(QWidget *window);
    void forEachWindow(int stylus, bool showScreen, const std::function<void(QWidget *)> &apply);
    void sendAddResource(int type, const QString &uuid, const QString &url, const QString &name, int x, int y,
        int width, int height, int pWidth, int pHeight, int z, const QString &messageId);
    QPoint pictureScenePosition(const QSize &size) const;
    DocumentMinItem *newTile(QWidget *window, const QString &name) const;

    // Opening resources
    void onPreviewReady(bool result, const QString &error, const QString &url, const QString &fileName,
        const QString &changedUrl, const QJsonObject &extrenInfo);

    // Windows from room records
    bool fromMaster(const QString &sender) const;
    bool senderCounts(const QString &sender) const;
    void onRoomCall(int type, const QString &data, const QString &sender);
    void addResourceFromJsonObject(const QJsonObject &record);
    void onReceiveFile(bool result, const QString &error, const QString &url, const QString &fileName,
        const QString &changedUrl, const QString &uuid, const QJsonObject &wgtInfo);
    void connectReplayCounters(QWidget *window, bool fromHistory);

    // Late join and replay
    void onJoinRoomResult(const QString &roomId, bool ok, const QString &text);
    void onUserIn(const Sdk::User &user);
    void onUserList(const QList<Sdk::User> &users);
    void onUserLeft(const Sdk::User &user);
    void onGroupRpcHistory(const RpcMsgHistory &history);
    void onHistoryWindowLoaded(bool fromHistory);
    void onHistoryPenLoaded(bool fromHistory);
    void queryHistory(int type, const QString &requestId, qint64 endTime);
    void applyExcelPositions();

    ctkPluginContext *m_context = nullptr;
    ctkServiceRegistration m_coreRegistration;
    QList<ctkServiceRegistration> m_handlerRegistrations;
    QPointer<ZuDocumentNetwork> m_network;
    ZuDocumentWidgetManager *m_manager = nullptr;
    int m_role = -1;
    QColor m_penColor { 255, 255, 255, 255 };
    QColor m_hightColor { 255, 255, 255, 255 };
    int m_penWidth = 2;
    int m_hightWidth = 2;
    int m_eraseWidth = 2;
    int m_boardStylus = -1;
    ZuDocReceiveDataObject *m_receiver = nullptr;
    QString m_rpcResourceAddMsgId;
    QString m_rpcWidgetMoveMsgId;
    QString m_rpcWidgetScaleMsgId;
    QString m_rpcWidgetChangedMsgId;
    QString m_rpcPdfScenePosChangedMsgId;
    bool m_canDraw = false;
    bool m_sessionConnected = false;
    int m_historyCount = 0;
    int m_historyLoaded = 0;
    int m_historyPenLoaded = 0;
    QPointer<ZuToolAction> m_clickerBtn;
    bool m_masterPresent = false;
    bool m_historyPending = false;
    ZuClickerObject *m_clickerObject = nullptr;
    ZuClickerController *m_clicker = nullptr;
    int m_userCount = 1;
    QPointer<QNetworkAccessManager> m_networkManager;
    bool m_ready = false;
    // Documents of this room entry opened or being fetched, by uuid: a live call and the replay of the
    // kept records may both name one.
    QSet<QString> m_openedUuids;
    // State-10 records of the last answer, applied after the others.
    QList<QJsonObject> m_excelPositions;
};
