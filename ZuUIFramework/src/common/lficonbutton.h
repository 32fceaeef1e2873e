#pragma once
// Button with an icon, a red count badge (0..99) and a VIP mark.
#include "zuuiframework_global.h"

#include <QPushButton>

class QLabel;

class ZUUIFRAMEWORK_EXPORT LfIconButton : public QPushButton
{
    Q_OBJECT
public:
    explicit LfIconButton(QWidget *parent = nullptr);
    ~LfIconButton() override;

    QPushButton *iconButton() const;
    void setIconPixmap(const QString &normal, const QString &hover);
    void setIconHover(bool hover);
    void setIconObjectName(const QString &name);
    void setIconPos(int x, int y);
    void setRedpoint(bool show);
    void setRedpoint(bool show, int count);
    void setRedpointMargin(int x, int y);
    void setRedpointSize(int w, int h);
    void setVipBtnMargin(int margin);
    void setVipBtnVisible(bool visible);

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void styleBadge(int radius);
    // Before the children: making each one sends the button an event, which event() reads this for.
    bool m_iconHover = false;
    QPushButton *m_icon;
    QLabel *m_badge;
    QLabel *m_vip;
    int m_badgeMarginX = 128, m_badgeMarginY = 8;
    int m_vipMargin = 128;
    int m_iconX = 32, m_iconY = 3;
    double m_scale = 1.0;
    QString m_normalIcon, m_hoverIcon;
};
