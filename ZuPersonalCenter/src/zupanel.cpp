#include "zupanel.h"

#include "zubordershadow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ZuPersonal {

Panel buildPanel(QWidget *window, const QSize &panelSize)
{
    constexpr int kShadowMargin = 10;
    Panel panel;
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setFixedSize(panelSize + QSize(2 * kShadowMargin, 2 * kShadowMargin));
    panel.shadow = new ZuBorderShadow(nullptr);
    panel.shadow->setRoundRadius(6);
    panel.shadow->bind(window);
    auto *outer = new QHBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    panel.container = new QWidget(window);
    panel.container->setObjectName(QStringLiteral("widgetContainer"));
    panel.container->setFixedSize(panelSize);
    panel.container->setStyleSheet(
        QStringLiteral("QWidget#widgetContainer{background: #0D1E3B;border-radius: 6px;}"));
    outer->addWidget(panel.container);
    panel.column = new QVBoxLayout(panel.container);
    panel.column->setContentsMargins(0, 0, 0, 0);
    panel.column->setSpacing(0);
    return panel;
}

} // namespace ZuPersonal
