#pragma once

// Paints a tile's last converted image stretched over the whole widget, black without one. GUI thread.
// Each video plug-in links its own hidden copy.

#include "zuimagerenderer.h"

class ZuWidgetRenderer : public ZuImageRenderer
{
    Q_OBJECT
public:
    explicit ZuWidgetRenderer(QWidget *parent = nullptr);
    ~ZuWidgetRenderer() override;
};
