#pragma once
// The pen pop-up: a pen page and a highlighter ("hight") page, each with eleven preset colours and a
// custom-colour button, one width slider of twenty steps and a preview of the width. 300 pixels wide,
// 505 while the custom colour chooser is open. GUI thread only.
#include "zupenpopupwidget.h"

#include <QColor>
#include <QList>

class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ZuColorPopup;
class ZuColorSelectWidget;
class ZuImSlider;
class ZuPenButton;

class ZUPENBASE_EXPORT ZuPenPopup : public ZuPenPopupWidget
{
    Q_OBJECT
public:
    explicit ZuPenPopup(QWidget *parent = nullptr);
    ~ZuPenPopup() override;

    QColor penColor() const;
    int penWidth() const;
    QColor hightColor() const;
    int hightWidth() const;
    bool isCurrentPen() const;

    // Store the value; no signal. A colour no preset has leaves the grid's checked button as it was.
    void setPenColor(const QColor &color);
    void setHightColor(const QColor &color);
    // Store the width; on its own page the slider moves to it (to 0 when it is not in the list).
    void setPenWidth(int width);
    void setHightWidth(int width);
    // Acts as a click on the pen or highlighter icon (emits penClicked or hightClicked).
    void setPenPageVisible(bool pen);
    // point: global anchor, the pen tool button's top-left corner.
    void showPen(const QPoint &point);
    void setSliderColor(const QColor &color);

signals:
    void penWidthChanged(int value);
    void hightWidthChanged(int value);
    void penColorChanged(QColor color);
    void hightColorChanged(QColor color);
    void penClicked(int width, QColor color);
    void hightClicked(int width, QColor color);

public slots:
    void on_penButton_clicked();
    void on_hightButton_clicked();
    void on_horizontalSlider_sliderMoved(int position);
    void on_horizontalSlider_valueChanged(int value);

private:
    struct Form;
    void setupForm();
    void connectPages();
    void closeColorArea();
    void onPresetClicked(int index, const QColor &color, bool pen);
    int getPenIndex(int width) const;
    int getHighIndex(int width) const;
    int getPenWidth(int index) const;
    int getHighWidth(int index) const;

    Form *ui;
    int m_penWidth = 2;
    int m_hightWidth = 9;
    QColor m_penColor = QColor(QStringLiteral("#FFFFFFFF"));
    QColor m_hightColor = QColor(QStringLiteral("#FFF8E71C"));
    QList<int> m_penWidths;
    QList<int> m_hightWidths;
};
