#pragma once
// Dark layer with a centred prohibition picture, laid over the room's content.
#include <QWidget>

class ZuLoadingShaderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuLoadingShaderWidget(QWidget *parent = nullptr);
    ~ZuLoadingShaderWidget() override;
};
