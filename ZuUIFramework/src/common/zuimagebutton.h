#pragma once
// Push button drawn from one image per state, found beside the base image as base_press, base_check,
// base_checkhover, base_hover, base_disable and base_checkdisable, each falling back as documented in
// setImagePath. It can throttle repeated clicks and carry a ZuToolTip. GUI thread only.
#include "zuuiframework_global.h"

#include <QPushButton>
#include <QTimer>

class ZuToolTip;

class ZUUIFRAMEWORK_EXPORT ZuImageButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZuImageButton(const QString &basePath = QString(), QWidget *parent = nullptr);
    ~ZuImageButton() override;

    // basePath without state suffix and extension; extension without the dot ("svg", "png").
    // Missing state images fall back: press, hover, disable -> normal; check -> press;
    // checkhover -> check; checkdisable -> disable.
    void setImagePath(const QString &basePath, const QString &extension);
    // With on, at most one buttonClicked per ms milliseconds.
    void setReduceFrequency(bool on, int ms);
    void setTipInfo(const QString &text, Qt::Alignment alignment);

signals:
    void buttonClicked();

private slots:
    void clickedSlot();

private:
    QString m_imagePath;
    bool m_reduceFrequency = false;
    int m_reduceIntervalMs = 1000;
    QTimer m_throttleTimer;
    ZuToolTip *m_toolTip = nullptr;
};
