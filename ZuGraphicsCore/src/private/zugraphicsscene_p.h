#pragma once
#include "zugraphicsscene.h"
#include "zuselectionframe.h"

#include <QObject>
#include <QSet>

class QAction;

class ZuGraphicsScenePrivate : public QObject
{
public:
    explicit ZuGraphicsScenePrivate(ZuGraphicsScene *page);
    ~ZuGraphicsScenePrivate() override; // deletes the removed items and the paste menu

    void buildPasteMenu();
    void paste();
    // The paste menu's entry in a language chosen after the menu was built.
    bool eventFilter(QObject *watched, QEvent *event) override;

    ZuGraphicsScene *page;
    QList<QGraphicsItem *> fastAccessItems;
    QSet<QGraphicsItem *> fastAccessSet; // the same items: whether one is there without a walk of the list
    QList<QGraphicsItem *> removedItems;
    ZuZLayerController *zLayers = nullptr;
    ZuSelectionFrame *selectionFrame = nullptr; // a page item, made on first use
    QColor backColor { QStringLiteral("#FF3F5F76") };
    QPixmap backPix;
    bool isBackColor = true;
    QPixmap texturePix;
    QSize nominalSize { 1920, 1080 };
    ZuGraphicsScene::SceneViewState viewState;
    bool splitLineShown = false;
    QColor splitLineColor { QStringLiteral("#3E6475") };
    QMenu *pasteMenu = nullptr;
    QAction *pasteAction = nullptr;
    bool hasStageCurtain = false;
};
