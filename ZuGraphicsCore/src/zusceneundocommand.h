#pragma once
#include "zuundocommand.h"

#include <QList>

class ZuGraphicsScene;
class ZuGraphicsView;

// A change of a view's page list: a page switch, an added or removed page, a move or a clear.
// It holds page pointers and owns no page (pages stay children of their view). Its first redo
// only marks the change as done: callers push it after making the change themselves.
class ZUGRAPHICSCORE_EXPORT ZuSceneUndoCommand : public ZuUndoCommand
{
public:
    ZuSceneUndoCommand(ZuGraphicsView *view, const QList<ZuGraphicsScene *> &pages, int currentIndex); // clear
    ZuSceneUndoCommand(ZuGraphicsView *view, int from, int to);                                           // move
    // Add or removal: one of the two pages is null.
    ZuSceneUndoCommand(ZuGraphicsView *view, int index, ZuGraphicsScene *added, ZuGraphicsScene *removed);
    ZuSceneUndoCommand(ZuGraphicsView *view, ZuGraphicsScene *left, ZuGraphicsScene *shown); // switch
    ~ZuSceneUndoCommand() override;
    void undo() override;
    void redo() override;

private:
    void changeToAndBack(int index);

    ZuGraphicsView *m_view = nullptr;
    ZuGraphicsScene *m_left = nullptr;
    ZuGraphicsScene *m_shown = nullptr;
    int m_index = -1;
    ZuGraphicsScene *m_added = nullptr;
    ZuGraphicsScene *m_removed = nullptr;
    QList<ZuGraphicsScene *> m_savedPages;
    int m_savedCurrent = -1;
    int m_from = -1;
    int m_to = -1;
    bool m_firstRedo = true;
};
