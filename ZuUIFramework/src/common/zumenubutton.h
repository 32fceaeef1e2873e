#pragma once
// A checkable push button with one image button in its middle; the two keep one checked state.
// GUI thread only.
#include "zuuiframework_global.h"

#include <QColor>
#include <QPushButton>

class ZuImageButton;

class ZUUIFRAMEWORK_EXPORT ZuMenuButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZuMenuButton(QWidget *parent = nullptr);
    ~ZuMenuButton() override;

    void setBorderRadius(int topLeft, int topRight, int bottomLeft, int bottomRight);
    void updateStyle();
    void setMenuPath(const QString &path); // the image button's base path, svg images

private:
    int m_topLeft = 0;
    int m_topRight = 0;
    int m_bottomLeft = 0;
    int m_bottomRight = 0;
    QColor m_backgroundColor { QStringLiteral("#00F5F5F5") };
    QColor m_checkedColor { QStringLiteral("#00DFDFDF") };
    ZuImageButton *m_image = nullptr;
};
