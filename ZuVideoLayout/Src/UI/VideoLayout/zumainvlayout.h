#pragma once

// The band behind the top strip of tiles (kind 0): a translucent background as high as a tile, a
// one-pixel separator under it and the collapse arrow below. The tiles are not items of this layout;
// it lies under them in the same cell of the room window's video area. GUI thread only.

#include <QVBoxLayout>

class QLabel;
class ZuImageButton;

class ZuMainVLayout : public QVBoxLayout
{
    Q_OBJECT
public:
    explicit ZuMainVLayout(QWidget *parent = nullptr);
    ~ZuMainVLayout() override;

    // Background plus separator.
    QSize bgWidgetSize() const;
    // Follows the room's hidden-videos state; reports nothing.
    void setBGWidgetVisible(bool visible);
    void setIsTeacher(bool teacher);
    // Shows or hides the band; the arrow always comes back pointing up.
    void setActive(bool active);

signals:
    void sigBGWidgetIsVisible(bool bVisible);

private:
    void initUI();
    void onArrowClicked();
    void updateArrowVisible();

    QWidget *m_background = nullptr;
    ZuImageButton *m_arrow = nullptr;
    QLabel *m_separator = nullptr;
    bool m_teacher = true;
    bool m_active = true;
};
