#pragma once
// A one-line dark tooltip that shows above or below the widget it is bound to, 500 ms after the
// pointer enters it. The widget's dynamic property "ToolTip" names the bound tooltip (a guarded
// QPointer<QObject>, so a destroyed tooltip is never used again). GUI thread only.
#include "zubasestylewidget.h"

#include <QTimer>

class QLabel;

class ZUUIFRAMEWORK_EXPORT ZuToolTip : public ZuBaseStyleWidget
{
    Q_OBJECT
public:
    explicit ZuToolTip(QWidget *parent = nullptr);
    ~ZuToolTip() override;

    // Attaches to the widget, detaching a tooltip bound earlier; a null widget is ignored.
    void bind(QWidget *widget);
    // alignment: Qt::AlignTop places the tooltip above the widget, Qt::AlignBottom below.
    void setTipInfo(const QString &text, Qt::Alignment alignment);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOver(QWidget *widget);

    QLabel *m_label = nullptr;
    Qt::Alignment m_alignment = Qt::AlignTop;
    QTimer m_showTimer;
};
