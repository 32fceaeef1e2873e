/*
 * Replays and reverts changes to a view's page list. One class serves every kind of change: each
 * constructor fills only its own fields, and undo and redo find the kind by testing those fields
 * in the same order, switch, add, removal, clear, move. Pages are kept as pointers and looked up
 * in the view's list when a step runs, because their indexes can shift between steps.
 */
#include "zusceneundocommand.h"
#include "zugraphicsscene.h"
#include "zugraphicsview.h"

ZuSceneUndoCommand::ZuSceneUndoCommand(ZuGraphicsView *view, const QList<ZuGraphicsScene *> &pages, int currentIndex)
    : m_view(view), m_savedPages(pages), m_savedCurrent(currentIndex)
{
}

ZuSceneUndoCommand::ZuSceneUndoCommand(ZuGraphicsView *view, int from, int to) : m_view(view), m_from(from), m_to(to)
{
}

ZuSceneUndoCommand::ZuSceneUndoCommand(ZuGraphicsView *view, int index, ZuGraphicsScene *added,
                                       ZuGraphicsScene *removed)
    : m_view(view), m_index(index), m_added(added), m_removed(removed)
{
}

ZuSceneUndoCommand::ZuSceneUndoCommand(ZuGraphicsView *view, ZuGraphicsScene *left, ZuGraphicsScene *shown)
    : m_view(view), m_left(left), m_shown(shown)
{
}

ZuSceneUndoCommand::~ZuSceneUndoCommand() = default;

// Shows the page at index, then the page that was shown before.
void ZuSceneUndoCommand::changeToAndBack(int index)
{
    ZuGraphicsScene *before = m_view->zuScene();
    m_view->changeScene(index, false);
    // The index is looked up again after the switch; if the earlier page is not in the list, the
    // view stays on the page at index.
    const int back = m_view->sceneList().indexOf(before);
    if (back >= 0)
        m_view->changeScene(back, false);
}

void ZuSceneUndoCommand::redo()
{
    // QUndoStack::push calls redo at once, so without this flag a change the caller has already
    // made would be applied twice.
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    if (!m_view)
        return;
    if (m_left && m_shown && m_left != m_shown) {
        const int index = m_view->sceneList().indexOf(m_shown);
        if (index >= 0)
            m_view->changeScene(index, false);
        m_view->updateIndexs();
        m_view->updateCurrentIndexPixmap();
    } else if (m_added) {
        m_view->insertScene(m_index, m_added);
        m_view->updateIndexs();
        changeToAndBack(m_index);
    } else if (m_removed) {
        m_view->removeScene(m_view->sceneList().indexOf(m_removed), false, false);
        m_view->updateIndexs();
    } else if (!m_savedPages.isEmpty()) {
        m_view->clearScenes(false, false);
        m_view->addScene(false);
        m_view->updateIndexs();
    } else if (m_from >= 0 && m_to >= 0) {
        m_view->moveScene(m_from, m_to, false);
    }
}

void ZuSceneUndoCommand::undo()
{
    if (!m_view)
        return;
    if (m_left && m_shown && m_left != m_shown) {
        const int index = m_view->sceneList().indexOf(m_left);
        if (index >= 0)
            m_view->changeScene(index, false);
        m_view->updateIndexs();
        m_view->updateCurrentIndexPixmap();
    } else if (m_added) {
        m_view->removeScene(m_view->sceneList().indexOf(m_added), false, false);
        m_view->updateIndexs();
    } else if (m_removed) {
        // The page goes back at its recorded index, the mirror of redo for an added page.
        m_view->insertScene(m_index, m_removed);
        m_view->updateIndexs();
        changeToAndBack(m_index);
    } else if (!m_savedPages.isEmpty()) {
        m_view->clearScenes(false, false);
        // Pages return in their saved order, each made active before its updateCurrentIndexPixmap
        // call. That leaves the last page active, so the saved index is restored after the loop.
        for (ZuGraphicsScene *page : qAsConst(m_savedPages)) {
            m_view->addScene(page);
            m_view->setActiveScene(page, false);
            m_view->updateCurrentIndexPixmap();
        }
        m_view->changeScene(m_savedCurrent, false);
        m_view->updateIndexs();
    } else if (m_from >= 0 && m_to >= 0) {
        // The same move with its ends swapped: a move from 1 to 3 is undone by one from 3 to 1.
        m_view->moveScene(m_to, m_from, false);
    }
}
