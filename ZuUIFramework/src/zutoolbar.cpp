/*
 * Keeps tools in a map from id to widget and mirrors them in a horizontal row whose content sets
 * the size of the bar. Adding appends to the row in call order, and only arrangeTools() brings the
 * row into id order. The pop-up panel and the menu are built on first use, each with an opener
 * button that enters the row as an ordinary tool. Opening and closing either one must keep its
 * "isShow" property and the shared ZuUIHelper flag in step, and several paths do so: the button, a
 * click elsewhere and the end of the menu's own event loop. Padding is recomputed on show and on
 * resize, as it depends on how many tools are visible.
 */
#include "zutoolbar.h"
#include "zumenu.h"
#include "zupopuptools.h"
#include "zuretranslate.h"
#include "zutoolaction.h"
#include "zuuihelper.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>

ZuToolBar::ZuToolBar(QWidget *parent)
    : ZuBaseStyleWidget(parent)
{
    setObjectName(QStringLiteral("ZuToolBar"));
    resize(585, 46);
    setFixedHeight(46);
    setWindowTitle(tr("Form"));
    // Exclusive: checking one checkable button of the group unchecks the others. Only tools added
    // with inGroup take part.
    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->setExclusive(true);

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    // SetFixedSize here and on the inner row ties the bar to the size hint of its content, so
    // showing or hiding a tool resizes the bar and leads to resizeEvent().
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(0, 0, 0, 0);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("widgetBg"));
    m_background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_background);
    m_row = new QHBoxLayout(m_background);
    m_row->setObjectName(QStringLiteral("layout"));
    m_row->setSpacing(20);
    m_row->setSizeConstraint(QLayout::SetFixedSize);
    // A 39 pixel tool plus 3 above and 4 below gives the height of 46. The side margins are only a
    // start value, which updatePadding() replaces.
    m_row->setContentsMargins(23, 3, 24, 4);

    // Two numbers are tied to code elsewhere: the 23px radius is half the bar's height of 46,
    // which makes the ends round, and the 50px item height is the row height toggleMenu() uses to
    // size the menu.
    setStyleSheet(QStringLiteral(
        "#ZuToolBar{background:transparent;background-clip:margin;}"
        "#widgetBg{background:#2E3249;border-radius:23px;}"
        "QMenu#bordermenu{background:#1D3E77;border-radius:8px;padding-top:0px;padding-bottom:0px;text-align:center;}"
        "QMenu#bordersubmenu{margin-left:8px;margin-right:8px;background:#1D3E77;border-radius:8px;padding-top:-8px;}"
        "QMenu#bordermenu::item{background:transparent;font-size:18px;font-family:\"微软雅黑\";color:transparent;"
        "height:50px;text-align:center;}"
        "QMenu#bordermenu::icon{padding-left:20px;width:22px;height:22px;}"
        "QMenu#bordersubmenu::item{background:transparent;font-size:20px;font-family:\"微软雅黑\";color:#FF666666;"
        "height:50px;padding-left:6px;}"
        "QMenu#bordermenu::item:selected{background:transparent;color:transparent;}"
        "QMenu#bordersubmenu::item:selected{background:transparent;color:transparent;}"));
}

ZuToolBar::~ZuToolBar()
{
    // The tools go with the children, after m_tools: their destroyed signals must not reach it. Removed
    // tools may still be children too, so every child is cut off, not only the listed ones.
    for (QWidget *widget : findChildren<QWidget *>())
        disconnect(widget, &QObject::destroyed, this, nullptr);
}

void ZuToolBar::addTool(int id, QWidget *widget, bool inGroup)
{
    // Looking the widget up in the row stops a repeated call from connecting destroyed twice.
    if (!widget || m_row->indexOf(widget) >= 0)
        return;
    m_row->addWidget(widget);
    m_tools.insert(id, widget);
    // Plug-ins delete their buttons when the room's context is cleared: no stale entry may stay.
    connect(widget, &QObject::destroyed, this, [this, id, widget] {
        // The id may have passed to another widget by now, so the entry goes only if it still
        // names the dying one. The pointer is merely compared, never used, since the widget is
        // already being destroyed.
        if (m_tools.value(id) == widget)
            m_tools.remove(id);
    });
    if (auto *action = qobject_cast<ZuToolAction *>(widget)) {
        action->setFixedSize(39, 39);
        action->setIsCanDrag(false);
        action->updateStype();
        if (inGroup)
            m_buttonGroup->addButton(action);
    }
}

// Looks up the map by id but the row and the group by widget. With a null widget only the map
// entry is dropped.
void ZuToolBar::removeTool(int id, QWidget *widget)
{
    // Cuts the destroyed connection made in addTool(), since the bar no longer tracks this widget.
    if (QWidget *listed = m_tools.take(id))
        disconnect(listed, &QObject::destroyed, this, nullptr);
    if (!widget)
        return;
    m_row->removeWidget(widget);
    if (auto *action = qobject_cast<ZuToolAction *>(widget))
        m_buttonGroup->removeButton(action);
}

// Null for an unknown id.
QWidget *ZuToolBar::tool(int id) const { return m_tools.value(id); }
// Null until the first addPopupWidget(); menu() and menuButton() are likewise null until the first
// addMenuAction() with a real action.
ZuPopupTools *ZuToolBar::popupTools() const { return m_popupTools; }
ZuMenu *ZuToolBar::menu() const { return m_menu; }
ZuToolAction *ZuToolBar::menuButton() const { return m_menuButton; }
QMargins ZuToolBar::rowMargins() const { return m_row->contentsMargins(); }

void ZuToolBar::addPopupWidget(int id, QWidget *widget)
{
    if (!m_popupTools)
        createPopupTools();
    m_popupTools->addButton(id, widget);
}

void ZuToolBar::createPopupTools()
{
    m_popupTools = new ZuPopupTools(this);
    m_popupTools->hide();
    // Set by hand at each opening and closing, as the panel does not maintain it itself here.
    m_popupTools->setProperty("isShow", false);

    auto *opener = new ZuToolAction(this);
    ZuRetranslate::bind(opener, [opener] { opener->setText(tr("Tool")); });
    opener->setStypePre(QStringLiteral(":/ZuUIFramework/res/img/icon_more"), true);
    opener->setFixedSize(39, 39);
    opener->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    opener->setIsCanDrag(false);
    opener->updateStype();
    // Outside the exclusive group, so opening the panel does not uncheck the tool in use.
    addTool(3, opener, false);
    m_popupTools->setToolAction(opener);

    connect(opener, &ZuToolAction::clicked, this, &ZuToolBar::togglePopupTools);
    connect(m_popupTools, &ZuPopupWidget::hideByClickedOtherArea, this, [this] {
        qDebug() << "tools panel closed by a click elsewhere";
        m_popupTools->setProperty("isShow", false);
        ZuUIHelper::setToolBarExistPopWidget(false);
        qDebug() << "toolBarExistPopWidget" << false;
    });
    connect(m_popupTools, &ZuPopupWidget::hidePopupWidget, this, [] { ZuUIHelper::setToolBarExistPopWidget(false); });
}

// The panel's real hidden state decides the direction; "isShow" only follows it. The shared flag
// is set last, once for both branches.
void ZuToolBar::togglePopupTools()
{
    qDebug() << "tools panel isShow" << m_popupTools->property("isShow");
    bool open = false;
    if (m_popupTools->isHidden()) {
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        m_popupTools->fitToolNames(); // names in the language of now
        m_popupTools->show(); // lays the panel out so its size is known
        m_popupTools->hide();
        const QSize size = m_popupTools->size();
        // Centres the panel over the bar, 10 pixels above it. With the bar at (100, 1000) and 585
        // wide, a panel of 285 by 200 goes to x = 100 + 300 / 2 = 250 and y = 1000 - 200 - 10 =
        // 790.
        m_popupTools->move(origin.x() + (width() - size.width()) / 2, origin.y() - size.height() - 10);
        m_popupTools->show();
        m_popupTools->setProperty("isShow", true);
        open = true;
    } else {
        m_popupTools->hide();
        m_popupTools->setProperty("isShow", false);
    }
    ZuUIHelper::setToolBarExistPopWidget(open);
}

void ZuToolBar::addMenuAction(int index, QAction *action)
{
    if (!action)
        return;
    if (!m_menu)
        createMenu();
    // rebuildMenu() sorts by this property, so it must be set before the call.
    action->setProperty("index", index);
    // Held as a QPointer: an action deleted by its owner becomes null and is dropped at the next
    // rebuild.
    m_menuEntries.append(action);
    rebuildMenu();
}

void ZuToolBar::createMenu()
{
    m_menu = new ZuMenu(this);
    m_menu->setObjectName(QStringLiteral("bordermenu"));
    m_menu->setWindowFlags(m_menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_menu->setAttribute(Qt::WA_TranslucentBackground);
    // toggleMenu() relies on this width to line the menu up with the button's right edge.
    m_menu->setFixedWidth(160);
    m_menu->setProperty("isShow", false);

    m_menuButton = new ZuToolAction(this);
    ZuRetranslate::bind(m_menuButton, [this] { m_menuButton->setText(tr("Menu")); });
    m_menuButton->setStypePre(QStringLiteral(":/ZuUIFramework/menu"), true);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_menuButton->setFixedSize(39, 39);
    m_menuButton->setIsCanDrag(false);
    addTool(204, m_menuButton, false);
    connect(m_menuButton, &ZuToolAction::clicked, this, &ZuToolBar::toggleMenu);
    connect(m_menu, &QMenu::aboutToHide, this, &ZuToolBar::onMenuAboutToHide);
}

// Takes every entry out before putting any back, so the menu's order is that of the sorted list.
// Removing the newly added entry, which the menu does not hold yet, has no effect.
void ZuToolBar::rebuildMenu()
{
    // Must come before the sort, whose comparison dereferences both entries.
    m_menuEntries.removeAll(nullptr);
    // Stable, so entries with equal index keep the order they were added in: indexes 2, 1, 2
    // become 1, first 2, second 2.
    std::stable_sort(
        m_menuEntries.begin(), m_menuEntries.end(), [](const QPointer<QObject> &a, const QPointer<QObject> &b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
    for (const QPointer<QObject> &entry : m_menuEntries) {
        if (auto *submenu = qobject_cast<QMenu *>(entry.data()))
            m_menu->removeAction(submenu->menuAction());
        else if (auto *action = qobject_cast<QAction *>(entry.data()))
            m_menu->removeAction(action);
    }
    for (const QPointer<QObject> &entry : m_menuEntries) {
        if (auto *submenu = qobject_cast<QMenu *>(entry.data()))
            m_menu->addMenu(submenu);
        else if (auto *action = qobject_cast<QAction *>(entry.data()))
            m_menu->addAction(action);
    }
}

// Opens the menu in a nested event loop, so the call returns only after the menu has closed.
// Anything may happen in between, including a second call, which finds "isShow" true and just
// closes the menu.
void ZuToolBar::toggleMenu()
{
    if (m_menu->property("isShow").toBool()) {
        m_menu->setProperty("isShow", false);
        ZuUIHelper::setToolBarExistPopWidget(false);
        m_menu->hide();
        return;
    }
    const QPoint corner = m_menuButton->mapToGlobal(QPoint(m_menuButton->width(), 0));
    // 50 pixels per entry plus 2: three entries give 152.
    m_menu->setFixedHeight(50 * m_menuEntries.size() + 2);
    m_menu->setProperty("isShow", true);
    ZuUIHelper::setToolBarExistPopWidget(true);
    // Guards for the time inside exec(): if the bar is deleted there, its members may no longer be
    // touched, so the code after it goes through these locals.
    QPointer<ZuToolAction> button = m_menuButton;
    QPointer<ZuMenu> menu = m_menu;
    // The press that closes the menu is never replayed to the widget under it, so a click on this
    // button closes the menu without a click of its own: the menu's state is settled here instead.
    m_menu->setAttribute(Qt::WA_NoMouseReplay);
    // The menu's right edge meets the button's right edge, 10 pixels above its top. With the
    // corner at (900, 1000) and a size of 160 by 152 it opens at (740, 838).
    m_menu->exec(QPoint(corner.x() - m_menu->width(), corner.y() - m_menu->height() - 10));
    if (!menu || !button)
        return; // the bar went away while the menu ran
    menu->setProperty("isShow", false);
    ZuUIHelper::setToolBarExistPopWidget(false);
    if (button->isDown()) { // never leave the button pressed
        const QPoint local = button->mapFromGlobal(QCursor::pos());
        QMouseEvent release(QEvent::MouseButtonRelease, local, button->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
            Qt::NoModifier);
        // sendEvent() delivers at once, which is why the event can live on the stack.
        QApplication::sendEvent(button, &release);
    }
}

// Runs before exec() returns. With the cursor over the button both flags are left alone here, and
// toggleMenu() clears them after exec().
void ZuToolBar::onMenuAboutToHide()
{
    const QRect buttonRect(m_menuButton->mapToGlobal(QPoint(0, 0)), m_menuButton->size());
    if (buttonRect.contains(QCursor::pos()))
        return; // the button's own click follows and toggles
    m_menu->setProperty("isShow", false);
    ZuUIHelper::setToolBarExistPopWidget(false);
}

void ZuToolBar::arrangeTools()
{
    if (m_tools.isEmpty())
        return;
    // QMap iterates by ascending key, so taking all widgets out and adding them again sorts the
    // row: tools added as 204, 3, 101 end up as 3, 101, 204.
    for (QWidget *widget : qAsConst(m_tools))
        m_row->removeWidget(widget);
    QList<ZuToolAction *> actions;
    for (QWidget *widget : qAsConst(m_tools)) {
        m_row->addWidget(widget);
        if (auto *action = qobject_cast<ZuToolAction *>(widget))
            actions.append(action);
    }
    // Clears rounding left from an earlier arrangement, when another tool may have stood at an
    // end. Then only the outer corners are rounded; a lone tool gets all four.
    for (ZuToolAction *action : actions)
        action->setBorderRadius(0);
    const QList<QWidget *> ordered = m_tools.values();
    if (auto *first = qobject_cast<ZuToolAction *>(ordered.first())) {
        first->setTopLeftRadius(6.0);
        first->setBottomLeftRadius(6.0);
        if (ordered.size() == 1) {
            first->setTopRightRadius(6.0);
            first->setBottomRightRadius(6.0);
        }
    }
    if (ordered.size() >= 2) {
        if (auto *last = qobject_cast<ZuToolAction *>(ordered.last())) {
            last->setTopRightRadius(6.0);
            last->setBottomRightRadius(6.0);
        }
    }
}

// Counts tools that are not themselves hidden. One 39 pixel tool gets 3 + 39 + 4 = 46 both ways,
// which the 23px radius turns into a circle. Two such tools give 23 + 39 + 20 + 39 + 23 = 144 in
// width.
void ZuToolBar::updatePadding()
{
    int visible = 0;
    for (QWidget *widget : qAsConst(m_tools)) {
        if (!widget->isHidden())
            ++visible;
    }
    if (visible == 1)
        m_row->setContentsMargins(3, 3, 4, 4);
    else
        m_row->setContentsMargins(23, 3, 23, 4);
}

void ZuToolBar::showEvent(QShowEvent *event)
{
    updatePadding();
    ZuBaseStyleWidget::showEvent(event);
}

void ZuToolBar::resizeEvent(QResizeEvent *event)
{
    const QMargins m = m_row->contentsMargins();
    // A size equal to the margins alone means that nothing is laid out: 23 + 23 by 3 + 4, or 46 by
    // 7. With the margins at zero, the first tool to appear makes the size differ again, and
    // updatePadding() restores them.
    if (event->size() == QSize(m.left() + m.right(), m.top() + m.bottom()))
        m_row->setContentsMargins(0, 0, 0, 0); // no visible tools: the empty bar collapses
    else
        updatePadding();
    ZuBaseStyleWidget::resizeEvent(event);
    qDebug() << "ZuToolBar resized" << event->oldSize() << event->size();
}
