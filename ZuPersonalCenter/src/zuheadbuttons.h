#pragma once
// The personal centre's two head picture buttons. GUI thread; owned by their parent widget.
#include <QPixmap>
#include <QPushButton>

namespace ZuPersonal {

// The user's head picture as a round picture with a thin blue ring (#2C7DFB), or a grey disc (#D8D8D8)
// without a picture. The UI framework exports a class of the same name with another ring: this one is
// the plug-in's own. Set the picture size before the picture: painting replaces the picture by its copy
// scaled to the size times the device pixel ratio.
class CLfHeadButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CLfHeadButton(QWidget *parent = nullptr);
    ~CLfHeadButton() override;

    void setPixmapSize(int size); // diameter in logical pixels, drawn from the top-left corner
    void setIsDrawBorder(bool draw);
    void setPixmap(const QPixmap &pixmap);
    void setPixmap(const QString &path); // a file that cannot be read leaves no picture
    QPixmap pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    int m_size = 100;
    bool m_drawBorder = true;
};

} // namespace ZuPersonal

// The small edit button over the account page's head picture: keeps its owner widget and reports moves.
class ZuHeaderButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZuHeaderButton(QWidget *parent = nullptr);
    ~ZuHeaderButton() override;

    void setOwnerWidget(QWidget *widget) { m_owner = widget; }
    QWidget *ownerWidget() const { return m_owner; }

signals:
    void signalHover();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *m_owner = nullptr;
};
