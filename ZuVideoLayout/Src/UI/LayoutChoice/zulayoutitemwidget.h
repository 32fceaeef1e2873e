#pragma once

// One entry of the layout dialog: a picture of the arrangement on a checkable bordered button, the
// caption under it. GUI thread only.

#include <QWidget>

class QLabel;
class ZuBorderButton;

class ZuLayoutItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuLayoutItemWidget(QWidget *parent = nullptr);
    ~ZuLayoutItemWidget() override;

    ZuBorderButton *button() const { return m_button; }
    void setImagePath(const QString &path);
    void setText(const QString &text);

private:
    ZuBorderButton *m_button = nullptr;
    QLabel *m_caption = nullptr;
};
