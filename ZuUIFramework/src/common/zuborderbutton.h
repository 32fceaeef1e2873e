#pragma once
// Push button with a coloured border that changes on hover, optionally showing an image. Setters take
// effect at the next updateStyle().
#include "zuuiframework_global.h"

#include <QColor>
#include <QPushButton>

class ZUUIFRAMEWORK_EXPORT ZuBorderButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZuBorderButton(QWidget *parent = nullptr);
    ~ZuBorderButton() override;

    void setBorder(const QColor &color, int width);
    void setHoverBorder(const QColor &color, int width);
    void setImagePath(const QString &path);
    // With an image the button is fixed to the image's size plus the border on each side.
    void updateStyle();

private:
    QString m_imagePath;
    QColor m_borderColor { Qt::transparent };
    int m_borderWidth = 1;
    QColor m_hoverBorderColor { QStringLiteral("#2C7DFB") };
    int m_hoverBorderWidth = 1;
};
