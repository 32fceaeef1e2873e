#pragma once
// The document tray: a column 43 pixels wide at the left edge of the document area, its tiles stacked
// in the vertical middle. The window manager places it and decides the tiles' heights. GUI thread only.

#include <QWidget>

#include <memory>

namespace Ui {
class ZuDocMinArea;
}

class ZuDocMinArea : public QWidget
{
    Q_OBJECT
public:
    explicit ZuDocMinArea(QWidget *parent = nullptr);
    ~ZuDocMinArea() override;

    void addMinItem(QWidget *item);
    void removeMinItem(QWidget *item);

private:
    std::unique_ptr<Ui::ZuDocMinArea> ui;
};
