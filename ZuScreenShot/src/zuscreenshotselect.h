/*
 * Declares a start window that owns the overlay and, through it, the tool bar, and hands out
 * pointers to both without giving up ownership.
 */
#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>

class QLabel;
class ZuScreenShotTool;
class ZuScreenshotToolAction;
class ZuScreenshotWidget;

// The room's start window: begin a screenshot, or switch between the room and the desktop behind it.
class ZuScreenShotSelect : public QWidget
{
    Q_OBJECT
public:
    explicit ZuScreenShotSelect(QWidget *parent = nullptr);
    void setBackText(const QString &text);
    ZuScreenShotTool *toolBar() const { return m_toolBar; }
    ZuScreenshotWidget *overlay() const { return m_overlay; }

signals:
    void signalBack();
    void signalClose();
    void signalsSuccess(const QString &name);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_title = nullptr;
    // Belongs to the overlay once that has been constructed.
    ZuScreenShotTool *m_toolBar;
    ZuScreenshotWidget *m_overlay;
    ZuScreenshotToolAction *m_begin;
    ZuScreenshotToolAction *m_back;
    // One-shot delay between hiding this window and grabbing the screen.
    QTimer m_timer;
    // Cursor position relative to the window's frame, taken at the press.
    QPoint m_offset;
};
