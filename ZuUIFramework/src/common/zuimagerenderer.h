#pragma once
// Paints its image stretched over the whole widget (the aspect ratio is not kept), black while it has
// none: the picture of a video tile. GUI thread only.
#include "zuuiframework_global.h"

#include <QImage>
#include <QWidget>

class ZUUIFRAMEWORK_EXPORT ZuImageRenderer : public QWidget
{
    Q_OBJECT
public:
    explicit ZuImageRenderer(QWidget *parent = nullptr);
    ~ZuImageRenderer() override;

    void setImage(const QImage &image) { m_image = image; }
    QImage image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
