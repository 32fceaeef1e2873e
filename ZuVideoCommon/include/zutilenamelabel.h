#pragma once

// A tile's member name: whole wherever the tile's name bar has room for it, elided by width (the whole name
// then its tooltip) only past that room, again at every resize and font change. It asks for the whole
// name's width and takes less when squeezed, so a layout never pushes it over the tile's edge. GUI thread.

#include <QLabel>

class ZuTileNameLabel : public QLabel
{
public:
    explicit ZuTileNameLabel(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const { return m_name; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString m_name;
};
