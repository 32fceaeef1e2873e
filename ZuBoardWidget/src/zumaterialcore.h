#pragma once
// The class board page's tool for material items: pictures (65538), SVG pictures (65570) and two
// reserved types (65542, 65543). It frames them, hands out their delegates and writes them into and
// reads them from the page's XML; it takes no pointer input of its own.
#include "zuobjectcore.h"

#include <QObject>

class ZuMaterialCore : public QObject, public ZuObjectCore
{
    Q_OBJECT
public:
    static constexpr int kPixmapType = 65538;
    static constexpr int kSvgType = 65570;
    static constexpr int kReservedTypeA = 65542;
    static constexpr int kReservedTypeB = 65543;

    explicit ZuMaterialCore(QObject *parent = nullptr);
    ~ZuMaterialCore() override;

    bool inputDevicePress(int touchId, const QPointF &scenePos, const double &pressure) override;
    bool inputDevicePress(const QPointF &scenePos, const double &pressure) override;
    bool inputDeviceMove(int touchId, const QPointF &scenePos, const double &pressure) override;
    bool inputDeviceMove(const QPointF &scenePos, const double &pressure) override;
    bool inputDeviceRelease(int touchId) override;
    bool inputDeviceRelease() override;
    void showFrame(QGraphicsItem *item) override;
    void showFrameItems(const QList<QGraphicsItem *> &items) override;
    ZuGraphicsItemDelegate *getItemDelegate(QGraphicsItem *item) override;
    QString exportName() override;
    void exportSceneXml(QDomDocument *document, QDomElement *element, const QString &text) override;
    void importSceneXml(QDomDocument *document, QDomElement *element, const QString &text) override;
};
