#pragma once
// Push button drawn from one image per state. The state images sit beside the normal one, named by
// suffixes (_press, _check, _checkhover, _hover, _disable, _checkdisable); a missing one falls back
// as setImagePath says. Optional click throttle and tooltip. GUI thread only.
#include "zugraphicscore_global.h"

#include <QPushButton>
#include <QTimer>

namespace graphicscore {

class ZuGraphicscoreToolTip;

class ZUGRAPHICSCORE_EXPORT ZuImageButton : public QPushButton
{
    Q_OBJECT
public:
    // A non-empty path is loaded with the suffix "svg".
    explicit ZuImageButton(const QString &path = QString(), QWidget *parent = nullptr);
    ~ZuImageButton() override;

    // path without state suffix and extension; suffix without the dot. Fallbacks: press, hover and
    // disable to normal; check to press; checkhover to check; checkdisable to disable.
    void setImagePath(const QString &path, const QString &suffix);
    // With on, at most one buttonClicked per milliseconds.
    void setReduceFrequency(bool on, int milliseconds);
    void setTipInfo(const QString &text, Qt::Alignment alignment);

signals:
    void buttonClicked();

public slots:
    void clickedSlot();

private:
    QString m_imagePath;
    bool m_reduceFrequency = false;
    int m_reduceIntervalMs = 1000;
    QTimer m_throttleTimer;
    ZuGraphicscoreToolTip *m_toolTip = nullptr;
};

} // namespace graphicscore
