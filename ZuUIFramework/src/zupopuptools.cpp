/*
 * Builds and runs a floating tool panel. Widgets are first registered by id through addButton,
 * then loadPopupToolButton lays them out in titled flows inside one column, and fitToolNames sizes
 * each button to its name. The registry d->tools is the shared state: layout, visibility and
 * sizing all read it, and a widget that is destroyed takes itself out of it. Registration
 * therefore has to come before the build, because a widget added later is stored but not placed.
 * Hiding the panel, by a tool click or otherwise, is reported through signals.
 */
#include "zupopuptools.h"
#include "zuflowlayout.h"
#include "zuretranslate.h"
#include "zutoolaction.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kToolWidth = 74;
constexpr int kToolHeight = 54;
constexpr int kNameMargin = 6; // either side of a name that widened its button
} // namespace

ZuPopupToolsPrivate::ZuPopupToolsPrivate(ZuPopupTools *owner)
    : owner(owner)
{
}

ZuPopupToolsPrivate::~ZuPopupToolsPrivate() = default;

ZuPopupTools::ZuPopupTools(QWidget *parent)
    : ZuPopupWidget(parent)
    , d(new ZuPopupToolsPrivate(this))
{
    setObjectName(QStringLiteral("ZuPopupTools"));
    setAcceptDrops(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFixedWidth(384);
    // Only a starting size: once the layout below is active, its SetFixedSize constraint holds the
    // panel to the layout's size hint.
    resize(384, 30);
    // The window itself paints no background. The child named ZuViewBack draws the visible body,
    // so the area outside its rounded corners stays see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);

    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("ZuViewBack"));
    back->setFixedWidth(384);
    back->setAttribute(Qt::WA_StyledBackground);
    back->setStyleSheet(
        QStringLiteral("#ZuViewBack{background-color:#2E3249;border-radius:6px;border:1px solid #2E3249}"));
    auto *backLayout = new QVBoxLayout(back);
    backLayout->setContentsMargins(22, 12, 20, 12);
    backLayout->setSpacing(12);
    d->column = new QVBoxLayout;
    d->column->setContentsMargins(0, 0, 0, 0);
    d->column->setSpacing(12);
    // loadPopupToolButton and addFlow append to this inner column, so the stretch added next stays
    // below all tools however many flows are added.
    backLayout->addLayout(d->column, 1);
    backLayout->addStretch();

    auto *own = new QHBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    // The panel follows its content: when flows are added or a tool is widened, the window is
    // resized to the new size hint without a call to resize.
    own->setSizeConstraint(QLayout::SetFixedSize);
    own->addWidget(back);
}

ZuPopupTools::~ZuPopupTools()
{
    // The buttons may go with the children, after d: their destroyed signals must not reach it. Every
    // child is cut off, listed or not.
    for (QWidget *widget : findChildren<QWidget *>())
        disconnect(widget, &QObject::destroyed, this, nullptr);
    // A registered button that was never put into a flow need not be a child of the panel, so
    // findChildren can miss it.
    for (QWidget *widget : qAsConst(d->tools))
        disconnect(widget, &QObject::destroyed, this, nullptr);
}

void ZuPopupTools::addButton(int id, QWidget *widget)
{
    if (!widget)
        return;
    d->tools.insert(id, widget);
    // A plug-in may delete its button before the room goes: no stale entry may stay.
    connect(widget, &QObject::destroyed, this, [this, id, widget] {
        // The id may have been given to another widget since. Comparing the pointer keeps the late
        // end of a replaced widget from removing its successor. The widget is only compared here,
        // not used, as it is already being destroyed.
        if (d->tools.value(id) == widget)
            d->tools.remove(id);
    });
}

void ZuPopupTools::setButtonVisible(int id, bool visible)
{
    if (QWidget *widget = d->tools.value(id))
        widget->setVisible(visible);
}

QWidget *ZuPopupTools::tool(int id) const { return d->tools.value(id); }

ZuFlowLayout *ZuPopupTools::addFlow()
{
    auto *flow = new ZuFlowLayout(0, 10, 10);
    d->column->addLayout(flow, 1);
    d->flows.append(flow);
    return flow;
}

// Places a registered tool in the flow and gives it the panel's look. The id must be in d->tools,
// since the widget is not checked for null; both callers in loadPopupToolButton see to that. A
// widget that is not a ZuToolAction is placed as it is, without styling, drag signals or closing
// the panel.
void ZuPopupTools::addTool(ZuFlowLayout *flow, int id, bool closesPanel)
{
    QWidget *widget = d->tools.value(id);
    flow->addWidget(widget);
    auto *action = qobject_cast<ZuToolAction *>(widget);
    if (!action)
        return;
    action->setIsPopButton(true);
    action->setHoverBackColor(Qt::transparent);
    QFont font = action->font();
    font.setPixelSize(12);
    action->setFont(font);
    action->setIconSize(QSize(32, 32));
    action->setIconOffsetY(0);
    action->setFixedSize(kToolWidth, kToolHeight);
    action->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    action->setIsCanDrag(d->canDrag);
    action->updateStype();
    connect(action, &ZuToolAction::endDrag, this, &ZuPopupTools::onEndDrag);
    connect(action, &ZuToolAction::startDrag, this, &ZuPopupTools::onStartDrag);
    if (closesPanel) {
        // hide() comes first, so hideEvent has already emitted popupHide for a visible panel by
        // the time hideByClickedOtherArea goes out.
        connect(action, &ZuToolAction::clicked, this, [this] {
            hide();
            emit hideByClickedOtherArea();
        });
    }
}

// Builds a title and a flow for each of the three groups in their listed order, then puts every
// registered tool that no group named into a last flow without a title. The flows are appended to
// the column, so a second call would add a second set of titles and flows.
void ZuPopupTools::loadPopupToolButton()
{
    d->flows.clear(); // built once per room window: earlier flows stay in the column
    // Starts as all registered ids in ascending order, the key order of QMap. Placed ids are
    // struck out, and what is left keeps that order in the last flow.
    QList<int> remaining = d->tools.keys();
    const struct
    {
        const char *title;
        // References to the lists in d, not copies. They are used only within this call.
        const QVariantList &ids;
    } groups[] = { { QT_TRANSLATE_NOOP("ZuPopupToolsPrivate", "Common"), d->commonIds },
        { QT_TRANSLATE_NOOP("ZuPopupToolsPrivate", "Subject"), d->subjectIds },
        { QT_TRANSLATE_NOOP("ZuPopupToolsPrivate", "Resource"), d->resourceIds } };
    for (const auto &group : groups) {
        auto *title = new QLabel(this);
        const char *source = group.title;
        // The lambda keeps the untranslated literal and calls tr() when it runs, so each run
        // yields the name in the language installed at that moment.
        ZuRetranslate::bind(title, [title, source] { title->setText(ZuPopupToolsPrivate::tr(source)); });
        title->setStyleSheet(QStringLiteral("font-size: 16px;color: #333333;"));
        d->column->addWidget(title, 0, Qt::AlignLeft);
        ZuFlowLayout *flow = addFlow();
        for (const QVariant &value : group.ids) {
            const int id = value.toInt();
            // A group may name tools that were never registered in this room; they are skipped and
            // leave no gap.
            if (!d->tools.contains(id))
                continue;
            addTool(flow, id, !d->keepOpenIds.contains(id));
            remaining.removeAll(id);
        }
        // A heading with no tools under it is hidden. Its empty flow stays in the column.
        if (flow->count() == 0)
            title->hide();
    }
    if (!remaining.isEmpty()) {
        ZuFlowLayout *flow = addFlow();
        for (int id : remaining)
            addTool(flow, id, true);
    }
    // Comes last because addTool sets each button to the standard 74 x 54, which would undo an
    // earlier widening.
    fitToolNames();
}

void ZuPopupTools::fitToolNames()
{
    for (QWidget *widget : qAsConst(d->tools)) {
        auto *action = qobject_cast<ZuToolAction *>(widget);
        // Buttons that addTool has not marked as pop buttons are left alone: their size is not the
        // panel's business.
        if (!action || !action->isPopButton())
            continue;
        QFont smallest = action->font();
        smallest.setPixelSize(ZuToolAction::kSmallestLabelPixels);
        const int name = QFontMetrics(smallest).horizontalAdvance(action->text());
        // A name 60 px wide needs 60 + 12 = 72, so the button keeps 74; a name of 70 px needs 82
        // and widens it. As the size is worked out afresh each time, a button also shrinks back
        // when a new language has a shorter name.
        action->setFixedSize(qMax(kToolWidth, name + 2 * kNameMargin), kToolHeight);
    }
}

void ZuPopupTools::onEndDrag(int, QObject *) { emit showPopup(); }
void ZuPopupTools::onStartDrag() { emit startDragS(); }
void ZuPopupTools::mousePressEvent(QMouseEvent *event) { ZuPopupWidget::mousePressEvent(event); }
// Release and move go straight to QWidget, past ZuPopupWidget, whereas a press does go through it.
void ZuPopupTools::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void ZuPopupTools::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
// Qt delivers drag events unaccepted, and these empty handlers leave them so.
void ZuPopupTools::dragEnterEvent(QDragEnterEvent *) { }
void ZuPopupTools::dragMoveEvent(QDragMoveEvent *) { }
void ZuPopupTools::dragLeaveEvent(QDragLeaveEvent *) { }
void ZuPopupTools::dropEvent(QDropEvent *) { }
void ZuPopupTools::showEvent(QShowEvent *event) { QWidget::showEvent(event); }

void ZuPopupTools::changeEvent(QEvent *event)
{
    // The tools take their new names in their own language-change handling, which may come after this one.
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, &ZuPopupTools::fitToolNames);
    ZuPopupWidget::changeEvent(event);
}

void ZuPopupTools::hideEvent(QHideEvent *event)
{
    emit popupHide();
    ZuPopupWidget::hideEvent(event);
}
