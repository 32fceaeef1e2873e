/*
 * Builds a grid of colour buttons and reports each click with its index, colour and custom flag.
 * setColorList fills the grid through addButton, which uses one index as both group id and grid
 * position, so lookups by id and by cell agree. The exclusive group unchecks the old button when
 * another is checked, by click or by changeColor. The colours live in the buttons, and penColor
 * reads them from there.
 */
#include "zucolorselectwidget.h"

#include "zucolorbutton.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QVBoxLayout>

ZuColorSelectWidget::ZuColorSelectWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZuColorSelectWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    m_ui.verticalLayout = new QVBoxLayout(this);
    m_ui.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_ui.verticalLayout->setSpacing(0);
    m_ui.verticalLayout->setContentsMargins(0, 0, 0, 0);
    // Made without a parent; addLayout below hands it to the outer layout.
    m_ui.gridLayout = new QGridLayout();
    m_ui.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_ui.gridLayout->setHorizontalSpacing(18);
    m_ui.gridLayout->setVerticalSpacing(8);
    m_ui.verticalLayout->addLayout(m_ui.gridLayout);

    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->setExclusive(true);
}

ZuColorSelectWidget::~ZuColorSelectWidget() = default;

// Adds buttons without removing earlier ones, so call it once per grid.
void ZuColorSelectWidget::setColorList(const QList<QColor> &colors)
{
    if (colors.size() != kPresetCount)
        return;
    for (int i = 0; i < kPresetCount; ++i)
        addButton(colors.at(i), i, false);
    addButton(QColor(), kCustomIndex, true);
}

void ZuColorSelectWidget::addButton(const QColor &color, int index, bool isCustom)
{
    ZuColorButton *button;
    if (isCustom) {
        button = new ZuCustomColorButton(this);
        button->setStyleSheet(
            QStringLiteral("QPushButton{border-image:url(:/pen/res/imgs/color_pla_sel.png);background:transparent;};"
                           "QPushButton:checked{border-image:url(:/pen/res/imgs/color_pla_nor.png);}"));
        button->setChecked(false);
    } else {
        button = new ZuColorButton(this);
        button->setBackColor(color);
    }
    button->setIsCustomColor(isCustom);
    button->setCheckable(true);
    m_buttonGroup->addButton(button, index);
    // The colour is read when the click comes, so a later setBackColor is reflected in the signal.
    connect(button, &QPushButton::clicked, this,
        [this, button, index] { emit colorClicked(index, button->backColor(), button->isCustomColor()); });
    // With four columns, index 6 lands in row 1, column 2, and the custom button, 11, in row 2,
    // column 3.
    m_ui.gridLayout->addWidget(button, index / m_columns, index % m_columns);
}

// An invalid colour matches the custom button as long as that holds none. No colorClicked follows,
// since setChecked does not emit clicked.
void ZuColorSelectWidget::changeColor(const QColor &color)
{
    for (int i = 0; i < m_ui.gridLayout->count(); ++i) {
        auto *button = qobject_cast<ZuColorButton *>(m_ui.gridLayout->itemAt(i)->widget());
        if (button && button->backColor() == color)
            button->setChecked(true);
    }
}

void ZuColorSelectWidget::changeColor(int index, const QColor &color)
{
    QLayoutItem *item = m_ui.gridLayout->itemAtPosition(index / m_columns, index % m_columns);
    if (auto *button = item ? qobject_cast<ZuColorButton *>(item->widget()) : nullptr)
        button->setBackColor(color);
}

int ZuColorSelectWidget::getCheckedIndex() const { return m_buttonGroup->checkedId(); }

QColor ZuColorSelectWidget::penColor() const
{
    for (int i = 0; i < m_ui.gridLayout->count(); ++i) {
        auto *button = qobject_cast<ZuColorButton *>(m_ui.gridLayout->itemAt(i)->widget());
        if (button && button->isChecked())
            return button->backColor();
    }
    return QColor();
}
