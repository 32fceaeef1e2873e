#pragma once
// The library's styled menu: every item painted over as a filled shape whose outer corners are
// rounded (all four for a single item), with its text centred. GUI thread only.
#include "zuuiframework_global.h"

#include <QColor>
#include <QMenu>

class ZUUIFRAMEWORK_EXPORT ZuMenu : public QMenu
{
    Q_OBJECT
public:
    explicit ZuMenu(QWidget *parent = nullptr);
    ~ZuMenu() override;

    void setHoverColor(const QColor &color);
    void setHoverBackgroundColor(const QColor &color);
    void setItemRadius(int radius);
    void setPixelSize(int pixelSize);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int m_itemRadius = 5;
    QColor m_hoverColor { QStringLiteral("#FFFFFF") };
    QColor m_backgroundColor { QStringLiteral("#2E3249") };
    QColor m_hoverBackgroundColor { QStringLiteral("#2C7DFB") };
    int m_pixelSize = 18;
};
