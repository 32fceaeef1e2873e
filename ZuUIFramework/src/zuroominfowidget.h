#pragma once
// Translucent label with the room's course number; dragged anywhere by its body, never resized.
#include "zumovableresizewidget.h"

class QLabel;

class ZuRoomInfoWidget : public ZuMovableResizeWidget
{
    Q_OBJECT
public:
    explicit ZuRoomInfoWidget(QWidget *parent = nullptr);
    ~ZuRoomInfoWidget() override;

    void setCourseNumber(const QString &number);
    QString text() const;

    Operate_Action operateActionAt(const QPoint &pressPosition) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    // Shows the text whole: in a smaller step of the font where it is wider than the panel, and only past the
    // smallest step in a panel grown past its 142 px, keeping its right edge where it was.
    void showText(const QString &text);

    QLabel *m_label = nullptr;
    QString m_number; // null until the room names its course
};
