/*
 * Builds the dialog and turns button checks into layout indexes. initUI fills the button group,
 * whose ids 0 to 3 are the indexes that sigLayoutSelect carries. A check made by the user and one
 * made by setCurrentLayout both run from the group into onButtonToggled, but the second is muted.
 * The signals are connected after initUI because the close button exists only from then on.
 */
#include "zulayoutchoicewidget.h"

#include "zulayoutitemwidget.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include "zuborderbutton.h"
#include "zubordershadow.h"
#include "zuflowlayout.h"
#include "zuimagebutton.h"

#include <QButtonGroup>
#include <QLabel>
#include <QVBoxLayout>

ZuLayoutChoiceWidget::ZuLayoutChoiceWidget(QWidget *parent)
    : ZuBaseStyleWidget(parent)
    , m_group(new QButtonGroup)
{
    ZuUIHelper::keepCentredOn(this);
    initUI();
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_group, &QButtonGroup::idToggled, this, &ZuLayoutChoiceWidget::onButtonToggled);
}

// The group has no parent: it goes with the dialog.
ZuLayoutChoiceWidget::~ZuLayoutChoiceWidget() { delete m_group; }

void ZuLayoutChoiceWidget::initUI()
{
    setFixedSize(776, 554);
    setWindowFlags(windowFlags() | Qt::Dialog);
    QWidget *inner = ZuBorderShadow::framedPanel(this, QStringLiteral("#2E3249"), 8);
    auto *innerBox = new QVBoxLayout(inner);
    innerBox->setContentsMargins(0, 0, 0, 0);
    innerBox->setSpacing(0);

    auto *titleBar = new QWidget(inner);
    titleBar->setFixedHeight(66);
    auto *titleBox = new QHBoxLayout(titleBar);
    titleBox->setContentsMargins(29, 0, 29, 0);
    titleBox->setSpacing(0);
    m_title = new QLabel(titleBar);
    ZuRetranslate::bind(m_title, [this] { m_title->setText(tr("layout")); });
    m_title->setStyleSheet(QStringLiteral("font-size: 20px;font-weight: 400;color: #FFFFFF;"));
    m_closeButton = new ZuImageButton(QStringLiteral(":/images/close"), titleBar);
    titleBox->addWidget(m_title);
    titleBox->addStretch();
    titleBox->addWidget(m_closeButton);

    auto *separator = new QLabel(inner);
    separator->setStyleSheet(QStringLiteral("background: #75777D;"));
    separator->setFixedHeight(1);

    auto *content = new QWidget(inner);
    auto *contentBox = new QVBoxLayout(content);
    contentBox->setContentsMargins(30, 36, 30, 36);
    auto *flow = new ZuFlowLayout(nullptr, 0, 22, 28);
    // Static, so that the callbacks can still read the table after initUI has returned. QT_TR_NOOP
    // only marks the texts; tr() looks them up when a callback runs.
    static const char *const kCaptions[]
        = { QT_TR_NOOP("layout one"), QT_TR_NOOP("layout two"), QT_TR_NOOP("layout three"), QT_TR_NOOP("layout four") };
    for (int index = 0; index < 4; ++index) {
        auto *item = new ZuLayoutItemWidget(content);
        // Image names count from 1, group ids from 0: index 2 shows layout3.svg and is reported as
        // 2.
        item->setImagePath(QStringLiteral(":/images/layout%1.svg").arg(index + 1));
        ZuRetranslate::bind(item, [item, index] { item->setText(tr(kCaptions[index])); });
        flow->addWidget(item);
        item->button()->setCheckable(true);
        m_group->addButton(item->button(), index);
    }
    contentBox->addLayout(flow);
    contentBox->addStretch();

    innerBox->addWidget(titleBar);
    innerBox->addWidget(separator);
    innerBox->addWidget(content);
}

void ZuLayoutChoiceWidget::setCurrentLayout(int index)
{
    auto *button = qobject_cast<ZuBorderButton *>(m_group->button(index));
    if (!button)
        return;
    // Blocking the dialog's own signals, not the group's, lets the exclusive group uncheck the
    // former entry as usual; onButtonToggled still runs, but its emit reaches nobody. Restoring
    // the former state keeps a block that a caller had already set.
    const bool blocked = blockSignals(true);
    button->setChecked(true);
    blockSignals(blocked);
}

void ZuLayoutChoiceWidget::onButtonToggled(int id, bool checked)
{
    // A change toggles two buttons, the old one off and the new one on; passing on just the second
    // gives one signal per change.
    if (checked)
        emit sigLayoutSelect(id);
}
