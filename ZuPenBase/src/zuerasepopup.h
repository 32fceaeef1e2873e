#pragma once
// The eraser pop-up: a track with a round handle that picks one of ten eraser widths, and a button
// that asks to clear the board. 268 x 42. GUI thread only.
#include "zupenpopupwidget.h"

#include <QList>
#include <QPoint>
#include <QRect>

class QPushButton;

class ZUPENBASE_EXPORT ZuErasePopup : public ZuPenPopupWidget
{
    Q_OBJECT
public:
    explicit ZuErasePopup(QWidget *parent = nullptr);
    ~ZuErasePopup() override;

    int eraseWidth() const;
    // Places the handle for the width; no signal. A width not in the list goes to the track start.
    void setEraseWidth(int width);
    // point: global anchor, the eraser tool button's top-left corner.
    void showErase(const QPoint &point);

signals:
    void clearScene();
    // From a drag or a release, never from setEraseWidth.
    void eraseWidthChanged(int width);

public slots:
    void on_emptyBtn_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Form;
    void setupForm();
    int getIndex(int width) const;
    int getWidth(const QPoint &point) const;
    int getWidth(int index) const;
    void updateDragRect(const QPoint &point);
    void updateDragRect(int width);
    void reportWidthAt(const QPoint &point);

    Form *ui;
    QRect m_handleRect;
    QRect m_trackRect;
    bool m_pressed = false;
    QPoint m_pressPos { -1, -1 };
    QPoint m_handlePos { 0, 0 };
    QList<int> m_widths { 30, 65, 70, 75, 80, 85, 90, 100, 110, 120 };
    QRect m_clearButtonRect { 220, 2, 36, 36 };
    bool m_handleGrabbed = false;
    int m_eraseWidth = 30;
};
