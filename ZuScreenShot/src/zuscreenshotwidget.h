#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

#include "zuscreenshotarea.h"

class ZuScreenShotTool;

// The full-screen overlay over a frozen, darkened grab in which the user selects an area to insert.
class ZuScreenshotWidget : public QWidget
{
    Q_OBJECT
public:
    // Asks for the file name of "save as"; tests answer it instead of the standard dialog.
    using SaveFileChooser = std::function<QString(const QString &proposed)>;
    static void setSaveFileChooser(SaveFileChooser chooser);

    ZuScreenshotWidget(QWidget *parent, ZuScreenShotTool *toolBar);
    ~ZuScreenshotWidget() override;

    void startScreenShot(const QPixmap &grab, int width, int height);
    void grabAndShow();
    QRect imageRect() const;
    const ZuScreenShotArea *area() const { return m_area.get(); }
    ZuScreenShotTool *toolBar() const { return m_toolBar; }

public slots:
    void saveScreen();
    void saveFullScreen();

signals:
    void screenOk(bool isOk);
    void hideScreenShot();
    void signalsSaveScreen();
    void signalClose();
    void signalsSuccess(const QString &name);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setZoneCursor(ZuScreenShotArea::Zone zone);
    ZuScreenShotArea::Zone zoneAt(const QPoint &p) const;
    void placeToolBar();

    ZuScreenShotTool *m_toolBar;
    std::unique_ptr<ZuScreenShotArea> m_area;
    int m_width = 0, m_height = 0;
    QPixmap m_grab;
    QImage m_dark;
    double m_sx = 1.0, m_sy = 1.0;
    QRect m_painted;
    bool m_armed = false, m_selecting = false, m_hasSelection = false, m_toolBarSuppressed = false;
    ZuScreenShotArea::Zone m_mode = ZuScreenShotArea::None;
    QPoint m_ref;
};

// Writes an image in the format its file suffix names (jpg/jpeg as JPEG), PNG otherwise.
bool zuSaveImageBySuffix(const QImage &image, const QString &path);
