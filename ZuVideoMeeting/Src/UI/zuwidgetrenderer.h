#pragma once

// Paints a meeting tile's last converted image stretched over the whole widget, black without one.
// GUI thread.

#include <QImage>
#include <QWidget>

class ZuWidgetRenderer : public QWidget
{
    Q_OBJECT
public:
    explicit ZuWidgetRenderer(QWidget *parent = nullptr);
    ~ZuWidgetRenderer() override;

    void setImage(const QImage &image) { m_image = image; }
    QImage image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
