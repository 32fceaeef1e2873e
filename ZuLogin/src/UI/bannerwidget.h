#pragma once
// The login window's left-panel picture, clipped to rounded left corners and a square right edge;
// grey (#D8D8D8) while it has no picture.
#include <QPixmap>
#include <QWidget>

class BannerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BannerWidget(QWidget *parent = nullptr);
    ~BannerWidget() override;

    // Renders the picture at twice the banner's present size: fix the size first.
    void addImage(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPixmap> m_images;
};
