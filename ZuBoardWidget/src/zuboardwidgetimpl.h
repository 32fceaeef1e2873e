#pragma once
// The board plug-in's service object: the controller drives it through ZuCoreInterface. Per room it
// builds the class board, the pen and eraser pop-ups and the tool buttons (1 pen, 2 eraser, 0 select;
// 104 board image for the teacher), answers the buttons and pop-ups with framework events, follows the
// drawing right (2000) and the teacher's comings and goings, covers the room with the loading layer
// while the board loads, places pictures handed over by topic, and restores the teacher's kept board
// position (call 22) at joining. GUI thread; framework events are queued to it.

#include "ctkServiceRegistration.h"
#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <functional>

class QNetworkAccessManager;
class QTimer;
class ZuBoardWidget;
class ZuErasePopup;
class ZuPenPopup;
class ZuToolAction;
class ctkPluginContext;
struct RpcMsgHistory;
namespace Sdk {
class User;
}

class ZuBoardWidgetImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
    // How long the loading layer may stay up; tests shorten it.
    Q_PROPERTY(int loadingTimeoutMs READ loadingTimeoutMs WRITE setLoadingTimeoutMs)
public:
    static constexpr int kSelectToolId = 0;
    static constexpr int kPenToolId = 1;
    static constexpr int kEraserToolId = 2;
    static constexpr int kBoardImageToolId = 104;

    ZuBoardWidgetImpl(ctkPluginContext *context, QObject *parent = nullptr);
    ~ZuBoardWidgetImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

    int loadingTimeoutMs() const { return m_loadingTimeoutMs; }
    void setLoadingTimeoutMs(int ms) { m_loadingTimeoutMs = ms; }

public slots:
    void addPixmapItem(const QString &path, const QSize &size = QSize(0, 0), int flags = 0, bool centred = false,
        QString uuid = QString(), const QString &url = QString(), QString messageId = QString());
    void changedBtn(int drawButtonType);
    void checkSnapshotLoadFinished();
    void switchPopWidgetParent(bool toShare);
    void courseEndDialogShow();
    void uploadImage(const QString &file, const QString &folder);
    void submitBanshuInfo(const QString &address);

protected:
    bool event(QEvent *event) override;

private:
    void initUI();
    ZuToolAction *makeButton(const QString &text, const QString &look, bool checked);
    void connectPenTools();
    void connectEraserTools();
    void connectSelectTool();
    void connectSession();

    // Tools
    void applyPenKind();
    void announcePenKind();
    void post(const QString &topic, const QString &title, const QVariant &content);
    void setButtonsNotDown(ZuToolAction *first, ZuToolAction *second);
    void togglePopup(QWidget *popup, bool show, const std::function<void()> &showAt);
    void onPenButtonClicked();
    void onEraserButtonClicked();
    void onClearScene();
    void onSelect(bool pressed);

    // Rights, teacher presence, loading layer
    void setToolsVisible(bool visible);
    void setDrawAllowed(bool allowed);
    void setToolsEnabled(bool enabled);
    bool isOtherMaster(const Sdk::User &user) const;
    void onUserIn(const Sdk::User &user);
    void onUserOut(const Sdk::User &user);
    void onUserList(const QList<Sdk::User> &users);
    void showLoadingWidget();
    void onLoadingTimeout();
    void onBoardLoaded();

    // Board image
    void saveBoardImage();
    void boardImageFailed(const QString &file);

    // Board position
    void onJoinRoomResult(const QString &roomId, bool ok, const QString &text);
    void onGroupRpcHistory(const RpcMsgHistory &history);
    void applyKeptPosition();

    ctkPluginContext *m_context = nullptr;
    ctkServiceRegistration m_coreRegistration;
    QList<ctkServiceRegistration> m_handlerRegistrations;
    // Children of the room window once placed: the room window may go first.
    QPointer<ZuToolAction> m_penButton;
    QPointer<ZuToolAction> m_eraserButton;
    QPointer<ZuToolAction> m_selectButton;
    QPointer<ZuToolAction> m_boardImageButton;
    QPointer<ZuPenPopup> m_penPopup;
    QPointer<ZuErasePopup> m_erasePopup;
    QPointer<ZuBoardWidget> m_boardWidget;
    QPoint m_nextPicturePos;
    int m_role = -1;
    QString m_sessionTime;
    bool m_firstInit = true;
    bool m_drawAllowed = false;
    QString m_rpcBoardPosMsgId;
    QPointer<QNetworkAccessManager> m_network;
    int m_savedStylus = -1;
    bool m_docPenLoaded = false;
    bool m_boardLoaded = false;
    QTimer *m_loadingTimer = nullptr;
    int m_loadingTimeoutMs = 20000;
    bool m_loadingShown = false;
    bool m_ready = false;
    // A kept position whose sender the member list did not name yet: judged when the list comes.
    QString m_pendingPositionSender;
    int m_pendingVWidth = 0;
    int m_pendingPos = 0;
};
