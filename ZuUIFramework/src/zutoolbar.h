#pragma once
// A rounded dark strip of the room window that lays its tools out in a row ordered by tool id. The
// main bar also owns the pop-up tools panel behind its "Tool" button (id 3), the second bar the room
// menu behind its "Menu" button (id 204). While either is open "toolBarExistPopWidget" is true.
#include "zubasestylewidget.h"

#include <QMap>
#include <QPointer>

class QAction;
class QButtonGroup;
class QHBoxLayout;
class ZuMenu;
class ZuPopupTools;
class ZuToolAction;

class ZuToolBar : public ZuBaseStyleWidget
{
    Q_OBJECT
public:
    explicit ZuToolBar(QWidget *parent = nullptr);
    ~ZuToolBar() override;

    // A widget already in the row is ignored; inGroup puts a ZuToolAction into the exclusive group.
    void addTool(int id, QWidget *widget, bool inGroup);
    // Creates the panel and the "Tool" button on first use; null widgets are ignored.
    void addPopupWidget(int id, QWidget *widget);
    // Takes the widget out of the row and the group and forgets the id; the widget is not deleted.
    void removeTool(int id, QWidget *widget);
    void arrangeTools();
    QWidget *tool(int id) const;
    ZuPopupTools *popupTools() const;

    // Creates the menu and its "Menu" button on first use, then lists the entry by ascending "index".
    void addMenuAction(int index, QAction *action);
    ZuMenu *menu() const;
    ZuToolAction *menuButton() const;
    QMargins rowMargins() const;

signals:
    void sizeChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createPopupTools();
    void togglePopupTools();
    void createMenu();
    void rebuildMenu();
    void toggleMenu();
    void onMenuAboutToHide();
    void updatePadding();

    ZuPopupTools *m_popupTools = nullptr;
    QButtonGroup *m_buttonGroup = nullptr;
    ZuToolAction *m_menuButton = nullptr;
    ZuMenu *m_menu = nullptr;
    QMap<int, QWidget *> m_tools;
    QList<QPointer<QObject>> m_menuEntries;
    QWidget *m_background = nullptr;
    QHBoxLayout *m_row = nullptr;
};
