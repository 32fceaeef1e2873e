#pragma once
#include "zugraphicscore_global.h"

#include <QGraphicsSvgItem>
#include <QSize>
#include <QString>

#include <functional>

class QSvgRenderer;

// An SVG command button of an item frame or a selection frame (item type 65540). A press held
// for 1200 ms or more reports longClicked instead of clicked. GUI thread only.
class ZUGRAPHICSCORE_EXPORT ZuDelegateButton : public QGraphicsSvgItem
{
    Q_OBJECT
public:
    static constexpr int kType = 65540;
    static constexpr qint64 kLongClickMs = 1200;

    ZuDelegateButton(
        const QString &fileName, QGraphicsItem *delegated, QGraphicsItem *parent, Qt::WindowFrameSection section);
    ~ZuDelegateButton() override;

    int type() const override;
    void setFileName(const QString &fileName); // a renderer owned by the button
    void setNormalSvg(const QString &fileName);
    QString getNormalSvg() const;
    void setPressSvg(const QString &fileName);
    QString getPressSvg() const;
    void setSection(Qt::WindowFrameSection section);
    Qt::WindowFrameSection getSection() const;
    void setButtonSize(const QSize &size); // scale := width / the SVG's default width
    void setShowProgressIndicator(bool show);
    bool testShowProgresIndicator() const;
    void setTransparentToMouseEvent(bool transparent);
    bool buttonIsHovering() const;
    QGraphicsItem *delegated() const;
    bool isPressed() const;
    qint64 elapsedMs() const;

    // Steady milliseconds used for the press time; tests set their own clock (null: the default).
    static void setClock(std::function<qint64()> clock);

signals:
    void clicked(bool checked);
    void longClicked();

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

    static qint64 now();
    void acceptUnlessTransparent(QGraphicsSceneMouseEvent *event);

    QGraphicsItem *m_delegated = nullptr;
    Qt::WindowFrameSection m_section = Qt::NoSection;
    QString m_normalSvg;
    QString m_pressSvg;
    QSvgRenderer *m_renderer = nullptr;
    bool m_transparentToMouse = false;
    bool m_pressed = false;
    bool m_hovering = false;
    bool m_showProgress = false;
    qint64 m_pressTime = 0;
    int m_progressTimer = -1;
    qint64 m_elapsedMs = 0;
};

// A button that flips its checked state on every release and shows its pressed image while checked.
class ZUGRAPHICSCORE_EXPORT ZuCheckDelegateButton : public ZuDelegateButton
{
    Q_OBJECT
public:
    ZuCheckDelegateButton(
        const QString &fileName, QGraphicsItem *delegated, QGraphicsItem *parent, Qt::WindowFrameSection section);
    ~ZuCheckDelegateButton() override;

    int type() const override;
    void setChecked(bool checked);
    bool isChecked() const;

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    bool m_checked = false;
};
