#pragma once
// Paints a soft rounded shadow inside the edges of the widget it is bound to, before the widget's own
// painting. The widget's property "CustomBorderShadow" names the bound shadow (a guarded
// QPointer<QObject>). New values show at the widget's next paint. GUI thread only.
#include "zuuiframework_global.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QObject>
#include <QString>

#include <vector>

class QPainter;
class QRegion;
class QWidget;

class ZUUIFRAMEWORK_EXPORT ZuBorderShadow : public QObject
{
    Q_OBJECT
public:
    explicit ZuBorderShadow(QObject *parent = nullptr);
    ~ZuBorderShadow() override;

    // Attaches to the widget; a shadow bound earlier is detached and deleted later. Null is ignored.
    void bind(QWidget *widget);
    void setColor(const QColor &color);
    QColor color() const;
    void setBlurRadius(int radius); // the width of the shadow band in pixels
    void setRoundRadius(int radius); // relative roundness 0..99, as QPainterPath::addRoundRect

    // The dialogs' framed panel: a shadow (round radius 4) bound to owner, a 5 px margin, and inside it a
    // styled panel "WidgetInner" of the given background and corner radius, which is returned.
    static QWidget *framedPanel(QWidget *owner, const QString &background, int cornerRadius);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawShadow(QWidget *widget);
    void paintRings(QPainter *painter, const QSize &size) const;
    QRegion band(const QRect &whole) const;

    QColor m_color { Qt::lightGray };
    int m_blurRadius = 10;
    int m_roundRadius = 5;
    struct LayerPiece
    {
        QRect rect;
        QImage image;
    };
    std::vector<LayerPiece> m_layer; // the rings as last drawn on a raster surface, over their band
    QSize m_layerSize;
    qreal m_layerRatio = 1;
};
