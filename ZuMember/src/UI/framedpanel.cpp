/*
 * Turns a plain widget into a frameless, shadowed window and gives back the inner background on
 * which the caller builds its own layout.
 */
#include "framedpanel.h"

#include "ncframelesshelper.h"
#include "zubordershadow.h"

#include <QVBoxLayout>
#include <QWidget>

QWidget *makeFramedPanel(QWidget *panel, const QString &backgroundName, NcFramelessHelper **helper)
{
    panel->setAttribute(Qt::WA_TranslucentBackground);
    // Changing window flags hides a visible widget, so a panel is framed before it is first shown.
    // Flags set earlier are kept.
    panel->setWindowFlags(panel->windowFlags() | Qt::FramelessWindowHint);
    auto *frameless = new NcFramelessHelper(panel);
    frameless->setWidgetMovable(true);
    frameless->setWidgetResizable(false);
    frameless->activateOn(panel);
    if (helper)
        *helper = frameless;
    auto *shadow = new ZuBorderShadow(panel);
    shadow->setRoundRadius(6);
    shadow->bind(panel);

    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(0);
    auto *background = new QWidget(panel);
    background->setObjectName(backgroundName);
    // Makes a plain QWidget paint the background its style sheet gives it.
    background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(background);
    return background;
}
