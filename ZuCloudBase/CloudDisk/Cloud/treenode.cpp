/*
 * Links nodes both ways: children downwards, which the destructor deletes recursively, and
 * parentNode upwards, which appendChild does not set, so it must be given to the constructor.
 */
#include "treenode.h"

TreeNode::TreeNode(const QList<QVariant> &nodeColumns, TreeNode *parent)
    : columns(nodeColumns)
    , parentNode(parent)
{
}

TreeNode::~TreeNode()
{
    qDeleteAll(children);
}

void TreeNode::appendChild(TreeNode *node)
{
    children.append(node);
}

TreeNode *TreeNode::child(int row) const
{
    return row >= 0 && row < children.size() ? children.at(row) : nullptr;
}

int TreeNode::childCount() const
{
    return children.size();
}

int TreeNode::columnCount() const
{
    return columns.size();
}

QVariant TreeNode::data(int column) const
{
    return column >= 0 && column < columns.size() ? columns.at(column) : QVariant();
}

int TreeNode::row() const
{
    // Searched anew on each call, so it stays right when siblings change; a node without a parent
    // answers 0.
    return parentNode ? parentNode->children.indexOf(const_cast<TreeNode *>(this)) : 0;
}
