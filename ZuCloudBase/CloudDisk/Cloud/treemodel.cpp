/*
 * Builds and serves a tree of folders and keeps a separate path of visited folders. Call reset,
 * then fill excludedIds, then call setFolders: reset empties the exclusions and starts the path at
 * "0", and setFolders adds to childrenByPid without clearing it, so a refill without reset would
 * list folders twice. Each index carries its TreeNode pointer, so indexes die with the nodes when
 * setFolders rebuilds the tree. The current folder and its path are kept apart from the nodes.
 */
#include "treemodel.h"

#include "treenode.h"
#include "treenodedata.h"

#include <QDebug>

namespace {
TreeNodeData *dataOf(const TreeNode *node)
{
    return node ? node->data(0).value<TreeNodeData *>() : nullptr;
}
} // namespace

TreeModel::TreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    qRegisterMetaType<TreeNodeData *>("TreeNodeData*");
}

TreeModel::~TreeModel()
{
    delete invisibleRoot; // the data objects go with the model as its children
}

TreeNode *TreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : invisibleRoot;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!invisibleRoot || !hasIndex(row, column, parent))
        return QModelIndex();
    TreeNode *child = nodeOf(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    TreeNode *parentNode = static_cast<TreeNode *>(index.internalPointer())->parentNode;
    // The hidden root has no index of its own, so a node directly under it must report an invalid
    // parent to count as a top-level row.
    if (!parentNode || parentNode == invisibleRoot)
        return QModelIndex();
    return createIndex(parentNode->row(), 0, parentNode);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    if (!invisibleRoot)
        return -1;
    return nodeOf(parent)->childCount();
}

int TreeModel::columnCount(const QModelIndex &parent) const
{
    if (!invisibleRoot)
        return -1;
    return nodeOf(parent)->columnCount();
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != FolderDataRole)
        return QVariant();
    return static_cast<TreeNode *>(index.internalPointer())->data(0);
}

QHash<int, QByteArray> TreeModel::roleNames() const
{
    return { { FolderDataRole, "folderData" } };
}

void TreeModel::reset()
{
    childrenByPid.clear();
    excludedIds.clear();
    currentId = QStringLiteral("0");
    pathIds = QStringList { QStringLiteral("0") };
}

// Sets only the upward link. The caller must also append the node to its parent, or row() would
// answer -1 and the node would not be deleted with the tree.
TreeNode *TreeModel::makeNode(const QString &name, const QString &id, TreeNode *parentNode)
{
    auto *data = new TreeNodeData(this);
    data->setName(name);
    data->setId(id);
    return new TreeNode({ QVariant::fromValue(data) }, parentNode);
}

void TreeModel::clearTree()
{
    if (invisibleRoot) {
        // A view may still read the old objects until it has handled the reset: release them later.
        QList<TreeNode *> pending { invisibleRoot };
        while (!pending.isEmpty()) {
            TreeNode *node = pending.takeLast();
            if (TreeNodeData *data = dataOf(node))
                data->deleteLater();
            pending.append(node->children);
        }
        // One delete frees all nodes, since each node deletes its children; the walk above is for
        // the data objects, which nodes do not own.
        delete invisibleRoot;
    }
    invisibleRoot = makeNode(QString(), QStringLiteral("-1"), nullptr);
    allNode = makeNode(tr("All"), QStringLiteral("0"), invisibleRoot);
    invisibleRoot->appendChild(allNode);
}

// Works depth first, with ancestors holding the ids from "0" down to pid. Given rows a in 0, b in
// a and a in b, the list is 0, a, b when b's children are added, so the second a is skipped. A
// folder whose chain of pids does not lead up to "0" gets no node.
void TreeModel::addChildren(TreeNode *node, const QString &pid, QStringList &ancestors)
{
    const auto it = childrenByPid.constFind(pid);
    if (it == childrenByPid.constEnd())
        return;
    ancestors.append(pid);
    for (const CloudFileItem &folder : *it) {
        const QString id = folder.fileId();
        // An id already above this node would make the tree endless (a malformed reply).
        if (excludedIds.contains(id) || ancestors.contains(id))
            continue;
        TreeNode *child = makeNode(folder.fileName(), id, node);
        node->appendChild(child);
        addChildren(child, id, ancestors);
    }
    ancestors.removeLast();
}

void TreeModel::setFolders(const QList<CloudFileItem> &folders)
{
    beginResetModel();
    clearTree();
    for (const CloudFileItem &folder : folders)
        childrenByPid[folder.pid()].append(folder);
    QStringList ancestors;
    addChildren(allNode, QStringLiteral("0"), ancestors);
    endResetModel();
}

TreeNode *TreeModel::findNode(TreeNode *from, const QString &id) const
{
    if (dataOf(from) && dataOf(from)->id() == id)
        return from;
    for (TreeNode *child : from->children) {
        if (TreeNode *found = findNode(child, id))
            return found;
    }
    return nullptr;
}

void TreeModel::insertFolder(const CloudFileItem &item, const QModelIndex &parentIndex)
{
    // Recorded even when no node can be made, so that newFolderName takes the name into account.
    childrenByPid[item.pid()].append(item);
    if (!allNode)
        return;
    TreeNode *parentNode = findNode(allNode, item.pid());
    if (!parentNode)
        return;
    // Announced under the index of the node found: the caller's index is invalid when the folder was
    // made on the file page, and announcing there would insert under the hidden root instead.
    Q_UNUSED(parentIndex)
    const QModelIndex where = createIndex(parentNode->row(), 0, parentNode);
    // beginInsertRows needs the row the new node will have, so the count is taken before the
    // append.
    const int row = parentNode->childCount();
    beginInsertRows(where, row, row);
    parentNode->appendChild(makeNode(item.fileName(), item.fileId(), parentNode));
    endInsertRows();
}

// Matches the id and its parent's id together, and goes on searching below when a node has the
// right pid but not the child. An item whose pid differs from its place in the tree finds nothing,
// and updateFolder then changes nothing.
TreeNode *TreeModel::findChildOf(TreeNode *from, const QString &pid, const QString &id) const
{
    if (dataOf(from) && dataOf(from)->id() == pid) {
        for (TreeNode *child : from->children) {
            if (dataOf(child) && dataOf(child)->id() == id)
                return child;
        }
    }
    for (TreeNode *child : from->children) {
        if (TreeNode *found = findChildOf(child, pid, id))
            return found;
    }
    return nullptr;
}

void TreeModel::updateFolder(const CloudFileItem &item, const QModelIndex &)
{
    if (!allNode)
        return;
    TreeNode *node = findChildOf(allNode, item.pid(), item.fileId());
    if (!node)
        return;
    TreeNodeData *data = dataOf(node);
    data->setEditing(item.edited);
    data->setName(item.fileName());
    const QModelIndex changed = createIndex(node->row(), 0, node);
    emit dataChanged(changed, changed);
}

QString TreeModel::getFolderId(const QModelIndex &index) const
{
    if (!index.isValid())
        return QStringLiteral("-1");
    const QVariant value = static_cast<TreeNode *>(index.internalPointer())->data(0);
    TreeNodeData *data = value.value<TreeNodeData *>();
    if (!data)
        return QStringLiteral("-1");
    qDebug() << "folder node" << data << data->id() << data->name();
    return data->id();
}

QString TreeModel::newFolderName(const QString &parentId) const
{
    const QString base = tr("new folder");
    const auto it = childrenByPid.constFind(parentId);
    if (it == childrenByPid.constEnd())
        return base;
    QStringList names;
    for (const CloudFileItem &folder : *it)
        names.append(folder.fileName());
    QString candidate = base;
    // With "new folder" and "new folder(1)" taken, counter 2 gives the first free name, "new
    // folder(2)". Excluded folders count as well, because childrenByPid still holds them.
    for (int counter = 1; names.contains(candidate); ++counter)
        candidate = base + QStringLiteral("(%1)").arg(counter);
    return candidate;
}

void TreeModel::setCurrentFolder(const QString &id)
{
    const int position = pathIds.indexOf(currentId);
    // childrenByPid has an entry only for a folder with at least one known subfolder, so an id
    // without one is ignored.
    if (position < 0 || !childrenByPid.contains(id))
        return;
    beginResetModel();
    // Entering a folder after a step back drops the forward part: path 0, a, b at a becomes 0, a,
    // c.
    pathIds.erase(pathIds.begin() + position + 1, pathIds.end());
    pathIds.append(id);
    currentId = id;
    endResetModel();
}

void TreeModel::stepBack()
{
    // Gives -1 at the start of the path and -2 when currentId is not in it; both stop here. The
    // path is kept whole so that stepAhead can return.
    const int position = pathIds.indexOf(currentId) - 1;
    if (position < 0)
        return;
    beginResetModel();
    currentId = pathIds.at(position);
    endResetModel();
}

void TreeModel::stepAhead()
{
    const int position = pathIds.indexOf(currentId) + 1; // 0 when currentId is not in the path
    if (position >= pathIds.size())
        return;
    beginResetModel();
    currentId = pathIds.at(position);
    endResetModel();
}

bool TreeModel::canStepBack() const
{
    return currentId != QLatin1String("0");
}

bool TreeModel::canStepAhead() const
{
    const int position = pathIds.indexOf(currentId);
    return position >= 0 && position + 1 < pathIds.size();
}

// The row counts the current folder's subfolders in childrenByPid order, excluded ones included,
// so it is not a tree row. A row out of range leaves the flags alone.
void TreeModel::checkChild(int row)
{
    const auto it = childrenByPid.find(currentId);
    if (it == childrenByPid.end() || row < 0 || row >= it->size())
        return;
    for (int i = 0; i < it->size(); ++i)
        (*it)[i].checked = i == row;
}
