/*
 * Builds the pop-up in which pen or highlighter, colour and width are chosen, and reports the
 * choices by signals. One slider and one width button serve both tools: the current page of the
 * stacked widget tells which tool they stand for, and the slider holds an index into that tool's
 * width list, not a width. User drags and setValue calls end in the same slot, which stores and
 * emits the width, so the page must be switched before the slider is set. A second panel with a
 * free colour chooser opens beside the first, and the window width follows it.
 */
#include "zupenpopup.h"

#include "zucolorselectwidget.h"
#include "zuimslider.h"
#include "zupenbutton.h"

#include <zucolorpopup.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The wide value has room for the 296 pixel main panel, the 10 pixel gap and the 196 pixel colour
// panel, 502 together. Change it along with those sizes in setupForm.
constexpr int kNarrowWidth = 300;
constexpr int kWideWidth = 505;

QList<QColor> colors(std::initializer_list<const char *> names)
{
    QList<QColor> list;
    for (const char *name : names)
        list.append(QColor(QLatin1String(name)));
    return list;
}

// The selectors match object names, so they must stay equal to the names that setupForm gives the
// buttons.
const char *const kPenButtonStyle = "QPushButton#penButton\n{   \n    image: url(:/pen/res/imgs/icon_pen1_nor.svg);\n"
                                    "\tborder:none;\n}\n\nQPushButton#penButton:checked\n{\n"
                                    "   image: url(:/pen/res/imgs/icon_pen1_checked.svg);\n\tborder:none;\n}\n";
const char *const kHightButtonStyle
    = "QPushButton#hightButton\n{   \n    image: url(:/pen/res/imgs/icon_highpen1_nor.svg);\n\tborder:none;\n}\n\n"
      "QPushButton#hightButton:checked\n{\n   image: url(:/pen/res/imgs/icon_highpen1_checked.svg);\n"
      "\tborder:none;\n}";
// Where a block sets background twice, the later value wins, so the slider's own background is
// #3E456B.
const char *const kSliderStyle
    = "QSlider::groove:horizontal {\n     border-radius:2px;\n     height: 3px; \n     background:#FF00B2B0;\n"
      "     margin: 2px 0;\n }\n\n QSlider::handle:horizontal {\n     background: #FFFFFFFF;\n     width: 14px;\n"
      "     margin-top: -6px;\n     margin-bottom: -6px;\n     border-radius: 7px;\n\t border:0px;\n }\n"
      "QSlider::add-page:horizontal {\n     background: #FFC6C6C6;\n\t border-radius:2px;\n     height: 3px;\n"
      "\tmargin-top:2px;\n     margin-bottom:2px;\n }\n\n QSlider::sub-page:horizontal {\n"
      "     background: #FFDE6F6F;\n\t border-radius:2px;\n     height: 3px;\n\tmargin-top:2px;\n"
      "     margin-bottom:2px;\n } \n\nQSlider{\nbackground:#FFEEEEEE;\nbackground: #3E456B;\nborder-radius:2px;\n"
      "     height: 3px;\npadding-left:5px;\npadding-right:5px;\n}\n \n";

} // namespace

// Plain pointers to the child widgets and layouts, null until setupForm fills them. The struct
// owns none of them; Qt's parent chain does.
struct ZuPenPopup::Form
{
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QWidget *basicWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QPushButton *penButton = nullptr;
    QPushButton *hightButton = nullptr;
    ZuPenButton *widthButton = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    ZuColorSelectWidget *penPage = nullptr;
    ZuColorSelectWidget *hightPage = nullptr;
    ZuImSlider *horizontalSlider = nullptr;
    QWidget *colorWidget = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QStackedWidget *stackedWidget_2 = nullptr;
    ZuColorPopup *penColor = nullptr;
    ZuColorPopup *highColor = nullptr;
};

ZuPenPopup::ZuPenPopup(QWidget *parent)
    : ZuPenPopupWidget(parent)
    , ui(new Form)
{
    // Widths 2 to 21 make 20 entries, one for each slider position 0 to 19.
    for (int width = 2; width <= 21; ++width)
        m_penWidths.append(width);
    // The highlighter list must also have 20 entries for the shared slider: 5 to 17 gives 13, the
    // odd widths 19 to 29 give 6, and 30 is the last. Steps are finer at the thin end, so index 13
    // is 19 and index 19 is 30.
    for (int width = 5; width <= 17; ++width)
        m_hightWidths.append(width);
    for (int width = 19; width <= 29; width += 2)
        m_hightWidths.append(width);
    m_hightWidths.append(30);

    // Must come before any use of ui, whose pointers are still null here.
    setupForm();
    // Together with the frameless flag this lets the rounded corners of the panels show what lies
    // behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    ui->penButton->setChecked(true);

    ui->widthButton->setPenColor(Qt::white);
    ui->widthButton->setBackColor(QColor(QStringLiteral("#FFDE6F6F")));
    ui->widthButton->setType(ZuPenButton::Width);
    ui->widthButton->setCheckable(false);

    ui->penPage->setColorList(colors({ "#FFFFFFFF", "#FF9B9B9B", "#FF4A4A4A", "#FF4A90E2", "#FFF8E71C", "#FFF5A623",
        "#FFD0021B", "#FFBD10E0", "#FF7ED321", "#FF417505", "#FF50E3C2" }));
    ui->hightPage->setColorList(colors({ "#FFF8E71C", "#FFFF6420", "#FF8903F3", "#FFBD10E0", "#FF000000", "#FFD0021B",
        "#FFCE5C5C", "#FFF5A623", "#FF8B572A", "#FF4A90E2", "#FFB8E986" }));
    ui->penPage->changeColor(m_penColor);
    ui->hightPage->changeColor(m_hightColor);
    ui->penColor->setDefalutColor(QColor(QStringLiteral("#D0021B")));

    connectPages();
    ui->horizontalSlider->setValue(getPenIndex(m_penWidth));
    // Set by hand because setValue sends no signal when the slider already stands at that index,
    // as it does for width 12 at the initial position 10.
    ui->widthButton->setPenWidth(getPenWidth(ui->horizontalSlider->value()));

    ui->colorWidget->hide();
    setFixedWidth(kNarrowWidth);
}

// Frees only the struct; the widgets are deleted by the QWidget destructor that runs afterwards.
ZuPenPopup::~ZuPenPopup() { delete ui; }

void ZuPenPopup::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZuPenPopup"));
    resize(502, 215);
    setWindowTitle(QCoreApplication::translate("ZuPenPopup", "Form"));

    ui->horizontalLayout_2 = new QHBoxLayout(this);
    ui->horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    ui->horizontalLayout_2->setSpacing(0);
    ui->horizontalLayout_2->setContentsMargins(0, 0, 0, 0);

    ui->basicWidget = new QWidget(this);
    ui->basicWidget->setObjectName(QStringLiteral("basicWidget"));
    ui->basicWidget->setFixedSize(296, 214);
    ui->basicWidget->setStyleSheet(
        QStringLiteral("#basicWidget{\nbackground:#FFEDEFEF;\nbackground: #2E3249;\nborder-radius:6px;\n}"));
    ui->horizontalLayout = new QHBoxLayout(ui->basicWidget);
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->horizontalLayout->setSpacing(13);
    ui->horizontalLayout->setContentsMargins(22, 20, 22, 20);

    ui->verticalLayout = new QVBoxLayout();
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setSpacing(21);
    // Auto-exclusive buttons exclude each other only under a common parent, so both tool buttons
    // are children of basicWidget.
    auto iconButton = [this](const char *name, const char *sheet) {
        auto *button = new QPushButton(ui->basicWidget);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(44, 44);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setStyleSheet(QLatin1String(sheet));
        ui->verticalLayout->addWidget(button);
        return button;
    };
    ui->penButton = iconButton("penButton", kPenButtonStyle);
    ui->penButton->setChecked(true);
    ui->hightButton = iconButton("hightButton", kHightButtonStyle);
    ui->widthButton = new ZuPenButton(ui->basicWidget);
    ui->widthButton->setObjectName(QStringLiteral("widthButton"));
    ui->widthButton->setFixedSize(44, 44);
    ui->verticalLayout->addWidget(ui->widthButton);
    ui->horizontalLayout->addLayout(ui->verticalLayout);

    ui->verticalLayout_2 = new QVBoxLayout();
    ui->verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    ui->stackedWidget = new QStackedWidget(ui->basicWidget);
    ui->stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // Created without a parent; addWidget hands the page over to the stack, which then owns it.
    ui->penPage = new ZuColorSelectWidget();
    ui->penPage->setObjectName(QStringLiteral("penPage"));
    ui->stackedWidget->addWidget(ui->penPage);
    ui->hightPage = new ZuColorSelectWidget();
    ui->hightPage->setObjectName(QStringLiteral("hightPage"));
    ui->stackedWidget->addWidget(ui->hightPage);
    ui->stackedWidget->setCurrentWidget(ui->penPage);
    ui->verticalLayout_2->addWidget(ui->stackedWidget);
    ui->horizontalSlider = new ZuImSlider(ui->basicWidget);
    ui->horizontalSlider->setObjectName(QStringLiteral("horizontalSlider"));
    ui->horizontalSlider->setFixedSize(200, 33);
    ui->horizontalSlider->setStyleSheet(QLatin1String(kSliderStyle));
    ui->horizontalSlider->setOrientation(Qt::Horizontal);
    // Positions are indexes into the width lists. A list of another length needs another range
    // here.
    ui->horizontalSlider->setRange(0, 19);
    ui->horizontalSlider->setValue(10);
    ui->verticalLayout_2->addWidget(ui->horizontalSlider);
    ui->horizontalLayout->addLayout(ui->verticalLayout_2);
    ui->horizontalLayout_2->addWidget(ui->basicWidget);
    ui->horizontalLayout_2->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    ui->colorWidget = new QWidget(this);
    ui->colorWidget->setObjectName(QStringLiteral("colorWidget"));
    ui->colorWidget->setFixedSize(196, 215);
    ui->colorWidget->setStyleSheet(QStringLiteral("#colorWidget{\nbackground:#FFFFFFFF;\nborder-radius:6px;\n}"));
    ui->verticalLayout_3 = new QVBoxLayout(ui->colorWidget);
    ui->verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    ui->verticalLayout_3->setSpacing(0);
    ui->verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    ui->stackedWidget_2 = new QStackedWidget(ui->colorWidget);
    ui->stackedWidget_2->setObjectName(QStringLiteral("stackedWidget_2"));
    auto chooser = [this](const char *name) {
        auto *page = new ZuColorPopup(ui->stackedWidget_2);
        page->setObjectName(QLatin1String(name));
        page->setWindowFlags(page->windowFlags() & ~Qt::Popup); // embedded as a page, not a window
        ui->stackedWidget_2->addWidget(page);
        return page;
    };
    ui->penColor = chooser("penColor");
    ui->highColor = chooser("highColor");
    ui->verticalLayout_3->addWidget(ui->stackedWidget_2);
    ui->horizontalLayout_2->addWidget(ui->colorWidget);
    // Takes up spare width so that both panels stay at the left at their fixed sizes.
    ui->horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Connects the on_name_signal slots by object name, so renaming a widget above silently cuts
    // its slot off. It comes after the slider's first setValue, which would otherwise run the slot
    // and overwrite the stored pen width.
    QMetaObject::connectSlotsByName(this);
}

void ZuPenPopup::connectPages()
{
    connect(ui->penPage, &ZuColorSelectWidget::colorClicked, this,
        [this](int index, const QColor &color) { onPresetClicked(index, color, true); });
    connect(ui->hightPage, &ZuColorSelectWidget::colorClicked, this,
        [this](int index, const QColor &color) { onPresetClicked(index, color, false); });
    // The chooser reports every change at once and leaves the colour panel open, unlike a preset
    // click, which closes it.
    connect(ui->penColor, &ZuColorPopup::colorChanged, this, [this](const QColor &color) {
        m_penColor = color;
        emit penColorChanged(color);
    });
    connect(ui->highColor, &ZuColorPopup::colorChanged, this, [this](const QColor &color) {
        m_hightColor = color;
        emit hightColorChanged(color);
    });
    connect(this, &ZuPenPopupWidget::hidePopupWidget, this, &ZuPenPopup::closeColorArea);
}

// Handles a click on either page. A preset is stored, emitted and closes the colour panel. The
// custom entry changes no colour: it toggles the chooser panel, and the colour passed with it is
// ignored.
void ZuPenPopup::onPresetClicked(int index, const QColor &color, bool pen)
{
    if (index != ZuColorSelectWidget::kCustomIndex) {
        if (pen) {
            m_penColor = color;
            emit penColorChanged(color);
        } else {
            m_hightColor = color;
            emit hightColorChanged(color);
        }
        closeColorArea();
        return;
    }
    // The chooser page is picked before the panel is toggled, so the panel opens on the right
    // tool.
    ui->stackedWidget_2->setCurrentWidget(pen ? ui->penColor : ui->highColor);
    // isHidden, not isVisible: the answer must not depend on whether the pop-up itself is shown.
    ui->colorWidget->setVisible(ui->colorWidget->isHidden());
    // Read after the toggle, so it sees the new state: a panel just opened gives the wide window.
    setFixedWidth(ui->colorWidget->isHidden() ? kNarrowWidth : kWideWidth);
}

void ZuPenPopup::closeColorArea()
{
    setFixedWidth(kNarrowWidth);
    ui->colorWidget->hide();
}

QColor ZuPenPopup::penColor() const { return m_penColor; }

int ZuPenPopup::penWidth() const { return m_penWidth; }

QColor ZuPenPopup::hightColor() const { return m_hightColor; }

int ZuPenPopup::hightWidth() const { return m_hightWidth; }

// The visible page is the only record of the active tool. The setters, the slider slot and both
// button slots rely on it.
bool ZuPenPopup::isCurrentPen() const { return ui->stackedWidget->currentWidget() == ui->penPage; }

void ZuPenPopup::setPenColor(const QColor &color)
{
    m_penColor = color;
    ui->penPage->changeColor(color);
}

void ZuPenPopup::setHightColor(const QColor &color)
{
    m_hightColor = color;
    ui->hightPage->changeColor(color);
}

// While the pen page is current, moving the slider runs the slider slot, which emits
// penWidthChanged: width 12 goes to index 10 and comes back as 12. While the highlighter is
// current only the field changes, and on_penButton_clicked moves the slider later.
void ZuPenPopup::setPenWidth(int width)
{
    m_penWidth = width;
    if (isCurrentPen())
        ui->horizontalSlider->setValue(getPenIndex(width));
}

// Mirror of setPenWidth: the slider is left alone while it shows the pen's width.
void ZuPenPopup::setHightWidth(int width)
{
    m_hightWidth = width;
    if (!isCurrentPen())
        ui->horizontalSlider->setValue(getHighIndex(width));
}

// setChecked does not emit clicked, so the slot is called directly. Switching from code therefore
// emits penClicked or hightClicked just as a user's click does.
void ZuPenPopup::setPenPageVisible(bool pen)
{
    if (pen) {
        ui->penButton->setChecked(true);
        on_penButton_clicked();
    } else {
        ui->hightButton->setChecked(true);
        on_hightButton_clicked();
    }
}

void ZuPenPopup::showPen(const QPoint &point)
{
    // Puts the bottom edge 18 pixels above the point and the left edge 95 to its left. With a
    // height of 215, the point (400, 600) gives (305, 367).
    move(point.x() - 95, point.y() - height() - 18);
    ui->colorWidget->hide();
    show();
}

void ZuPenPopup::setSliderColor(const QColor &) { }

void ZuPenPopup::on_penButton_clicked()
{
    if (!isCurrentPen()) {
        // The slider still shows the highlighter here, so its width is saved before the slider is
        // reused for the pen.
        m_hightWidth = getHighWidth(ui->horizontalSlider->value());
        // The page must change before setValue, because the slider slot asks isCurrentPen where to
        // store. In the other order, pen width 12 at index 10 would be stored as highlighter width
        // 15.
        ui->stackedWidget->setCurrentWidget(ui->penPage);
        ui->horizontalSlider->setValue(getPenIndex(m_penWidth));
    }
    // Needed even after setValue: pen width 12 and highlighter width 15 share index 10, so
    // switching between them moves nothing and the slider slot does not run.
    ui->widthButton->setPenWidth(getPenWidth(ui->horizontalSlider->value()));
    ui->stackedWidget->setCurrentWidget(ui->penPage);
    // Sent on every click, also when the pen is already current, with width and colour together.
    emit penClicked(m_penWidth, ui->penPage->penColor());
    closeColorArea();
}

void ZuPenPopup::on_hightButton_clicked()
{
    // Same order as in on_penButton_clicked: save the pen width, switch the page, then move the
    // slider.
    if (isCurrentPen()) {
        m_penWidth = getPenWidth(ui->horizontalSlider->value());
        ui->stackedWidget->setCurrentWidget(ui->hightPage);
        ui->horizontalSlider->setValue(getHighIndex(m_hightWidth));
    }
    ui->widthButton->setPenWidth(getHighWidth(ui->horizontalSlider->value()));
    ui->stackedWidget->setCurrentWidget(ui->hightPage);
    emit hightClicked(m_hightWidth, ui->hightPage->penColor());
    closeColorArea();
}

// Both slider slots share this body; the slider's current value is read, not the argument.
void ZuPenPopup::on_horizontalSlider_sliderMoved(int)
{
    const int position = ui->horizontalSlider->value();
    // The same position means different widths: index 10 is 12 for the pen and 15 for the
    // highlighter.
    if (isCurrentPen()) {
        m_penWidth = getPenWidth(position);
        ui->widthButton->setPenWidth(m_penWidth);
        emit penWidthChanged(m_penWidth);
    } else {
        m_hightWidth = getHighWidth(position);
        ui->widthButton->setPenWidth(m_hightWidth);
        emit hightWidthChanged(m_hightWidth);
    }
}

// Runs for every change of value, including setValue from the setters and button slots, so those
// also emit the width signals.
void ZuPenPopup::on_horizontalSlider_valueChanged(int value) { on_horizontalSlider_sliderMoved(value); }

// indexOf gives -1 for a width that is not in the list; max turns that into index 0, the thinnest
// width.
int ZuPenPopup::getPenIndex(int width) const { return std::max(0, m_penWidths.indexOf(width)); }

int ZuPenPopup::getHighIndex(int width) const { return std::max(0, m_hightWidths.indexOf(width)); }

// An index outside the list gives the first width, so this works for any slider value as long as
// the list is not empty.
int ZuPenPopup::getPenWidth(int index) const { return m_penWidths.value(index, m_penWidths.first()); }

int ZuPenPopup::getHighWidth(int index) const { return m_hightWidths.value(index, m_hightWidths.first()); }
