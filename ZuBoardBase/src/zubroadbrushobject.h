#pragma once

// The board session object: one drawing surface of a room (the class board, a document window's
// pen layer, the layer over a shared desktop). Owns its view; makes one pen tool and one remote tool
// per page it creates; keeps the owner's settings; sends its local changes as board actions and
// applies the actions the room sends for its uuid. GUI thread only.

#include "zuboardbase_global.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>

class QTimer;
class httpNetworkManager;
struct httpResult;
struct httpFileResult;
class ZuGraphicsScene;
class ZuGraphicsView;
class ZuPenCore;
class ZuRemoteCore;
class tst_BoardSession;
class tst_BoardSnapshot;
struct SnapshotLoadBench;
struct BoardFuzzAccess;

namespace zuboard {
class OneAction;
}

class ZUBOARDBASE_EXPORT ZuBroadBrushObject : public QObject
{
    Q_OBJECT
public:
    // What a batch's transport sender may do on this board.
    enum class SenderRight { None = 0, Draw = 1, Master = 2 };

    explicit ZuBroadBrushObject(QObject *parent = nullptr);
    ~ZuBroadBrushObject() override;

    // Pages
    void addScene(bool unused);
    void jumpScene(int index);
    void removeScene(int index);
    int sceneCount() const;
    void setSceneChangePen(ZuGraphicsScene *scene);

    // Pen, highlighter and eraser: every page's pen tool, then stylus 0, 2 or 1.
    void setPen(const QColor &color, int width);
    void setPenColor(const QColor &color);
    void setPenWidth(int width);
    void setHightPen(const QColor &color, int width);
    void setHightColor(const QColor &color);
    void setHightWidth(int width);
    void setEraseWidth(int width);
    void hideEraseWidget();
    void focusPenMouseRelease();
    void eraseScrollItems();
    ZuPenCore *penCore() const;

    // Permission, identity, settings
    void setAuthorize(bool allowed);
    void setRemote(bool remote);
    bool isRemote() const { return m_isRemote; } // strokes go to the room
    void setRole(int role);
    void setRoomId(const QString &roomId);
    void setPageHeight(int height); // the height sent with pen actions; -1: the scene's
    void setUuid(const QString &uuid);
    QString uuid() const;
    ZuGraphicsView *view() const;
    bool verticalMode() const;

    // View content
    void setBackgroundColor(const QColor &color);
    void setContentWidgetSize(const QSize &size);
    void setSplitLine(bool on, QColor color);
    void showScreen();
    void hideScreen();
    void clearItems();
    void setSelect();
    void undo();
    void redo();
    void clearUndoStack();

    // View geometry and scrolling
    void setViewMove(int x, int y, int width, int height);
    void setViewOriginSize(const QSize &size);
    void setViewVertical(int height);
    void setVerticalScrollBarVisible(bool on);
    void scaleView(int width, int height, bool fill);
    void setScenePos(int pos, bool fromRemote);
    // A kept position (view width vWidth, position pos) at the given width, or the view's own when 0;
    // applied as a received scroll. A vWidth below 1 is ignored.
    void setScenePosBySnapshot(int vWidth, int pos, int width);
    int scenePos() const;

    // Sent only on a shared board whose drawing is allowed.
    void sendScaleViewData(const QJsonObject &data, int width, int height);
    void sendWidgetMove(const QJsonObject &data, int width, int height);

    // Snapshot service (written and read by the snapshot part of the board).
    void startSnapshot();
    void stopSnapshot();
    void setSnapshotDomain(const QString &domain);
    void sendSnaphotData(QJsonObject &record);
    void sendDeleteSnapshotData(const QStringList &uuids);
    void sendClearPageSnapshotData();
    void getSnapshotDataByPage(int page);
    void getSnapshotDataByUuid(const QString &uuidOne, const QString &uuidTwo);
    void sendPixmapSnapshotData(QJsonObject &record);
    void getUsefulPage();
    void getAllSnapShotData();
    void reConnectedResetData();

    // Pictures: the uuids of removed pictures count once each through itemIsRemove.
    void recordRemovePixmapItemUuid();
    // A delete action for every picture item of the current page (the page itself is left as it is).
    void sendRemoveAllPixmapInfo();
    void appendRemovePixmapItem(const QString &uuid);
    bool itemIsRemove(const QString &uuid, bool unused = false);

    // Milliseconds since the epoch for the touch-scroll start; tests replace it.
    void setClock(std::function<qint64()> clock);
    // Decides what a batch's transport sender may do. By default: the session library's member list
    // (the room's master, or a member whose authorised flag is set).
    void setSenderRights(std::function<SenderRight(const QString &sender)> rights);

signals:
    void sendData(QByteArray data);
    void sig_scrollView(int pos);
    void sig_widgetMove(const QJsonObject &data);
    void sig_scaleWidget(const QJsonObject &data);
    void sig_pageChanged(double page);
    void sig_scenePosChanged(int viewWidth, int pos);
    void snapshotLoadFinished();

public slots:
    void receiveData(QByteArray data); // does nothing: batches arrive through RemoteSession
    void receiveData(int type, const QString &id, const QJsonObject &obj);
    // A picture or SVG file (a path containing "svg") as an item of the current page; nothing when
    // the page holds an item with that uuid already. Without a size the item shows the file at half
    // its size.
    void addPixmapItem(const QString &path, const QSize &size = QSize(0, 0), int flags = 0, bool center = false,
        QString uuid = QString(), const QString &url = QString(), QPointF pos = QPointF(0, 0), int zValue = -1);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ::tst_BoardSession;
    friend class ::tst_BoardSnapshot;
    friend struct ::SnapshotLoadBench;
    friend struct ::BoardFuzzAccess;

    struct PageTools
    {
        ZuPenCore *pen;
        ZuRemoteCore *remote;
    };
    PageTools makeTools(ZuGraphicsScene *scene, int page);
    void connectTools(ZuPenCore *pen, ZuRemoteCore *remote);
    QList<ZuPenCore *> allPens() const;
    bool maySend() const;
    int getCurrentPage() const;
    int viewPage() const;
    double getViewm11() const;
    int scrollValueOf(double scenePos) const;
    void onPenSendRemoteData(const QUuid &stroke, int type, const QJsonObject &json, const QString &messageid);
    void sendDeleteAction(const QString &uuid);
    void flushPendingMoves();
    void sendHand(int pos);
    void onScrollValueChanged(int value);
    bool touchScrollEvent(QEvent *event);

    void processRemoteData(const QByteArray &data, const QString &sender);
    bool applyAction(const zuboard::OneAction &action, const QString &senderId, bool fromMaster);
    void checkCatchUp(const QJsonObject &obj);
    httpNetworkManager *httpManager();
    bool snapshotServiceSet() const;
    QJsonObject snapshotQuery() const;
    void httpCallBack(const httpResult &result);
    void loadRecords(const QByteArray &body);
    void loadPages(const QJsonObject &obj);
    void countRecordsReply();
    void drawRecords(const QJsonArray &data, const QString &newuuid);
    void downloadPicture(const QJsonObject &record);
    void httpDownloadFileCallBack(const httpFileResult &result); // on the download thread

    ZuGraphicsView *m_view = nullptr;
    ZuPenCore *m_penCore = nullptr;
    QMap<ZuGraphicsScene *, ZuPenCore *> m_scenePens;
    QMap<int, ZuGraphicsScene *> m_pageScenes;
    QMap<ZuPenCore *, ZuRemoteCore *> m_penRemotes;
    ZuRemoteCore *m_remoteCore = nullptr;
    int m_savedStylus = -1;
    bool m_isTouchScroll = false;
    QPointF m_touchStartPos;
    int m_scrollStartValue = -1;
    bool m_verticalMode = false;
    qint64 m_touchStartTime = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    bool m_isRemote = false;
    QString m_uuid;
    QTimer *m_catchUpTimer = nullptr;
    QSize m_viewOriginSize { -1, -1 };
    int m_pageHeight = -1;
    bool m_isSnapshot = false;
    QString m_roomId;
    bool m_isAuthorize = false;
    int m_role = -1;
    int m_verticalPageHeight = -1;
    double m_currentPage = 1.0;
    QList<int> m_pendingPages;
    bool m_catchUpAsked = false;
    QString m_domain;
    QMap<QString, QJsonObject> m_pendingMoves;
    QMap<int, QString> m_pageSnapshotUuid;
    QString m_tempPixmapDir;
    QStringList m_removedUuids;
    httpNetworkManager *m_httpManager = nullptr;
    QString m_selectZipPageUrl;
    QString m_newDeleteUrl;
    QString m_newSelectPageUrl;
    QString m_newAddUrl;
    QList<int> m_snapshotPageList;
    QMutex m_pendingDownloadsMutex; // the download thread reads and removes entries
    QMap<QString, QJsonObject> m_pendingDownloads; // picture records by the local file they go to
    bool m_snapshotLoaded = false;

    bool m_applyingRemote = false; // set while a received batch is applied: its effects are not echoed
    std::function<qint64()> m_clock;
    std::function<SenderRight(const QString &)> m_senderRights;
};
