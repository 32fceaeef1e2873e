#pragma once

// Paints a meeting tile's last converted image stretched over the whole widget, black without one.
// GUI thread.

#include "zuimagerenderer.h"

class ZuWidgetRenderer : public ZuImageRenderer
{
    Q_OBJECT
public:
    explicit ZuWidgetRenderer(QWidget *parent = nullptr);
    ~ZuWidgetRenderer() override;
};
