/*
 * Puts three tool bars, a stack of content pages and several overlay layers behind one interface.
 * Tool calls carry an id and content calls a page type, so a caller can work without holding the
 * parts. Accessors hand out the parts as raw pointers for callers that need them directly. The
 * loading calls come in two forms, one taking a ready text and one taking a function that is given
 * the dialog.
 */
#pragma once
// The full-screen room window. The 16:9 area is centred on the primary screen; three tool bars lie at
// its bottom, the content stack is its bottom layer, and shade, loading layer and loading dialogs lie
// over it. Filled only through ZuRoomMainControl. GUI thread only.
#include "zubasestylewidget.h"
#include "zuroommaincontrol.h"

#include <QMap>
#include <QPointer>
#include <QTimer>

#include <functional>

// Pointers and templates over these types are all the header needs. A caller that uses a returned
// bar, button or layout must include that type's own header.
class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class ZuImageButton;
class ZuLoadingShaderWidget;
class ZuLoadingWithTextDialog;
class ZuRoomInfoWidget;
class ZuToolBar;

class ZuRoomMainWidget : public ZuBaseStyleWidget
{
    Q_OBJECT
public:
    explicit ZuRoomMainWidget(QWidget *parent = nullptr);
    ~ZuRoomMainWidget() override;

    // The bar that holds the id: below 200 the main bar (101..199 through its panel), 200..299 the
    // second, 300 and above the third.
    ZuToolBar *toolBarFor(int id) const;
    ZuToolBar *mainToolBar() const;
    ZuToolBar *secondToolBar() const;
    ZuToolBar *thirdToolBar() const;
    QList<ZuToolBar *> toolBars() const;
    ZuRoomInfoWidget *roomInfoWidget() const;
    QGridLayout *toolBarGrid() const;
    ZuImageButton *foldButton() const;
    QWidget *loadingLayer() const;
    // The two loading dialogs are kept in QPointers that start out null, so callers of this and of
    // loadingDialog() must be ready for null.
    QWidget *layerDialog() const;
    QWidget *loadingDialog() const;
    QLabel *notStartedLabel() const;
    // The timer is a value member of the window, so the pointer must not be deleted or kept longer
    // than the window.
    QTimer *autoHideTimer();

    void addToolBtn(int id, QWidget *widget, bool inGroup);
    void removeToolBtn(int id, QWidget *widget);
    void setToolButtonEnabled(int id, bool enabled);
    void setToolButtonVisible(int id, bool visible);
    void addMenuAction(int index, QAction *action);
    void arrangeAndBuildTools();
    void setMenuToolBarAlignment(Qt::Alignment alignment);
    void addContentWidget(QWidget *page, ZuContentWidgetType type);
    void setCurrentContentWidget(ZuContentWidgetType type);
    QWidget *currentContentWidget() const;
    void setContent(QWidget *content);
    void addLayout(QLayout *layout);
    void addDrawLayout(QLayout *layout);
    void addVideoLayout(QLayout *layout);
    void mainWidgetAddLayout(QLayout *layout);
    QWidget *videoWidget() const;
    QWidget *shadeWidget() const;
    QWidget *backgroundWidget() const;
    void showRoomShade(bool show);
    void setBottomLayerVisible(bool visible);
    void setNoStartedWidgetVisible(bool visible);
    void showLoadingShader(bool show, const QString &text);
    void showLoadingWithText(bool show, const QString &text);
    // label sets the dialog's text.
    void showLoadingShader(bool show, const std::function<void(ZuLoadingWithTextDialog *)> &label);
    // A callable that takes the dialog selects this overload, a QString the one above.
    void showLoadingWithText(bool show, const std::function<void(ZuLoadingWithTextDialog *)> &label);
    void setIsAutoHideToolBar(bool autoHide);
    bool isAutoHideToolBar() const;
    void setRoomMainIsTop(bool top);
    void setRoomBackgroundColor(const QColor &color);
    QColor backgroundColor() const;
    void setCourseNumber(const QString &number);

signals:
    void quitClient();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildLayers();
    // Results come back through the pointers. Centring a 16:9 area on a 1920 by 1200 screen, for
    // example, gives 1920 by 1080 with margins of 0 at the sides and 60 above and below.
    void measureScreen(int *marginX, int *marginY, QSize *area);
    void showToolBars(bool show);
    void onAutoHideTick();
    void onFoldClicked();
    void onWindowClicked();

    QHBoxLayout *m_contentLayout = nullptr;
    ZuToolBar *m_thirdToolBar = nullptr;
    ZuToolBar *m_mainToolBar = nullptr;
    ZuToolBar *m_secondToolBar = nullptr;
    QGridLayout *m_backgroundGrid = nullptr;
    QWidget *m_shade = nullptr;
    QGridLayout *m_toolBarGrid = nullptr;
    QWidget *m_firstPage = nullptr;
    QGridLayout *m_pageGrid = nullptr;
    QGridLayout *m_videoGrid = nullptr;
    QGridLayout *m_drawGrid = nullptr;
    QColor m_backgroundColor { QStringLiteral("#1F1F1F") };
    QWidget *m_videoArea = nullptr;
    QGridLayout *m_videoAreaGrid = nullptr;
    QStackedWidget *m_contentStack = nullptr;
    // Holds plain pointers: the map owns no page and does not notice when one is deleted.
    QMap<int, QWidget *> m_contentPages;
    bool m_autoHide = false;
    QTimer m_autoHideTimer;
    // QPointer turns null by itself once the dialog is deleted, so test it before each use; the
    // same holds for m_layerDialog.
    QPointer<ZuLoadingWithTextDialog> m_loadingDialog;
    QPointer<ZuLoadingWithTextDialog> m_layerDialog;
    ZuLoadingShaderWidget *m_loadingLayer = nullptr;
    ZuRoomInfoWidget *m_roomInfo = nullptr;
    QWidget *m_background = nullptr;
    ZuBaseStyleWidget *m_toolBarBackdrop = nullptr;
    QGridLayout *m_toolBarBackdropGrid = nullptr;
    QLabel *m_notStarted = nullptr;
    ZuImageButton *m_foldButton = nullptr;
};
