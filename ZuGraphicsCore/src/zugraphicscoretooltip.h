#pragma once
// A one-line dark tooltip shown 500 ms after the pointer enters the widget it is bound to, above or
// below it. The widget's dynamic property "ToolTip" names the bound tooltip as a guarded
// QPointer<QObject>, so a destroyed tooltip is never reached through it. GUI thread only.
#include "zugraphicscore_global.h"

#include <QTimer>
#include <QWidget>

class QLabel;

namespace graphicscore {

class ZUGRAPHICSCORE_EXPORT ZuGraphicscoreToolTip : public QWidget
{
    Q_OBJECT
public:
    explicit ZuGraphicscoreToolTip(QWidget *parent = nullptr);
    ~ZuGraphicscoreToolTip() override;

    // Attaches to widget, detaching a tooltip of this class bound earlier; null is ignored.
    void bind(QWidget *widget);
    // Qt::AlignTop places it above the widget, Qt::AlignBottom below, anything else at (0, 0).
    void setTipInfo(const QString &text, Qt::Alignment alignment);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOver(QWidget *widget);

    QLabel *m_label = nullptr;
    Qt::Alignment m_alignment = Qt::AlignTop;
    QTimer m_showTimer;
};

} // namespace graphicscore
