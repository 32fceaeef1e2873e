/*
 * Declares the tool that sits between a page's input events, the room and the stroke builder.
 * Input comes in through the overrides of ZuObjectCore, leaves as signals, and returns from other
 * members through remoteData. Colours and widths are kept in the ZuPenObject, not here, so the
 * accessors pass straight through to it.
 */
#pragma once
#include "zupenbase_global.h"

#include <zuobjectcore.h>

#include <QColor>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUuid>

class ZuPenObject;
class ZuPenSelectFrame;

// The pen, highlighter and eraser tool of one page (styluses 0, 2, 1). Reports every input event
// as a JSON object for the room (action 2 pen, 3 eraser), every finished stroke as its snapshot
// record, and replays other members' input through one stroke builder per sender. GUI thread only.
class ZUPENBASE_EXPORT ZuPenCore : public QObject, public ZuObjectCore
{
    Q_OBJECT
public:
    explicit ZuPenCore(QObject *parent = nullptr);
    ~ZuPenCore() override;

    void currentSceneChanged(ZuCoreGraphicsScene *scene) override;
    // The overloads with a touchId serve fingers, those without it the mouse.
    bool inputDevicePress(int touchId, const QPointF &scenePos, const double &pressure) override;
    bool inputDevicePress(const QPointF &scenePos, const double &pressure) override;
    bool inputDeviceMove(int touchId, const QPointF &scenePos, const double &pressure) override;
    bool inputDeviceMove(const QPointF &scenePos, const double &pressure) override;
    bool inputDeviceRelease(int touchId) override;
    bool inputDeviceRelease() override;
    void remoteData(const QString &uuid, int actionType, const QJsonObject &data) override;
    void showFrame(QGraphicsItem *item) override;
    void showFrameItems(const QList<QGraphicsItem *> &items) override;
    void hideFrameItems() override;
    bool isMainShowFrames() override;
    ZuGraphicsItemDelegate *getItemDelegate(QGraphicsItem *item) override;
    void setStylus(int stylus) override;
    void exportScene(QList<ZuSaveDataItem> &out, const QString &text) override;
    void importScene(const QList<ZuSaveDataItem> &records, const QString &text) override;
    void setEraseArea(const QRectF &area) override;
    void setEndErase() override;
    QString exportName() override;
    void exportSceneXml(QDomDocument *document, QDomElement *element, const QString &text) override;
    void importSceneXml(QDomDocument *document, QDomElement *element, const QString &text) override;

    QColor penColor() const;
    void setPenColor(const QColor &color);
    int penWidth() const;
    void setPenWidth(int width);
    QColor markerColor() const;
    void setMarkerColor(const QColor &color);
    int markerWidth() const;
    void setMarkerWidth(int width);
    double eraserWidth() const;
    void setEraserWidth(double width);
    bool getIsCanRemote() const;
    void setIsCanRemote(bool canRemote);
    void setIsCanRedo(bool canRedo);

    // Discards the strokes in progress; follow it with sendEraseScrollItem or the normal releases,
    // which report them as erased.
    void eraseScrollItem();
    void sendEraseScrollItem();
    // Ends every open stroke when the device will not deliver the releases itself.
    void foucesMouseRelease();
    void hideEraseWidget();
    // Takes a record as delivered by sig_penChanged; local colours, widths and stylus are the same
    // afterwards.
    void paintPen(const QJsonObject &record);

    ZuPenObject *penObject() const;
    ZuPenSelectFrame *selectFrame() const; // null until several strokes were framed

signals:
    // messageid is empty for presses and moves and filled for releases.
    void sig_sendRemoteData(const QUuid &stroke, int actionType, const QJsonObject &json, const QString &messageid);
    void sig_penChanged(QJsonObject &record);
    // Sent when an erase ends, the local one or a member's.
    void sig_removeItem(const QStringList &uuids);
    void sig_eraseItem(const QString &uuid);

private:
    void sendMouse(int touchId, const QPointF &point, int mouseType, const QUuid &stroke, const QString &messageid);
    void penChanged(QJsonObject &record);
    bool releasePointer();
    bool releaseTouch(int touchId, bool reportErase);
    void finishOpenStrokes(int touchId);
    ZuPenObject *remoteBuilder(const QString &sender);
    void updatePressed();

    ZuPenObject *m_penObject = nullptr;
    // Builders by sender id, children of this object.
    QMap<QString, ZuPenObject *> m_remoteObjects;
    bool m_isCanRemote = true;
    // Null while no mouse stroke is open.
    QUuid m_mouseStroke;
    // Fingers that are down, each with its stroke's uuid.
    QMap<int, QUuid> m_touchStrokes;
    // True while the mouse or a finger is down; kept by updatePressed.
    bool m_pressed = false;
    // Set by eraseScrollItem, cleared once no finger is left.
    bool m_eraseScroll = false;
    QPointer<ZuPenSelectFrame> m_selectFrame; // owned by the page it was shown on, by the tool before
};
