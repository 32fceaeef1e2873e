#pragma once
// An image button followed by a text label that is clickable too: ZuCheckButton toggles on a label
// click, ZuRadioButton also reports clicks and presses of either part. GUI thread only.
#include "zuuiframework_global.h"

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class ZuImageButton;

class ZUUIFRAMEWORK_EXPORT ZuCheckButton : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCheckButton(QWidget *parent = nullptr);
    ~ZuCheckButton() override;

    void setImagePath(const QString &path); // svg images beside the base path
    void setButtonName(const QString &name);
    void setSpacing(int spacing); // between image and label, 18 at first
    void setTextStyle(int pixelSize, const QColor &color);
    ZuImageButton *imageButton();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZuImageButton *m_image = nullptr;
    QLabel *m_label = nullptr;
    QHBoxLayout *m_layout = nullptr;
};

class ZUUIFRAMEWORK_EXPORT ZuRadioButton : public QWidget
{
    Q_OBJECT
public:
    explicit ZuRadioButton(QWidget *parent = nullptr);
    ~ZuRadioButton() override;

    void setImagePath(const QString &path);
    void setButtonName(const QString &name);
    void setSpacing(int spacing);
    void setTextStyle(int pixelSize, const QColor &color);
    ZuImageButton *imageButton();

signals:
    void sigButtonClicked();
    void sigButtonPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZuImageButton *m_image = nullptr;
    QLabel *m_label = nullptr;
    QHBoxLayout *m_layout = nullptr;
};
