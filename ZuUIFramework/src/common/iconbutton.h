#pragma once
// Checkable navigation button: a centred inner icon button and a left marker shown while checked.
#include "zuuiframework_global.h"

#include <QPushButton>

class QLabel;

class ZUUIFRAMEWORK_EXPORT IconButton : public QPushButton
{
    Q_OBJECT
public:
    explicit IconButton(QWidget *parent = nullptr);
    ~IconButton() override;

    QPushButton *iconButton() const;
    void setIconSize(const QSize &size);
    void setIconSize(int w, int h);
    void setTopMargin(int margin);
    void setBottomMargin(int margin);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_icon;
    int m_topMargin = 15;
    int m_bottomMargin = 0;
    QSize m_iconSize { 32, 32 };
    QLabel *m_marker;
};
