#pragma once
// The room window contract. Room plug-ins fill the window only through this singleton: tool buttons by
// tool id (below 101 main bar, 101..199 pop-up tools panel, 200..299 second bar, 300 and above third
// bar; negative ids go to the main bar), menu actions by index, content pages by ZuContentWidgetType and
// layouts into fixed grids. Every operation does nothing while no room window exists. GUI thread only.
#include "zuuiframework_global.h"

#include <QColor>
#include <QObject>
#include <memory>

class QAction;
class QLayout;
class QWidget;
class ZuRoomMainControlPrivate;

enum ZuContentWidgetType : int {
    Content_Main = 0, // the window's own first page: content layout and page grid
    Content_Video = 1, // the classroom video page, current while a second video stream shows
};

class ZUUIFRAMEWORK_EXPORT ZuRoomMainControl : public QObject
{
    Q_OBJECT
public:
    static ZuRoomMainControl *getInstance();
    ~ZuRoomMainControl() override;

    // False while a room window exists; else builds one (not shown yet).
    bool initRoom(const QString &courseNumber);
    // Orders the bars by id, builds the pop-up tools panel and shows the window full screen.
    void showRoom();
    // Hides the window and deletes it later. The content and desktop-share widgets are forgotten too.
    void freeRoom();
    QWidget *roomMainWidget();

    void addToolBtn(int id, QWidget *widget, bool flag);
    void removeToolBtn(int id, QWidget *widget);
    void setToolButtonEnabled(int id, bool enabled);
    void setToolButtonVisible(int id, bool visible);
    void addMenuAction(int index, QAction *action);
    void setMenuToolBarAlignment(Qt::Alignment alignment);

    void addContentWidget(QWidget *page, ZuContentWidgetType type);
    void setCurrentContentWidget(ZuContentWidgetType type);
    void setContent(QWidget *content);
    QWidget *contentWidget();
    void addLayout(QLayout *layout);
    void addDrawLayout(QLayout *layout);
    void addVideoLayout(QLayout *layout);
    void mainWidgetAddLayout(QLayout *layout);
    QWidget *videoWidget();
    QWidget *shadeWidget();
    QWidget *backgroundWdget();

    void showRoomShade(bool show);
    void setBottomLayerVisible(bool visible);
    void setNoStartedWidgetVisible(bool visible);
    void showLoadingShader(bool show, const QString &text);
    void showLoadingWithText(bool show, const QString &text);
    // The same with the text as a source (a literal) in context: it follows a language switch.
    void showLoadingShader(bool show, const char *context, const char *source);
    void showLoadingWithText(bool show, const char *context, const char *source);
    void setIsAutoHideToolBar(bool autoHide);
    bool isAutoHideToolBar();
    void setRoomMainIsTop(bool top);
    void setRoomBackgroundColor(const QColor &color);
    QColor backgroundColor();
    void setDesktopShareWidget(QWidget *widget);
    QWidget *getDesktopShareWidget();

signals:
    // The room window was asked to close; it stays open until freeRoom.
    void quitClient();

private:
    ZuRoomMainControl();
    std::unique_ptr<ZuRoomMainControlPrivate> const d;
};
