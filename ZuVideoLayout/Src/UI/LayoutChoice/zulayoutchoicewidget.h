#pragma once

// The teacher's layout dialog: four pictures of the layout kinds (strip along the top, at the right,
// at the left, none), exactly one checked. Checking an entry reports its index at once; the dialog
// stays open until its close button. GUI thread only.

#include "zubasestylewidget.h"

class QButtonGroup;
class QLabel;
class ZuImageButton;

class ZuLayoutChoiceWidget : public ZuBaseStyleWidget
{
    Q_OBJECT
public:
    explicit ZuLayoutChoiceWidget(QWidget *parent = nullptr);
    ~ZuLayoutChoiceWidget() override;

    // Checks the entry of the kind in use without reporting it; an unknown index does nothing.
    void setCurrentLayout(int index);

signals:
    void sigLayoutSelect(int nIndex);

public slots:
    void onButtonToggled(int id, bool checked);

private:
    void initUI();

    QLabel *m_title = nullptr;
    ZuImageButton *m_closeButton = nullptr;
    QButtonGroup *m_group = nullptr;
};
