#pragma once

// The band behind a side strip of tiles (kinds 1 and 2): a translucent background as wide as a tile
// with the collapse arrow just inside it. Direction left to right puts the band at the right edge,
// right to left at the left edge. The tiles are not items of this layout. GUI thread only.

#include <QHBoxLayout>

class ZuImageButton;

class ZuMainHLayout : public QHBoxLayout
{
    Q_OBJECT
public:
    explicit ZuMainHLayout(QWidget *parent = nullptr);
    ~ZuMainHLayout() override;

    QSize bgWidgetSize() const;
    // Follows the room's hidden-videos state; reports nothing.
    void setBGWidgetVisible(bool visible);
    void setIsTeacher(bool teacher);
    void setActive(bool active);
    // 0: band at the right, 1: band at the left; another value keeps the arrow's image.
    void setLayoutDirection(int side);

signals:
    void sigBGWidgetIsVisible(bool bVisible);

private:
    void onArrowClicked();
    void setArrowFor(bool visible);
    void updateArrowVisible();

    QWidget *m_background = nullptr;
    ZuImageButton *m_arrow = nullptr;
    bool m_teacher = true;
    bool m_active = false;
};
