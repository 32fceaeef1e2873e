#pragma once
// Owns the document windows over the class board (PDF windows "docWidget", office windows "pptWidget")
// and places the quiz windows ("questionWidget"): the document area beside the video strip, the cascade
// of new windows, stacking by z values, one tray tile per document, window buttons, window changes from
// other members and closes. Every change a member makes goes to the room as calls 15, 16, 18, 19 and
// 23; the teacher keeps the room's records of them (eight maps, one JSON record per document each) so
// that a member who joins later can rebuild the windows.
//
// Kept records: only the teacher's lists are kept in the room. Single changes (call 16 states and page
// changes, 18, 19) go with keep 0, so they never replace a list; a student keeps nothing.
//
// GUI thread only. Windows and tiles are deleted later, so a window's signal handler may close it.

#include "zudocminarea.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

class DocumentMinItem;
class QWidget;

class ZuDocumentWidgetManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBottomBarHeight = 68;

    explicit ZuDocumentWidgetManager(QObject *parent = nullptr);
    ~ZuDocumentWidgetManager() override;

    void setRole(int role) { m_role = role; }
    int role() const { return m_role; }
    void setDir(int dir);
    int dir() const { return m_dir; }
    // tile: the document's tray tile, or nullptr (quiz windows).
    void addWidget(QWidget *window, DocumentMinItem *tile);
    int minItemCount() const { return m_minItemList.size(); }
    QList<QWidget *> widgetList() const;
    void removeWidget(QWidget *window);
    QPoint nextWidgetPos() const;
    void setAuthorize(bool authorized);
    void setWidgetMax(QWidget *window);
    void setWidgetStatus(QWidget *window, int state, const QString &data, bool flag);
    void setWidgetChangedInfo(int state, const QString &boardId, const QString &data, int z, bool flag);
    void setWidgetMoveInfo(const QJsonObject &json);
    void setWidgetScaleInfo(const QJsonObject &json, bool flag);
    void applyScenePosChanged(const QString &boardId, const QJsonObject &json);
    void clearWidget();
    void resetDocWidget();
    void updateWidgetZValue();

    // Tray
    void addMinWidget(DocumentMinItem *tile);
    void removeMinWidget(DocumentMinItem *tile);

    // Room calls and kept records
    void sendAddResoucrRpc(int type, const QString &uuid, const QString &url, const QString &name, int x, int y,
        int width, int height, int pWidth, int pHeight, int z, const QString &messageid, const QString &md5);
    void sendWidgetChangedRPC(QWidget *window, int state, const QString &boardId);
    void sendWidgetPageChangedRPC(int type, const QString &uuid, const QString &data, int z);
    void sendWidgetMoveRPC(QJsonObject data);
    void sendWidgetScaleRPC(QJsonObject data);
    void sendBoardScenePosChangedRPC(QJsonObject data);
    void keepAddResourceRPC(const QJsonObject &object);
    void removeDocInfo(const QString &uuid);
    void updateResourceHistoryRPC();
    void updateWidgetChangedHistory();

    // Read by the plug-in's tests.
    ZuDocMinArea *minArea() const { return m_minArea; }
    QList<DocumentMinItem *> minItemList() const { return m_minItemList; }
    DocumentMinItem *minItemOf(QWidget *window) const { return m_minItemMap.value(window); }
    QSize areaSize() const { return m_areaSize; }
    QPoint areaOrigin() const;
    int maxZValue() const { return m_maxZValue; }
    enum class KeptMap { DocInfo, Move, Scale, Scroll, Max, Min, Page, Jump };
    QMap<QString, QJsonObject> keptMap(KeptMap map) const;

signals:
    void docWidgetClick();

private:
    void placeMinArea();
    QPoint centrePosition(const QSize &size) const;
    void connectWindow(QWidget *window);
    void onMinItemClicked(DocumentMinItem *tile);
    void raiseWindow(QWidget *window);
    void onWidgetClose(QWidget *window);
    void dropTile(QWidget *window);
    void dropFromList(QWidget *window);
    void closeDocWindow(QWidget *window);
    QWidget *findDocument(const QString &boardId, bool pdfOnly = false) const;
    QList<QWidget *> documentWindows() const;

    void sendGroup(int type, const QString &payload, int keep, bool live);
    void sendKept(int type, const QJsonArray &records);
    void sendChangeAndKeep(int type, QMap<QString, QJsonObject> &map, QJsonObject data);
    static QJsonArray records(const QMap<QString, QJsonObject> &map);
    void rewriteOrDelete(int type, const QMap<QString, QJsonObject> &map, const char *log);

    QList<QPointer<QWidget>> m_widgetList;
    QPointer<ZuDocMinArea> m_minArea;
    QList<DocumentMinItem *> m_minItemList;
    QMap<QWidget *, DocumentMinItem *> m_minItemMap;
    QMap<QString, QJsonObject> m_docInfoMap;
    QMap<QString, QJsonObject> m_moveMap;
    QMap<QString, QJsonObject> m_scaleMap;
    QMap<QString, QJsonObject> m_scrollMap;
    QMap<QString, QJsonObject> m_maxMap;
    QMap<QString, QJsonObject> m_minMap;
    QMap<QString, QJsonObject> m_pageMap;
    QMap<QString, QJsonObject> m_jumpMap;
    int m_dir = 0;
    int m_videoItemHeight = 0;
    int m_videoItemWidth = 0;
    int m_bottomHeight = kBottomBarHeight;
    QSize m_areaSize;
    int m_maxZValue = 0;
    int m_widgetDx = 0;
    int m_widgetDy = 0;
    int m_role = -1;
};
