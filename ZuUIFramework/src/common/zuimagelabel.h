#pragma once
// Shows one image through its style sheet, optionally fixed to the image's natural size.
#include "zubasestylewidget.h"

class ZUUIFRAMEWORK_EXPORT ZuImageLabel : public ZuBaseStyleWidget
{
    Q_OBJECT
public:
    ZuImageLabel(const QString &path, bool adoptSize, QWidget *parent = nullptr);
    explicit ZuImageLabel(QWidget *parent = nullptr);
    ~ZuImageLabel() override;

    virtual void setImagePath(const QString &path, bool adoptSize);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_imagePath;
};
