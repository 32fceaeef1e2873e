#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class QGraphicsItem;
class QUndoStack;
class ZuGraphicsView;
class ZuObjectCore;

class ZuCoreGraphicsScenePrivate : public QObject
{
public:
    explicit ZuCoreGraphicsScenePrivate(QObject *scene);

    QSet<QGraphicsItem *> owned;
    bool modified = false;
    QUndoStack *undoStack = nullptr; // own stack, child of this object, unless replaced
    QList<ZuObjectCore *> tools;
    int stylus = 0;
    QPointer<ZuGraphicsView> view; // pages may outlive a view that did not create them
    bool visible = false;
};
