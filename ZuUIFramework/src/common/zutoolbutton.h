#pragma once
// A push button with an image above an optional red name; the image follows the button's state
// (press, check and disable images beside the base image, each falling back). GUI thread only.
#include "zuuiframework_global.h"

#include <QColor>
#include <QPushButton>

class QLabel;
class QVBoxLayout;
class ZuImageLabel;

class ZUUIFRAMEWORK_EXPORT ZuToolButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZuToolButton(QWidget *parent = nullptr);
    ~ZuToolButton() override;

    // Stores the radii; shows at the next updateStyle.
    void setBorderRadius(int topLeft, int topRight, int bottomLeft, int bottomRight);
    void updateStyle();
    // path without extension: path + "_press", "_check" and "_disable" are the state images;
    // press and disable fall back to the normal image, check to the press image.
    void setImagePath(const QString &path);
    void setButtonEnable(bool enable);
    void updateImage(bool checkedLook);
    void setButtonName(const QString &name);
    void setNameVisible(bool visible);
    void setTextColor(const QColor &color);
    void setBackgroundColor(const QColor &color);
    void setCheckedColor(const QColor &color);

private:
    void showImage(const QString &path);

    int m_topLeft = 0;
    int m_topRight = 0;
    int m_bottomLeft = 0;
    int m_bottomRight = 0;
    QColor m_backgroundColor { QStringLiteral("#2E3249") };
    QColor m_checkedColor { QStringLiteral("#2E3249") };
    QVBoxLayout *m_layout = nullptr;
    ZuImageLabel *m_image = nullptr;
    QLabel *m_name = nullptr;
    QString m_imagePath;
    QString m_extension = QStringLiteral("svg");
    QString m_normalImage;
    QString m_pressedImage;
    QString m_checkedImage;
    QString m_disabledImage;
};
