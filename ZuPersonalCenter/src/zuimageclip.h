#pragma once
// The head picture clip: ImageClipHelper shows the picture dimmed with a round window over a square frame,
// and lets the user move and zoom the picture (wheel, pinch) and move and resize the frame; ZuImageClip is
// the modal dialog around it ("Upload Profile Picture"). GUI thread.
#include <QDialog>
#include <QImage>
#include <QRect>
#include <QWidget>

class QPushButton;
class ZuBorderShadow;

class ImageClipHelper : public QWidget
{
    Q_OBJECT
public:
    // What a press hit: 1..8 a handle of the frame (corners and edge middles, clockwise from the top
    // left as 1 top-left, 2 top, 3 top-right, 4 left, 5 right, 6 bottom-left, 7 bottom, 8 bottom-right),
    // 9 inside the frame, 10 elsewhere; 0 before any press.
    enum Region { None = 0, InsideFrame = 9, Outside = 10 };
    static constexpr int kMinZoom = 5;
    static constexpr int kMaxZoom = 40;

    explicit ImageClipHelper(QWidget *parent = nullptr);
    ~ImageClipHelper() override;

    void setImage(const QString &path);
    // The frame's part of the shown picture, the frame's size; transparent outside the picture.
    QImage clipImage() const;
    // rect kept inside bounds by the rule of the region that moved it.
    static QRect constrainClip(const QRect &bounds, QRect rect, int region);

    int zoom() const { return m_zoom; }
    QRect clipRect() const { return m_clipRect; }
    QRect imageRect() const { return m_imageRect; }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int hitTest(const QPoint &position);
    void applyZoom(int zoom);

    QImage m_loadedImage;
    QImage m_scaled;
    QRect m_imageRect;
    QRect m_imageRectLive;
    int m_zoom = 10;
    QPoint m_dragDelta;
    int m_pinchLast = 10;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_pinching = false;
    int m_region = None;
    QRect m_clipRect;
    QRect m_clipRectLive;
};

class ZuImageClip : public QDialog
{
    Q_OBJECT
public:
    explicit ZuImageClip(QWidget *parent = nullptr);
    ~ZuImageClip() override;

    void initUI(); // once, before the other operations
    void setImage(const QString &path);
    QImage image() const;
    QString savedPath() const { return m_savedPath; }
    ImageClipHelper *clipHelper() const { return m_clipHelper; }

private:
    void saveClip();

    ImageClipHelper *m_clipHelper = nullptr;
    ZuBorderShadow *m_shadow = nullptr;
    QPushButton *m_pbClose = nullptr;
    QWidget *m_widgetContainer = nullptr;
    QPushButton *m_pbCancel = nullptr;
    QPushButton *m_pbSubmit = nullptr;
    QString m_savedPath;
};
