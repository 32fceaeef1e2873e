#pragma once
// Round head-image button: the picture clipped to a circle of the set diameter (grey without a picture),
// with an optional red ring.
#include "zuuiframework_global.h"

#include <QPixmap>
#include <QPushButton>

class ZUUIFRAMEWORK_EXPORT CLfHeadButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CLfHeadButton(QWidget *parent = nullptr);
    ~CLfHeadButton() override;

    void setPixmap(const QPixmap &pixmap);
    void setPixmap(const QString &path);
    void setPixmapSize(int size);
    void setIsDrawBorder(bool draw);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    int m_size = 100;
    bool m_drawBorder = true;
};
