#pragma once
// The circular preset of the colour grid, and the custom-colour button, which keeps an invalid colour
// and takes its look from its style sheet. GUI thread only.
#include "zupenbase_global.h"

#include <QColor>
#include <QPushButton>

class ZUPENBASE_EXPORT ZuColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZuColorButton(QWidget *parent = nullptr);
    ~ZuColorButton() override;

    QColor backColor() const;
    void setBackColor(const QColor &color);
    bool isCustomColor() const;
    // Does not repaint.
    void setIsCustomColor(bool custom);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_backColor;
    bool m_isCustomColor = false;
};

class ZUPENBASE_EXPORT ZuCustomColorButton : public ZuColorButton
{
    Q_OBJECT
public:
    explicit ZuCustomColorButton(QWidget *parent = nullptr);
    ~ZuCustomColorButton() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
