#pragma once
// The circular icon button of a pen, a highlighter or a width preview, drawn on a 96 x 96 grid scaled
// to the button. GUI thread only.
#include "zupenbase_global.h"

#include <QColor>
#include <QPushButton>

class ZUPENBASE_EXPORT ZuPenButton : public QPushButton
{
    Q_OBJECT
public:
    enum PenType { Pen = 0, Hight = 1, Width = 2 };
    Q_ENUM(PenType)

    explicit ZuPenButton(QWidget *parent = nullptr);
    ~ZuPenButton() override;

    PenType type() const;
    void setType(const PenType &type);
    QColor penColor() const;
    void setPenColor(const QColor &color);
    // Width drawn as penWidth / 2 grid units by the width preview.
    int penWidth() const;
    void setPenWidth(int width);
    // Disc colour while checked.
    QColor backColor() const;
    void setBackColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PenType m_type = Pen;
    QColor m_penColor;
    int m_penWidth = 3;
    QColor m_backColor = QColor(QStringLiteral("#FF00B2B0"));
};
