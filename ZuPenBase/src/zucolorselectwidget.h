#pragma once
// The colour grid of a pen pop-up page: eleven presets (ids 0 to 10) and the custom-colour button
// (id 11), four to a row, at most one checked. GUI thread only.
#include "zupenbase_global.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QVBoxLayout;

class ZUPENBASE_EXPORT ZuColorSelectWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPresetCount = 11;
    static constexpr int kCustomIndex = 11;

    explicit ZuColorSelectWidget(QWidget *parent = nullptr);
    ~ZuColorSelectWidget() override;

    // Ignored unless it holds exactly eleven colours.
    void setColorList(const QList<QColor> &colors);
    // Checks the buttons of that colour (the last one stays checked); no match changes nothing.
    void changeColor(const QColor &color);
    // Recolours the button at that grid index, when there is one.
    void changeColor(int index, const QColor &color);
    // -1 when none is checked.
    int getCheckedIndex() const;
    // The checked button's colour; invalid when none is checked or the custom button is.
    QColor penColor() const;

signals:
    void colorClicked(int index, QColor color, bool isCustom);

private:
    void addButton(const QColor &color, int index, bool isCustom);

    struct Form
    {
        QVBoxLayout *verticalLayout = nullptr;
        QGridLayout *gridLayout = nullptr;
    };
    Form m_ui;
    int m_columns = 4;
    QButtonGroup *m_buttonGroup = nullptr;
};
