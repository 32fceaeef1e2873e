#pragma once
// Paints a widget into a device that draws nothing and keeps every text item its painting draws (the text,
// its rectangle and the clip in force) and the bounds of every filled shape and picture drawn before it, all
// in the widget's coordinates. Delegates and custom paint events draw through QPainter only, so this is what
// a person sees of them, before any pixels. GUI thread only.
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QWidget>

#include <memory>

namespace textsweep {

struct DrawnText
{
    QString text;
    QRectF rect; // from the baseline's start: ascent above, descent below, the item's advance wide
    QRectF clip; // null when no clip was set
    QFont font;
    QList<QRectF> under; // filled shapes and pictures drawn before the text, oldest first
};

class TextRecordingEngine : public QPaintEngine
{
public:
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    QList<DrawnText> texts;
    QList<QRectF> shapes;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { shape(r, true); }
    void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        shape(r, true);
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &, const QPointF &) override { shape(r, true); }
    void drawPath(const QPainterPath &path) override { shape(path.boundingRect(), false); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        shape(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect(), false);
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode) override
    {
        shape(QPolygon(QVector<QPoint>(points, points + count)).boundingRect(), false);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(rects[i], false);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(rects[i], false);
    }
    void drawLines(const QLineF *, int) override { }
    void drawLines(const QLine *, int) override { }
    void drawEllipse(const QRectF &r) override { shape(r, false); }
    void drawPoints(const QPointF *, int) override { }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // With every feature claimed the painter hands over untransformed points; the state's transform
        // holds the world matrix and the redirection of the widget being rendered.
        const QTransform toDevice = state->transform();
        DrawnText drawn;
        drawn.text = item.text();
        drawn.font = item.font();
        drawn.rect
            = toDevice.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        if (painter() && painter()->hasClipping())
            drawn.clip = toDevice.mapRect(painter()->clipBoundingRect());
        drawn.under = shapes;
        texts << drawn;
    }

private:
    // A shape counts only where it is filled: an outline leaves the text on what lies under it.
    void shape(const QRectF &logical, bool picture)
    {
        if (!picture && state->brush().style() == Qt::NoBrush)
            return;
        if (!picture && state->brush().style() == Qt::SolidPattern && state->brush().color().alpha() == 0)
            return;
        shapes << state->transform().mapRect(logical);
    }
};

class TextRecordingDevice : public QPaintDevice
{
public:
    explicit TextRecordingDevice(const QWidget *like)
        : m_size(like->size())
        , m_dpiX(like->logicalDpiX())
        , m_dpiY(like->logicalDpiY())
    {
    }
    ~TextRecordingDevice() override { }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / (10 * m_dpiX);
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * m_dpiY);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    int m_dpiX;
    int m_dpiY;
    mutable TextRecordingEngine m_engine;
};

// Every text item the widget's own painting draws (not its children's), with runs that one line of text
// split by script or font joined again, in the widget's coordinates.
inline QList<DrawnText> drawnTexts(QWidget *widget)
{
    TextRecordingDevice device(widget);
    widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    QList<DrawnText> joined;
    for (const DrawnText &item : device.texts()) {
        if (!joined.isEmpty()) {
            DrawnText &last = joined.last();
            if (qAbs(last.rect.bottom() - item.rect.bottom()) < 4 && qAbs(last.rect.right() - item.rect.left()) < 1.5
                && last.clip == item.clip) {
                last.text += item.text;
                last.rect = last.rect.united(item.rect);
                continue;
            }
        }
        joined << item;
    }
    return joined;
}

} // namespace textsweep
