/*
 * Hands the parent to ZuImageRenderer and adds no drawing here.
 */
#include "zuwidgetrenderer.h"

ZuWidgetRenderer::ZuWidgetRenderer(QWidget *parent)
    : ZuImageRenderer(parent)
{
}

ZuWidgetRenderer::~ZuWidgetRenderer() = default;
